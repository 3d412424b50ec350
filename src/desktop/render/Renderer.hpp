#pragma once
// The 3D view of a scene: every drawn MeshRenderer (primitives and the parts of composed
// models, posed from their animation components) in front of the land and sea around the
// city, lit by the scene's sun with a shadow map, ambient light and distance fog under a
// sky, then the particles and the screen passes the quality preset asks for (smoothed edges,
// glow, ambient occlusion) and, when the camera's profile asks, the chromatic aberration.
// Objects of one shape draw in one instanced call whatever their material, so the frame
// takes a few dozen calls however busy the scene is, the whole city included. What the
// camera cannot see, what is less than a pixel across and what lies wholly in the fog is
// left out each frame, the land's street furniture as much as the scene's objects. Big surfaces
// named "building" or "street" get facades and road markings laid in world space. Behind
// the main menu the city stands round the backdrop's stage, the view drifting slowly round.

#include "desktop/render/GlApi.hpp"

#include <filesystem>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <string>
#include <unordered_set>
#include <vector>

#include "desktop/effects/CombatEffects.hpp"
#include "desktop/effects/MorphEffects.hpp"
#include "desktop/effects/ParticleRenderer.hpp"
#include "desktop/render/ArrivalDrawing.hpp"
#include "desktop/render/AssetMeshes.hpp"
#include "desktop/render/AssetPoses.hpp"
#include "desktop/render/CityBackdrop.hpp"
#include "desktop/render/MeshCache.hpp"
#include "desktop/render/ModelCatalog.hpp"
#include "desktop/render/PoseTracker.hpp"
#include "desktop/render/PostProcess.hpp"
#include "desktop/render/RenderQuality.hpp"
#include "desktop/render/ShaderProgram.hpp"
#include "desktop/render/ShadowMap.hpp"
#include "desktop/render/TextureArray.hpp"
#include "desktop/render/ViewVolume.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace velmaro::desktop {

class Renderer {
public:
    struct Stats {
        std::size_t draw_calls = 0;
        std::size_t instances = 0;  // backdrop pieces and object parts drawn
        std::size_t particles = 0;
        std::size_t shadow_maps = 0;  // the sun's maps drawn since the renderer began
        int post_passes = 0;          // screen passes of the last picture
        int samples = 0;              // its pixels' samples; 0 when not multisampled
        bool smoothed = false;        // FXAA smoothed its edges
    };

    // The backdrop is built from `city` once; without one only the scene's objects draw.
    // Models named in `models`/catalog.json draw from their files, the rest from ModelLibrary.
    explicit Renderer(const City* city, const std::filesystem::path& models = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the scene into the window's framebuffer of `drawable` pixels. `with_backdrop`
    // shows the land around the city (not on the splash). Particles and poses move on by
    // `seconds`, the game time since the last picture (frames may go undrawn).
    void render(engine::Scene& scene, glm::ivec2 drawable, bool with_backdrop, float seconds);
    // A frame with no scene: the sky alone.
    void clear(glm::ivec2 drawable);
    // A model alone on a turntable stand, turned by `turn` radians and lit from the front,
    // filling `pixels` (x, y, width, height of the framebuffer, y up) over what is drawn
    // there: the robot shop's showcase. `materials` fill the model's slots in order.
    void draw_showcase(std::string_view model, const std::vector<const engine::Material*>& materials,
                       float turn, glm::ivec4 pixels);
    const Stats& stats() const { return stats_; }
    // The body texture of the robot the player plays ("robot_<name>_body"): its car and jet
    // draw as that robot's forms.
    void set_player_robot(std::string_view body_texture) {
        if (player_robot_ != body_texture) player_robot_ = body_texture;
    }
    // What the pictures from the next one on cost and show; medium until told otherwise.
    void set_quality(const RenderQuality& quality);
    const RenderQuality& quality() const { return quality_; }
    // The levels' skies ("noon", "dusk"), by level index, for the game's level on show.
    void set_level_lights(std::vector<std::string> lights) { level_lights_ = std::move(lights); }
    // The last picture's camera, for marks drawn over it.
    const glm::mat4& view_matrix() const { return last_view_.view; }
    const glm::mat4& projection_matrix() const { return last_view_.projection; }
    const CombatEffects& combat() const { return combat_; }
    // The fight's extra effects (tracers, flashes, trails); on unless switched off.
    void set_effects(bool on) { effects_ = on; }
    // The player's robot drawn flat magenta, so a test can count the pixels it covers.
    void set_player_mask(bool on) { player_mask_ = on; }
    // The shape drawn for `shape` when its radius on screen is `pixels`: round shapes a few
    // pixels across take their eight-sided versions.
    static Shape detail_for(Shape shape, float pixels);
    // Whether a piece whose radius on screen is `pixels` and whose nearest point lies
    // `distance` metres off is worth drawing for the camera under fog of `fog_density`:
    // not when it is under a pixel across or the fog hides it wholly.
    static bool worth_drawing(float pixels, float distance, float fog_density);
    // How opaque the player's robot, placed by `robot`, draws for an eye at `eye`: whole
    // until the eye comes near its body, then fading to a faint see-through.
    static float player_alpha(const glm::mat4& robot, const glm::vec3& eye);

private:
    struct View {
        glm::mat4 view{1.0f};
        glm::mat4 projection{1.0f};
        glm::vec3 position{0.0f};
        glm::vec3 forward{0.0f, 0.0f, 1.0f};
        glm::vec4 clear_color{0.19f, 0.30f, 0.47f, 1.0f};
        float far_clip = 1000.0f;
        float aberration = 0.0f;  // strength; 0 is off
    };
    struct Light {
        glm::vec3 direction{0.35f, -0.8f, 0.45f};
        glm::vec3 color{1.0f, 0.96f, 0.88f};
        glm::vec3 ambient{0.35f, 0.38f, 0.45f};  // from the sky, on faces turned up
        glm::vec3 ground{0.3f, 0.28f, 0.25f};    // bounced off the ground, on faces turned down
        float exposure = 1.0f;
        float night = 0.0f;  // 0 by day; 1 when windows and street lamps glow
        std::optional<glm::vec3> zenith, horizon;  // the sky's colours, when not the camera's
    };
    // How an instance draws, in the order instances of a shape lie in the buffer, so that
    // every pass draws one run: the sun's map the casters, the depths first the big pieces
    // that hide much (the costly lighting then runs once a pixel behind them; a small piece
    // costs more in the vertex stage than it saves there), the lighting all the camera sees.
    enum Group : std::size_t {
        kShadowOnly,        // a caster only the sun sees
        kCaster,
        kOccludingCaster,
        kOccluder,
        kOther,
        kTransparent,
        kGroupCount
    };
    enum class Pass { shadow, depth, lit, transparent };
    // Instances of one shape in one frame, by group: only what the camera sees, and the
    // shadow casters the sun's map sees besides.
    using Bucket = std::array<std::vector<Instance>, kGroupCount>;
    // A piece ready for the buckets, with the sphere that holds it.
    struct Placed {
        Shape shape = Shape::box;
        Instance instance;
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
        bool casts_shadow = false;
        float draw_within = 0.0f;  // metres from the eye beyond which it is left out; 0: no limit
        float draw_beyond = 0.0f;  // metres from the eye within which its model draws instead
        bool slender = false;      // big but thin: it hides too little to draw into the depths first
    };
    // A shape's run in the instance buffer: where each group starts, and where the last ends.
    using Range = std::array<std::size_t, kGroupCount + 1>;

    struct Surface {
        std::string_view texture;
        float tile = 0.0f;
        std::optional<glm::vec4> color;  // in place of the material's
    };
    // How a primitive's material texture lies on it.
    Surface surface(const engine::Material& material, const glm::mat4& world) const;
    View view_for(engine::Scene& scene, glm::ivec2 drawable, bool with_backdrop);
    Light light_for(engine::Scene& scene) const;
    void gather(engine::Scene& scene, float seconds, bool backdrop);
    void mark_player(engine::Scene& scene);
    // On the main menu the level's city is switched off; the backdrop shows it all the same.
    engine::GameObject* menu_city(engine::Scene& scene) const;
    static View menu_flight(const View& camera, const engine::Camera& cam);
    void add_effects();
    void add_renderer(engine::MeshRenderer& r, float seconds);
    // Where a piece goes this frame, or nothing when neither the camera nor the sun's map
    // sees it; `pixels` is its radius on screen.
    std::optional<Group> group_of(const glm::vec3& centre, float radius, bool opaque,
                                  bool casts_shadow, float& pixels) const;
    // An authored model's meshes, placed by `world`, in `look`, posed on by `seconds`.
    void build_lit_programs(const RenderQuality& quality);
    void add_backdrop(const CityBackdrop& backdrop);
    void put_backdrop_props();
    void add_asset(engine::MeshRenderer& r, const ModelAsset& asset, const glm::mat4& world,
                   const AssetLook& look, float seconds);
    // The scene's materials in a model's slots, as the authored meshes read them.
    AssetLook asset_look(const std::vector<const engine::Material*>& slots);
    struct AssetRest {
        std::vector<glm::mat4> nodes, skin;
        glm::vec3 low{0.0f}, high{0.0f};
        glm::vec4 sphere{0.0f};  // centre, radius
    };
    const AssetRest& rest_of(const ModelAsset& asset);
    struct LitUniforms {
        glm::mat4 view_projection{1.0f}, light_view_projection{1.0f};
        glm::vec3 to_light{0.0f, 1.0f, 0.0f}, light_color{1.0f}, ambient{0.5f}, ground{0.3f};
        float exposure = 1.0f, night = 0.0f;
        glm::vec3 camera{0.0f}, fog_color{0.5f};
        float fog_density = 0.0f;
        float shadow_texel = 1.0f / 2048.0f;  // one texel of the sun's map
        float occlusion_strength = 0.0f;
        glm::vec2 screen_texel{0.0f};
    };
    // Puts `program` in use with the lit pass's settings.
    void set_lit(ShaderProgram& program, const LitUniforms& u);
    // The depth programs with `view_projection`; leaves the shapes' one in use.
    void set_depth(const glm::mat4& view_projection);
    Instance instance(const glm::mat4& m, glm::vec4 color, glm::vec3 emission,
                      std::string_view texture, float tile, float gloss, int blink);
    Instance part_instance(const ModelPart& part, const glm::mat4& placed,
                           const engine::Material* material);
    Placed placed(Shape shape, const Instance& instance, bool casts_shadow) const;
    void put(Shape shape, const Instance& instance, bool casts_shadow);
    void put(const Placed& piece);
    void pack();
    void upload_dynamic();
    // `depth_only`: the depth programs draw the pass's pieces (their depths before the lighting).
    void draw(Pass pass, bool depth_only = false);
    void draw_shadow_map();
    void draw_sky(const View& v, const Light& light);
    static glm::vec3 zenith_of(const View& v, const Light& light);
    static glm::vec3 horizon_of(const View& v, const Light& light);

    MeshCache meshes_;
    TextureArray textures_;
    ShadowMap shadow_;
    PostProcess post_;
    ParticleRenderer particles_;
    PoseTracker poses_;
    AssetPoses asset_poses_;
    std::map<const ModelAsset*, AssetAnimator> showcase_poses_;
    std::unique_ptr<ShaderProgram> lit_, depth_, sky_, asset_lit_, asset_depth_;
    ModelCatalog catalog_;
    std::string player_robot_;
    AssetMeshes assets_;
    std::map<const ModelAsset*, AssetRest> asset_rest_;
    RenderQuality quality_;
    std::size_t shadow_maps_ = 0;
    GLuint dynamic_buffer_ = 0, showcase_buffer_ = 0, empty_vao_ = 0;
    std::array<Range, kShapeCount> ranges_{};
    std::array<Bucket, kShapeCount> buckets_{};
    ViewVolume camera_volume_, sun_volume_;  // see everything until the first frame
    // Where the camera stands, a metre's size in pixels a metre in front of it and the
    // fog it sees through.
    glm::vec3 eye_{0.0f};
    float pixels_per_metre_ = 1e9f;
    float fog_density_ = 0.0f;
    std::vector<Instance> staging_;
    std::vector<Placed> backdrop_;
    // The city's props that draw from their models near the eye (their stand-ins further off),
    // placed once like the rest of the land.
    struct BackdropProp {
        const ModelAsset* asset = nullptr;
        glm::mat4 world{1.0f};
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
        float draw_within = 0.0f;
    };
    std::vector<BackdropProp> backdrop_props_;  // the land and the street furniture, made once
    float street_width_ = 12.0f;
    std::set<std::string> reported_;
    Stats stats_;
    CombatEffects combat_;
    MorphEffects morph_;
    ArrivalDrawing arrival_;
    bool effects_ = true;
    std::vector<std::string> level_lights_;
    bool player_mask_ = false;
    std::unordered_set<const engine::MeshRenderer*> masked_;
    std::unordered_set<const engine::MeshRenderer*> faded_;  // the robot, near the camera
    float player_alpha_ = 1.0f;
    // The last camera's view, held while the game has no camera on (a conversion).
    View held_view_;
    double held_since_ = -1e9;  // unscaled time the held camera was last seen
    View last_view_;            // the last picture's
};

}  // namespace velmaro::desktop
