/*
 * Draws a frame of the scene. render works out the camera's view, the light, the sun's map and the
 * culling volumes; gather then sorts what those can see into buckets by shape and by group, and
 * uploads them as one run of instances. The passes follow, each drawing a stretch of neighbouring
 * groups: shadow map, depths, lit, sky, see-through, then particles and the screen passes. The
 * eye, the volumes and the fog have to be set before gathering, because the sorting reads them.
 * draw_showcase stands apart, drawing one model on a stand from a buffer of its own.
 */
#include "desktop/render/Renderer.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "desktop/render/FacadeStyle.hpp"
#include "desktop/render/ModelLibrary.hpp"
#include "desktop/render/SceneShaders.hpp"
#include "desktop/render/TextureLibrary.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LightSource.hpp"
#include "engine/render/PostProcessProfile.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "gameplay/OrbitCamera.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/PlayerAssembly.hpp"
#include "state/GameConstants.hpp"

namespace velmaro::desktop {

namespace {

// Per metre, so the fog length is 900 m before render scales it by the camera's far clip.
constexpr float kFogDensity = 1.0f / 900.0f;
// Longest gap between two cameras that still holds the last view (a conversion takes 2 s).
constexpr double kHoldCamera = 4.0;
constexpr GLuint kTextureUnit = 0;
constexpr int kNightGlow = 3;  // the blink group of lights that glow only after dark
// Pieces at least this radius on screen go into the depths first.
constexpr float kOccluderPixels = 24.0f;
// Within this many metres of the eye a city prop draws from its model, further off from its
// stand-in of a few boxes.
constexpr float kPropModelReach = 25.0f;
// Within this many metres of the eye a scene's object draws from its authored model.
constexpr float kModelReach = 45.0f;
// The colour textures, the shadow map and the occlusion are bound at the same time during the lit
// pass, so the three units have to differ.
constexpr GLuint kShadowUnit = 1;
constexpr GLuint kOcclusionUnit = 2;

}  // namespace

Renderer::Renderer(const City* city, const std::filesystem::path& models)
    : catalog_(models.empty() ? ModelCatalog() : ModelCatalog(models)) {
    using namespace scene_shaders;
    // Built for the quality held from the start, because set_quality rebuilds these programs only
    // when the taps or the occlusion differ from that.
    build_lit_programs(quality_);
    depth_ = std::make_unique<ShaderProgram>("shadow depth", kDepthVertex, kDepthFragment);
    asset_depth_ = std::make_unique<ShaderProgram>(
        "model depth", std::string(kAssetCommon) + kAssetDepthVertex, kDepthFragment);
    sky_ = std::make_unique<ShaderProgram>("sky", kSkyVertex, kSkyFragment);
    // The dynamic buffer is refilled for each frame, the showcase buffer for each stand drawn. The
    // empty vertex array serves the sky, which draws without a vertex buffer.
    glGenBuffers(1, &dynamic_buffer_);
    glGenBuffers(1, &showcase_buffer_);
    glGenVertexArrays(1, &empty_vao_);
    if (city != nullptr) {
        street_width_ = city->street_width;
        add_backdrop(CityBackdrop(*city));
    }
}

// Runs once from the constructor: matrices, texture layers and bounding spheres are worked out
// here, and gather later only tests the stored pieces against the view.
void Renderer::add_backdrop(const CityBackdrop& backdrop) {
    auto add_piece = [this](const StaticPiece& p) {
        backdrop_.push_back(placed(p.shape,
                                   instance(p.matrix, p.color, p.emission, p.texture, p.tile,
                                            p.gloss, p.night_only ? kNightGlow : 0),
                                   p.casts_shadow));
        backdrop_.back().draw_within = p.draw_within;
        backdrop_.back().slender = p.slender;
    };
    for (const StaticPiece& p : backdrop.pieces()) add_piece(p);
    // A prop with no model of its own (the quay's railing) is ours to build from shapes.
    std::map<std::string, const ModelAsset*, std::less<>> models;
    // Looks for a prop's model file once per name and remembers a miss as nullptr too, so a
    // hundred props of one kind cost one check of the disk. With no model folder the answer is
    // nullptr at once.
    auto model_of = [this, &models](const std::string& prop) {
        auto [it, fresh] = models.try_emplace(prop, nullptr);
        if (!fresh || catalog_.folder().empty()) return it->second;
        const std::string file = prop + ".glb";
        if (std::filesystem::exists(catalog_.folder() / file)) it->second = catalog_.asset(file);
        return it->second;
    };
    for (const PropPlacement& prop : backdrop.props()) {
        const ModelAsset* asset = model_of(prop.prop);
        const std::size_t first = backdrop_.size();
        for (const StaticPiece& p : CityBackdrop::stand_in(prop)) add_piece(p);
        if (asset == nullptr) continue;
        // A few metres off, the prop's few boxes read as well as its model at a fraction of
        // the triangles.
        const float near = kPropModelReach * prop.scale;
        // The same distance ends the model's reach and starts the boxes', so one hands over to the
        // other. It grows with the prop: at scale 2 the change comes at 50 m instead of 25 m.
        for (std::size_t i = first; i < backdrop_.size(); ++i) backdrop_[i].draw_beyond = near;
        const glm::mat4 world = prop.matrix();
        const glm::vec4 sphere = rest_of(*asset).sphere;
        // The prop never moves, so its bounding sphere is stored in world space and needs no
        // matrix work per frame.
        backdrop_props_.push_back({asset, world,
                                   glm::vec3(world * glm::vec4(glm::vec3(sphere), 1.0f)),
                                   sphere.w * prop.scale, near});
    }
}

// The props stand still in their rest pose and wear their own colours; their stand-ins cast
// their shadows.
void Renderer::put_backdrop_props() {
    const AssetLook own;
    for (const BackdropProp& p : backdrop_props_) {
        if (glm::distance(p.centre, eye_) > p.draw_within) continue;
        float pixels = 0.0f;
        const std::optional<Group> group = group_of(p.centre, p.radius, true, false, pixels);
        if (!group) continue;
        const AssetRest& rest = rest_of(*p.asset);
        assets_.add(*p.asset, static_cast<AssetMeshes::Group>(*group), p.world, own, rest.nodes,
                    rest.skin, textures_);
    }
}

// GL objects are deleted here, so the context they were made in has to be current still.
Renderer::~Renderer() {
    glDeleteBuffers(1, &dynamic_buffer_);
    glDeleteBuffers(1, &showcase_buffer_);
    glDeleteVertexArrays(1, &empty_vao_);
}

// The lit passes' programs, built for a preset's shadow taps and occlusion.
void Renderer::build_lit_programs(const RenderQuality& quality) {
    using namespace scene_shaders;
    // Both programs take the same fragment source with the same defines, so built-in shapes and
    // authored models are lit alike.
    const std::string fragment = lit_defines(quality.shadow_taps, quality.ssao) + kLitFragment;
    lit_ = std::make_unique<ShaderProgram>("lit", std::string(kNormalToWorld) + kLitVertex,
                                           fragment);
    asset_lit_ = std::make_unique<ShaderProgram>(
        "model lit", std::string(kNormalToWorld) + kAssetCommon + kAssetLitVertex, fragment);
}

void Renderer::set_quality(const RenderQuality& quality) {
    // Compared before quality_ is overwritten: programs are compiled again only when something
    // built into their source changes. The other settings are taken up by the objects they are
    // passed to below.
    if (quality.shadow_taps != quality_.shadow_taps || quality.ssao != quality_.ssao)
        build_lit_programs(quality);
    quality_ = quality;
    shadow_.configure(quality.shadow_map_size, quality.shadow_reused_pictures);
    post_.set_quality(quality);
    particles_.set_share(quality.particle_scale);
}

// Packs a piece's look into the per-instance vectors: the texture's layer rides in the fourth part
// of the emission, and params holds tile, gloss, blink group and the layer for the top.
Instance Renderer::instance(const glm::mat4& m, glm::vec4 color, glm::vec3 emission,
                            std::string_view texture, float tile, float gloss, int blink) {
    Instance i;
    i.model = m;
    i.color = color;
    i.emission_layer = glm::vec4(emission, static_cast<float>(textures_.layer(texture)));
    // A facade carries the roof's layer as well for its top; -1 says that the piece has no
    // separate one.
    const float top =
        texture.starts_with("facade_") ? static_cast<float>(textures_.layer("roof")) : -1.0f;
    i.params = glm::vec4(tile, gloss, static_cast<float>(blink), top);
    return i;
}

// A software rasteriser pays for every triangle, and a small ball loses nothing by eight sides.
Shape Renderer::detail_for(Shape shape, float pixels) {
    // A sphere with a radius of 10 pixels is swapped for its low version, one of 12 or more is
    // kept. Shapes other than the sphere and the cylinder pass through unchanged.
    constexpr float kFewPixels = 12.0f;  // on-screen radius
    if (pixels >= kFewPixels) return shape;
    if (shape == Shape::sphere) return Shape::sphere_low;
    if (shape == Shape::cylinder) return Shape::cylinder_low;
    return shape;
}

bool Renderer::worth_drawing(float pixels, float distance, float fog_density) {
    constexpr float kLeastPixels = 0.5f;  // on-screen radius
    // Past this many fog lengths the fog leaves less than 0.5 % of a colour.
    constexpr float kFogged = 2.3f;
    // The fog's part is distance times density: at 1/900 the limit of 2.3 falls at 2070 m.
    // group_of divides the density by the preset's draw distance, so 0.75 brings that limit in to
    // about 1550 m.
    return pixels >= kLeastPixels && distance * fog_density < kFogged;
}

Renderer::Placed Renderer::placed(Shape shape, const Instance& inst, bool casts_shadow) const {
    const glm::mat4& m = inst.model;
    // The longest of the matrix's three axes scales the radius, so the sphere still holds a piece
    // stretched unevenly: axes of 0.3, 3.2 and 0.3 give 3.2. The root is taken once, after the
    // largest square is found.
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])),
                                            glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                                            glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
    return {shape, inst, glm::vec3(m[3]), meshes_.radius(shape) * scale, casts_shadow};
}

void Renderer::put(Shape shape, const Instance& inst, bool casts_shadow) {
    put(placed(shape, inst, casts_shadow));
}

// Decides whether a sphere is drawn at all and, if so, in which passes. `pixels` receives its
// radius on screen even when nothing is returned. The eye, both volumes and the fog have to be
// this frame's.
std::optional<Renderer::Group> Renderer::group_of(const glm::vec3& centre, float radius,
                                                  bool opaque, bool casts_shadow,
                                                  float& pixels) const {
    // The floor of 0.1 m keeps the division below finite when the eye stands at the centre.
    const float distance = std::max(glm::distance(centre, eye_), 0.1f);
    // With 1000 pixels to the metre, a radius of 1 m seen from 20 m comes to 50 pixels, enough for
    // an occluder; from 50 m it comes to 20, which is not.
    pixels = radius * pixels_per_metre_ / distance;
    // Fog is judged at the sphere's near side, not its centre, so a large piece stays while its
    // front can still be seen.
    const bool seen = camera_volume_.touches(centre, radius) &&
                      worth_drawing(pixels, std::max(distance - radius, 0.0f),
                                    fog_density_ / quality_.draw_distance);
    const bool occluder = pixels >= kOccluderPixels;
    // A see-through piece leaves here before shadows are considered: it casts none, whatever
    // casts_shadow says, and is dropped when out of view.
    if (!opaque) return seen ? std::optional(kTransparent) : std::nullopt;
    if (casts_shadow) {
        if (seen) return occluder ? kOccludingCaster : kCaster;
        // Out of the camera's sight but inside the sun's volume: its shadow can still fall into
        // view, so it is kept for the shadow map alone.
        if (sun_volume_.touches(centre, radius)) return kShadowOnly;
        return std::nullopt;
    }
    if (seen) return occluder ? kOccluder : kOther;
    return std::nullopt;
}

void Renderer::put(const Placed& piece) {
    const float distance = glm::distance(piece.centre, eye_);
    // A draw_within of 0 means no limit.
    if (piece.draw_within > 0.0f && distance > piece.draw_within) return;
    if (distance < piece.draw_beyond) {
        // Its model draws here; its few boxes still cast its shadow, at a fraction of the cost.
        if (piece.casts_shadow && sun_volume_.touches(piece.centre, piece.radius))
            buckets_[static_cast<std::size_t>(piece.shape)][kShadowOnly].push_back(piece.instance);
        return;
    }
    float pixels = 0.0f;
    // Opacity is read from the colour's alpha, so fading a piece below 0.999 is enough to move it
    // to the see-through group.
    std::optional<Group> group = group_of(
        piece.centre, piece.radius, piece.instance.color.w >= 0.999f, piece.casts_shadow, pixels);
    if (!group) return;
    // Thin pieces (kerbs, ledges) hide too little to earn a place in the depth pass.
    if (piece.slender && *group == kOccludingCaster) group = kCaster;
    if (piece.slender && *group == kOccluder) group = kOther;
    // Detail is lowered here, after grouping, because it needs the size on screen that group_of
    // worked out.
    buckets_[static_cast<std::size_t>(detail_for(piece.shape, pixels))][*group].push_back(
        piece.instance);
}

// The buckets into one run of instances, shape by shape and group by group; the buckets
// are left empty for the next frame.
void Renderer::pack() {
    staging_.clear();
    for (std::size_t s = 0; s < kShapeCount; ++s) {
        // Each entry is where a group starts, and the one after it is where that group ends.
        // Groups of 2, 0 and 3 instances starting at 10 give 10, 12, 12, 15, so any stretch of
        // neighbouring groups is one unbroken range. The extra last entry closes the final group.
        Range& r = ranges_[s];
        for (std::size_t g = 0; g < kGroupCount; ++g) {
            std::vector<Instance>& list = buckets_[s][g];
            r[g] = staging_.size();
            staging_.insert(staging_.end(), list.begin(), list.end());
            // Clearing a vector keeps its capacity, so later frames of like size fill the buckets
            // without allocating.
            list.clear();
        }
        r[kGroupCount] = staging_.size();
    }
}

void Renderer::upload_dynamic() {
    pack();
    assets_.upload();
    glBindBuffer(GL_ARRAY_BUFFER, dynamic_buffer_);
    // Asking for fresh storage first lets the driver hand over new memory instead of waiting for
    // draws that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(Instance)),
                 nullptr, GL_STREAM_DRAW);
    if (!staging_.empty()) {
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(staging_.size() * sizeof(Instance)),
                        staging_.data());
    }
}

// Takes one of three ways: a primitive mesh becomes one instance, a model close by draws from its
// authored asset, and anything else is built from the built-in model's parts. Mask, flash and fade
// are applied in `place` for the first and last, and through the AssetLook for the second, so a
// change to one of these effects has to be made in both.
void Renderer::add_renderer(engine::MeshRenderer& r, float seconds) {
    const glm::mat4 world = arrival_.placed(r.game_object(), r.transform().world_matrix());
    const bool masked = !masked_.empty() && masked_.contains(&r);
    // The mask wins over the fade, since a see-through body would no longer cover its pixels.
    const bool faded = !masked && !faded_.empty() && faded_.contains(&r);
    const float flash = combat_.flash(r);
    // A hit enemy glows white-hot for a moment; the test's mask covers every look.
    auto place = [&](Shape shape, Instance i, bool casts_shadow) {
        if (masked) {
            i.color = {0.0f, 0.0f, 0.0f, 1.0f};
            // Only the emission is replaced; the fourth part is the texture's layer and has to
            // survive.
            i.emission_layer = glm::vec4(8.0f, 0.0f, 8.0f, i.emission_layer.w);
        } else if (flash > 0.0f) {
            i.emission_layer += glm::vec4(1.8f, 1.3f, 1.0f, 0.0f) * flash;
        }
        // An alpha under 0.999 sends the piece to the see-through group, so the robot casts no
        // shadow from it while faded.
        if (faded) i.color.w *= player_alpha_;
        put(shape, i, casts_shadow);
    };
    if (r.mesh != engine::MeshKind::model) {
        const engine::Material* m = r.material();
        if (m == nullptr) {
            // A mesh without a material still draws, in plain light grey.
            place(MeshBuilder::shape_of(r.mesh),
                  instance(world, glm::vec4(0.8f, 0.8f, 0.8f, 1.0f), glm::vec3(0.0f), "", 0.0f,
                           0.3f, 0),
                  r.cast_shadows);
            return;
        }
        const Surface s = surface(*m, world);
        // The surface's own colour, when it has one, takes the place of the material's; a street
        // does this. A surface tiled in world units is also given a little more gloss.
        place(MeshBuilder::shape_of(r.mesh),
              instance(world, s.color.value_or(m->color), m->emission, s.texture, s.tile,
                       s.tile > 0.0f ? 0.35f : 0.3f, 0),
              r.cast_shadows);
        return;
    }
    // Far off, the built-in model of a few boxes reads as well as the authored one, at a
    // fraction of its triangles.
    const bool near = masked || glm::distance(glm::vec3(world[3]), eye_) <= kModelReach;
    if (const ModelAsset* asset = near ? catalog_.asset_for(r, player_robot_) : nullptr) {
        // Empty slots are kept as null, so that a slot's index still matches the asset's.
        std::vector<const engine::Material*> slots;
        for (const auto& m : r.materials) slots.push_back(m.get());
        AssetLook look = asset_look(slots);
        look.mask = masked;
        if (!masked && flash > 0.0f) look.emission = glm::vec3(1.8f, 1.3f, 1.0f) * flash;
        if (faded) look.alpha = player_alpha_;
        add_asset(r, *asset, world, look, seconds);
        return;
    }
    bool known = false;
    const Model& model = ModelLibrary::get(r.model_name, &known);
    // The set remembers the name, so a missing model is logged once and not on each frame.
    if (!known && reported_.insert(r.model_name).second) {
        engine::Log::write("Renderer: no model named '" + r.model_name + "'; drawing a crate");
    }
    // Asked for even when no part ends up in view: end_frame drops the state of renderers not
    // asked about, and with it their speed and blends.
    const PoseInput input = poses_.input_for(r, model, seconds);
    const std::vector<glm::mat4> joints = model.pose(input);
    // Gives null for a slot that is negative or past the renderer's list, so a part may name a
    // slot the renderer does not fill.
    auto slot_material = [&r](int slot) -> const engine::Material* {
        if (slot < 0 || static_cast<std::size_t>(slot) >= r.materials.size()) return nullptr;
        return r.materials[static_cast<std::size_t>(slot)].get();
    };
    for (const ModelPart& part : model.parts) {
        const glm::mat4 placed = world * model.part_matrix(part, joints);
        if (std::abs(glm::determinant(glm::mat3(placed))) < 1e-9f) continue;  // folded away
        const engine::Material* material = slot_material(part.look.slot);
        // The part's own slot is tried first and the fallback only when that gives no material.
        // With neither, part_instance uses the look written in the model.
        if (material == nullptr) material = slot_material(part.look.fallback_slot);
        place(part.shape, part_instance(part, placed, material),
              part.look.casts_shadow && r.cast_shadows);
    }
}

AssetLook Renderer::asset_look(const std::vector<const engine::Material*>& slots) {
    AssetLook look;
    // Materials past the asset's slot limit are ignored, and a null one leaves that slot at its
    // default.
    for (std::size_t s = 0; s < std::min<std::size_t>(slots.size(), AssetLook::kSlots); ++s) {
        const engine::Material* m = slots[s];
        if (m == nullptr) continue;
        look.slot_color[s] = m->color;
        // The fourth part is the texture's layer; -1 leaves the slot without one from the
        // material.
        look.slot_emission[s] =
            glm::vec4(m->emission,
                      m->texture.empty() ? -1.0f : static_cast<float>(textures_.layer(m->texture)));
    }
    return look;
}

// Works out an asset's rest pose, skin and bounds on first use and keeps them. The asset's address
// is the key, so an asset has to stay where it is for as long as the renderer uses it.
const Renderer::AssetRest& Renderer::rest_of(const ModelAsset& asset) {
    auto [it, fresh] = asset_rest_.try_emplace(&asset);
    AssetRest& rest = it->second;
    if (fresh) {
        rest.nodes = AssetMeshes::rest_pose(asset);
        rest.skin = AssetMeshes::skin_matrices(asset, rest.nodes);
        AssetMeshes::bounds(asset, rest.low, rest.high);
        // The sphere goes round the box: its centre is the box's middle and its radius half the
        // diagonal. A box 2 on each side gives half of the root of 12, about 1.73.
        rest.sphere =
            glm::vec4((rest.low + rest.high) * 0.5f, glm::length(rest.high - rest.low) * 0.5f);
    }
    return rest;
}

void Renderer::add_asset(engine::MeshRenderer& r, const ModelAsset& asset, const glm::mat4& world,
                         const AssetLook& look, float seconds) {
    const AssetRest& rest = rest_of(asset);
    // The actions reach past the rest pose (arms out, parts flung): room to spare.
    constexpr float kPoseReach = 1.3f;
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(world[0]), glm::vec3(world[0])),
                                            glm::dot(glm::vec3(world[1]), glm::vec3(world[1])),
                                            glm::dot(glm::vec3(world[2]), glm::vec3(world[2]))}));
    const glm::vec3 centre(world * glm::vec4(glm::vec3(rest.sphere), 1.0f));
    // The sphere is tested at 1.3 times its rest size, so an arm reaching out of it does not
    // vanish at the edge of the view.
    float pixels = 0.0f;
    const std::optional<Group> group = group_of(centre, rest.sphere.w * scale * kPoseReach,
                                                look.alpha >= 0.999f, r.cast_shadows, pixels);
    // Posed out of sight too, as the built-in models are, so that an object coming into view
    // carries on where it was; the built-in model of the name gives its stride and wheel size.
    const PoseInput input = poses_.input_for(r, ModelLibrary::get(r.model_name), seconds);
    const AssetAnimator& animator = asset_poses_.pose(r, asset, input, seconds);
    if (!group) return;
    // The group is handed over by its number in the cast below, so the two enums have to agree;
    // this stops the build if kOther or the see-through group drifts apart.
    static_assert(static_cast<std::size_t>(AssetMeshes::kOther) == kOther &&
                  static_cast<std::size_t>(AssetMeshes::kFaded) == kTransparent);
    const auto asset_group = static_cast<AssetMeshes::Group>(*group);
    // The animator's matrices are used only when there is one for each node and each joint;
    // otherwise the rest pose stands in, as its lists are worked out from the asset itself.
    const bool posed = animator.node_matrices().size() == asset.nodes.size() &&
                       animator.skin_matrices().size() == asset.skin.joints.size();
    // Both sides are existing vectors, so these references copy nothing.
    const std::vector<glm::mat4>& nodes = posed ? animator.node_matrices() : rest.nodes;
    const std::vector<glm::mat4>& skin = posed ? animator.skin_matrices() : rest.skin;
    assets_.add(asset, asset_group, world, look, nodes, skin, textures_);
}

// A model's part as it draws: its own look, or the look of the material in its slot.
Instance Renderer::part_instance(const ModelPart& part, const glm::mat4& placed,
                                 const engine::Material* material) {
    const PartLook& look = part.look;
    glm::vec4 color = look.color;
    std::string_view texture = look.texture;
    glm::vec3 emission = look.emission;
    if (material != nullptr) {
        // The shade darkens the colour but leaves alpha alone: 0.5 under a shade of 0.8 becomes
        // 0.4. The glow further down works on that shaded colour, so a glow of 2 would add 0.8.
        color = material->color * glm::vec4(glm::vec3(look.shade), 1.0f);
        if (!material->texture.empty()) texture = material->texture;
        emission += material->emission;
    }
    emission += glm::vec3(color) * look.glow;
    return instance(placed, color, emission, texture, 0.0f, look.gloss, look.blink);
}

// Turns a material's texture name into the texture to draw, its tile and perhaps a colour. The
// texture is a view, into the material's own string in the last case, so the result has to be used
// while the material lives.
Renderer::Surface Renderer::surface(const engine::Material& m, const glm::mat4& world) const {
    const std::string& t = m.texture;
    if (t == "building") {
        // A district's material names the palette; the building's place picks from it.
        const std::string_view facade =
            FacadeStyle::facade(FacadeStyle::district_of_material(m.name), glm::vec3(world[3]));
        return {facade, TextureLibrary::world_tile(facade), std::nullopt};
    }
    if (t == "street" || t == "road") {
        // Markings run along the longer side of the strip.
        const bool along_x = glm::length(glm::vec3(world[0])) >= glm::length(glm::vec3(world[2]));
        return {along_x ? "road_x" : "road_z", street_width_, CityBackdrop::road_colour()};
    }
    return {t, TextureLibrary::world_tile(t), std::nullopt};
}

// The order matters. Combat, arrival and the player's marks are brought up to date before the
// renderers, because add_renderer reads them; assets_.begin comes before the props, which are the
// first models added. The pose trackers end their frame after the last renderer has asked, and the
// upload comes last, when the buckets are full.
void Renderer::gather(engine::Scene& scene, float seconds, bool backdrop) {
    if (backdrop) {
        for (const Placed& piece : backdrop_) put(piece);
    }
    combat_.update(scene, seconds, effects_);
    morph_.begin(seconds);
    assets_.begin();
    if (backdrop) put_backdrop_props();
    arrival_.update(scene, seconds);
    mark_player(scene);
    for (engine::MeshRenderer* r : scene.find_components<engine::MeshRenderer>()) {
        if (!r->drawn()) continue;
        add_renderer(*r, seconds);
        if (effects_) morph_.seen(*r);
    }
    morph_.end();
    if (engine::GameObject* city = menu_city(scene)) {
        std::vector<engine::MeshRenderer*> parts;
        // The city's root is inactive in this state, so inactive children are asked for as well,
        // and the loop tests the renderer's own flags instead of drawn().
        city->get_components_in_children<engine::MeshRenderer>(parts, true);
        for (engine::MeshRenderer* r : parts) {
            if (r->visible && r->enabled()) add_renderer(*r, seconds);
        }
    }
    if (effects_) add_effects();
    poses_.end_frame();
    asset_poses_.end_frame();
    upload_dynamic();
}

// Gives the city to draw behind the menu, or null. Both objects have to exist, with the stage
// active and the city not; once the city is active the scene's own search handles it.
engine::GameObject* Renderer::menu_city(engine::Scene& scene) const {
    if (scene.name() != GamePlayScene::kName) return nullptr;
    const engine::GameObject* stage = scene.find("DummyEnvironment");
    engine::GameObject* city = scene.find("Environment");
    if (stage == nullptr || city == nullptr || !stage->active_in_hierarchy() ||
        city->active_in_hierarchy()) {
        return nullptr;
    }
    return city;
}

// The menu's cameras look at the backdrop's stage; the view circles it slowly from where the
// game placed the camera (the close-up of the robot only sways, so the robot stays in front).
Renderer::View Renderer::menu_flight(const View& camera, const engine::Camera& cam) {
    const glm::vec3 stage(cam.game_object().parent() != nullptr
                              ? cam.game_object().parent()->transform().position()
                              : glm::vec3(0.0f));
    // How far ahead the stage lies along the line of sight, held to at least 3 m so that the pivot
    // stays in front of the camera even with the stage beside or behind it.
    const float along = std::max(glm::dot(stage - camera.position, camera.forward), 3.0f);
    const glm::vec3 pivot = camera.position + camera.forward * along;
    const float t = static_cast<float>(engine::Time::unscaled_time());
    // A camera with depth above 0 sways by up to 0.35 radians, about 20 degrees, to either side.
    // Any other goes round at 0.05 radians a second, a full circle in about 126 s. Unscaled time
    // keeps this moving when the game's clock is slowed or stopped.
    const float angle = cam.depth > 0.0f ? 0.35f * std::sin(t * 0.08f) : t * 0.05f;
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0.0f, 1.0f, 0.0f));
    View v = camera;
    v.position = pivot + glm::vec3(turn * glm::vec4(camera.position - pivot, 0.0f));
    v.forward = glm::vec3(turn * glm::vec4(camera.forward, 0.0f));
    // The matrix has to match the position and direction turned above: a world point is first
    // carried back round the pivot by the opposite turn, then seen through the camera's original
    // view.
    v.view = camera.view * glm::translate(glm::mat4(1.0f), pivot) * glm::inverse(turn) *
             glm::translate(glm::mat4(1.0f), -pivot);
    return v;
}

void Renderer::mark_player(engine::Scene& scene) {
    // The sets hold plain pointers for this frame only, so they are emptied before any early
    // return below.
    masked_.clear();
    faded_.clear();
    if (scene.name() != GamePlayScene::kName) return;
    const GamePlayManager* coordinator = GamePlayManager::instance.get();
    const engine::GameObject* robot = coordinator != nullptr ? coordinator->myPlayer.get() : nullptr;
    if (robot == nullptr) return;
    // Needs eye_ from this frame, which render sets before gathering.
    player_alpha_ = player_alpha(robot->transform().world_matrix(), eye_);
    if (!player_mask_ && player_alpha_ >= 1.0f) return;
    std::vector<engine::MeshRenderer*> parts;
    robot->get_components_in_children<engine::MeshRenderer>(parts);
    (player_mask_ ? masked_ : faded_).insert(parts.begin(), parts.end());
}

// A camera squeezed against the robot would show its insides: the body goes see-through as
// the eye nears the box it fills, so the street behind stays in view.
float Renderer::player_alpha(const glm::mat4& robot, const glm::vec3& eye) {
    constexpr float kFadeFrom = 0.9f;  // metres outside the body where the fade begins
    constexpr float kFadeTo = 0.2f;    // where it is at its faintest
    constexpr float kFaintest = 0.2f;
    // The eye is taken into the robot's own frame, where the body's box is aligned with the axes
    // however the robot is turned.
    const glm::vec3 local(glm::inverse(robot) * glm::vec4(eye, 1.0f));
    const float clearance = OrbitCamera::box_clearance(local, PlayerAssembly::kRobotBodyMin,
                                                       PlayerAssembly::kRobotBodyMax);
    // Inside the box the clearance is negative: the faintest, as anywhere nearer than kFadeTo.
    const float t = (clearance - kFadeTo) / (kFadeFrom - kFadeTo);
    // At 0.55 m clear the result is (0.55 - 0.2) / 0.7 = 0.5, at 0.9 m or more it is 1, and from
    // 0.34 m inwards the clamp holds it at 0.2.
    return std::clamp(t, kFaintest, 1.0f);
}

// The fight's and the conversions' glowing pieces join the see-through pass: they light nothing and cast nothing.
void Renderer::add_effects() {
    for (const auto* pieces : {&combat_.pieces(), &morph_.pieces()}) {
        for (const GlowPiece& p : *pieces) {
            put(p.shape, instance(p.matrix, p.color, p.emission, "", 0.0f, 0.0f, 0), false);
        }
    }
}

// Tries three sources in turn: the scene's current camera, the last view held for a moment, and a
// view of its own making. A camera that throws std::invalid_argument is logged once and falls
// through to the other two.
Renderer::View Renderer::view_for(engine::Scene& scene, glm::ivec2 drawable, bool with_backdrop) {
    View v;
    // At least 1 pixel each way, so a window of no height does not divide by zero.
    const float aspect =
        static_cast<float>(std::max(drawable.x, 1)) / static_cast<float>(std::max(drawable.y, 1));
    if (engine::Camera* cam = engine::Camera::current(scene)) {
        try {
            v.projection = cam->projection_matrix(aspect);
            v.view = cam->view_matrix();
            v.position = cam->transform().position();
            v.forward = cam->transform().forward();
            v.clear_color = cam->clear_color;
            v.far_clip = cam->far_clip;
            if (auto* profile = cam->game_object().get_component<engine::PostProcessProfile>();
                profile != nullptr && profile->chromatic_aberration_shown()) {
                v.aberration = profile->chromatic_aberration_intensity();
            }
            // Returns before the view is stored, so the menu's circling view is never the one held
            // between cameras.
            if (menu_city(scene) != nullptr) return menu_flight(v, *cam);
            held_view_ = v;
            held_since_ = engine::Time::unscaled_time();
            return v;
        } catch (const std::invalid_argument& e) {
            if (reported_.insert("camera").second)
                engine::Log::write(std::string("Renderer: ") + e.what());
        }
    }
    // Between two cameras (a conversion switches one off before the next comes on) the view
    // stays where it was, on the player changing form.
    if (with_backdrop && engine::Time::unscaled_time() - held_since_ < kHoldCamera) {
        return held_view_;
    }
    // No camera: a slow flight around the city, or a still view of the splash.
    const float t = static_cast<float>(engine::Time::unscaled_time()) * 0.04f;
    // At 0.04 radians a second the flight takes about 157 s for one lap, 260 m out and 95 m up.
    v.position = with_backdrop ? glm::vec3(std::cos(t) * 260.0f, 95.0f, std::sin(t) * 260.0f)
                               : glm::vec3(0.0f, 2.0f, -10.0f);
    const glm::vec3 target =
        with_backdrop ? glm::vec3(0.0f, 20.0f, 0.0f) : glm::vec3(0.0f, 2.0f, 0.0f);
    v.forward = glm::normalize(target - v.position);
    v.view = glm::lookAtLH(v.position, target, glm::vec3(0.0f, 1.0f, 0.0f));
    // Left-handed like the view matrix above, with depth from -1 to 1 as GL clips by default.
    v.projection = glm::perspectiveLH_NO(glm::radians(55.0f), aspect, 0.5f, 1500.0f);
    v.far_clip = 1500.0f;
    if (!with_backdrop) v.clear_color = glm::vec4(0.06f, 0.07f, 0.1f, 1.0f);
    return v;
}

// A sun in the scene decides the light outright. Without one the level's entry picks dusk or noon,
// and scenes outside the game get noon.
Renderer::Light Renderer::light_for(engine::Scene& scene) const {
    Light l;
    if (const engine::LightSource* sun = engine::LightSource::main(scene)) {
        l.direction = sun->direction();
        l.color = sun->color * sun->intensity;
        l.ambient = sun->ambient * 1.25f;
        l.ground = sun->ambient * 0.8f;
        l.exposure = 1.15f;
        return l;
    }
    // A level sets no sun of its own: its content names the sky.
    const int level = GameConstants::currentLevel;
    // The level is tested for being negative before the cast, since a negative number would turn
    // into a huge index.
    const bool dusk = scene.name() == GamePlayScene::kName && level >= 0 &&
                      static_cast<std::size_t>(level) < level_lights_.size() &&
                      level_lights_[static_cast<std::size_t>(level)] == "dusk";
    if (dusk) {
        // Low and orange from the west, a violet sky; windows and lamps on.
        l.direction = glm::normalize(glm::vec3(0.85f, -0.3f, 0.35f));
        l.color = {1.05f, 0.62f, 0.36f};
        l.ambient = {0.42f, 0.42f, 0.6f};
        l.ground = {0.3f, 0.24f, 0.22f};
        l.exposure = 1.35f;
        l.night = 1.0f;
        l.zenith = glm::vec3(0.2f, 0.22f, 0.42f);
        l.horizon = glm::vec3(0.95f, 0.58f, 0.38f);
    } else {
        // Noon: high sun, a clear sky filling the shadows in the streets.
        l.direction = glm::normalize(glm::vec3(0.3f, -0.9f, 0.38f));
        l.color = {1.1f, 1.05f, 0.95f};
        l.ambient = {0.55f, 0.6f, 0.72f};
        l.ground = {0.4f, 0.37f, 0.32f};
        l.exposure = 1.2f;
    }
    return l;
}

// Each pass is a half-open range of groups, which works only while groups that share a pass are
// numbered side by side; reordering the enum changes what the passes draw. The shapes draw with
// whatever program the caller left bound, and the asset program is the one bound on return. So a
// caller binds the shapes' program before each call.
void Renderer::draw(Pass pass, bool depth_only) {
    // The groups each pass draws, from the first up to the one past its last.
    const auto [from, to] = [pass]() -> std::pair<Group, Group> {
        switch (pass) {
            case Pass::shadow:
                return {kShadowOnly, kOccluder};
            case Pass::depth:
                return {kOccludingCaster, kOther};
            case Pass::lit:
                return {kCaster, kTransparent};
            case Pass::transparent:
                break;
        }
        return {kTransparent, kGroupCount};
    }();
    for (Shape shape : kAllShapes) {
        const Range& r = ranges_[static_cast<std::size_t>(shape)];
        meshes_.draw(shape, dynamic_buffer_, r[from], r[to] - r[from]);
    }
    // depth_only lets the lit range be drawn for its depths alone, as the ambient occlusion needs.
    const bool depth = depth_only || pass == Pass::shadow || pass == Pass::depth;
    ShaderProgram& models = depth ? *asset_depth_ : *asset_lit_;
    models.use();
    const auto asset_pass = [pass] {
        switch (pass) {
            case Pass::shadow:
                return AssetMeshes::Pass::shadow;
            case Pass::depth:
                return AssetMeshes::Pass::depth;
            case Pass::lit:
                return AssetMeshes::Pass::lit;
            case Pass::transparent:
                break;
        }
        return AssetMeshes::Pass::transparent;
    }();
    assets_.draw(asset_pass, models);
}

// Leaves `p` bound, so the program set last is the one the next shapes draw with.
void Renderer::set_lit(ShaderProgram& p, const LitUniforms& u) {
    p.use();
    glUniformMatrix4fv(p.uniform("u_view_projection"), 1, GL_FALSE, &u.view_projection[0][0]);
    glUniformMatrix4fv(p.uniform("u_light_view_projection"), 1, GL_FALSE,
                       &u.light_view_projection[0][0]);
    glUniform3fv(p.uniform("u_to_light"), 1, &u.to_light[0]);
    glUniform3fv(p.uniform("u_light_color"), 1, &u.light_color[0]);
    glUniform3fv(p.uniform("u_ambient"), 1, &u.ambient[0]);
    glUniform3fv(p.uniform("u_ground_ambient"), 1, &u.ground[0]);
    glUniform1f(p.uniform("u_exposure"), u.exposure);
    glUniform1f(p.uniform("u_night"), u.night);
    glUniform3fv(p.uniform("u_camera"), 1, &u.camera[0]);
    glUniform3fv(p.uniform("u_fog_color"), 1, &u.fog_color[0]);
    glUniform1f(p.uniform("u_fog_density"), u.fog_density);
    glUniform1f(p.uniform("u_time"), static_cast<float>(engine::Time::time()));
    glUniform1i(p.uniform("u_textures"), static_cast<GLint>(kTextureUnit));
    glUniform1i(p.uniform("u_shadow"), static_cast<GLint>(kShadowUnit));
    glUniform1f(p.uniform("u_shadow_texel"), u.shadow_texel);
    glUniform1i(p.uniform("u_occlusion"), static_cast<GLint>(kOcclusionUnit));
    glUniform1f(p.uniform("u_occlusion_strength"), u.occlusion_strength);
    glUniform2fv(p.uniform("u_screen_texel"), 1, &u.screen_texel[0]);
}

void Renderer::set_depth(const glm::mat4& view_projection) {
    // One uniform serves the sun's map and the camera's depth pass alike; the caller decides whose
    // matrix goes in. depth_ comes second so that it stays bound for the shapes drawn next.
    for (ShaderProgram* p : {asset_depth_.get(), depth_.get()}) {
        p->use();
        glUniformMatrix4fv(p->uniform("u_light_view_projection"), 1, GL_FALSE,
                           &view_projection[0][0]);
    }
}

void Renderer::draw_shadow_map() {
    shadow_.begin();
    // Only the faces towards the sun: a closed shape's far side is behind them anyway.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths a little away from the sun; without it a lit surface would shade
    // itself in stripes where the map's texels are coarser than the screen's.
    glPolygonOffset(2.0f, 4.0f);
    set_depth(shadow_.view_projection());
    draw(Pass::shadow);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

glm::vec3 Renderer::zenith_of(const View& v, const Light& light) {
    return light.zenith.value_or(glm::vec3(v.clear_color));
}

glm::vec3 Renderer::horizon_of(const View& v, const Light& light) {
    // Without a horizon of its own the sky's colour is mixed 45 % towards a pale grey: a red of
    // 0.2 becomes 0.11 + 0.414 = 0.524. render uses the same colour for the fog and the
    // background, so far pieces fade into the sky behind them.
    return light.horizon.value_or(
        glm::mix(glm::vec3(v.clear_color), glm::vec3(0.92f, 0.93f, 0.95f), 0.45f));
}

void Renderer::draw_sky(const View& v, const Light& light) {
    const glm::vec3 zenith = zenith_of(v, light);
    const glm::vec3 horizon = horizon_of(v, light);
    sky_->use();
    const glm::mat4 inverse = glm::inverse(v.projection * v.view);
    glUniformMatrix4fv(sky_->uniform("u_inverse_view_projection"), 1, GL_FALSE, &inverse[0][0]);
    glUniform3fv(sky_->uniform("u_camera"), 1, &v.position[0]);
    glUniform3fv(sky_->uniform("u_horizon"), 1, &horizon[0]);
    glUniform3fv(sky_->uniform("u_zenith"), 1, &zenith[0]);
    glUniform3fv(sky_->uniform("u_light_direction"), 1, &light.direction[0]);
    glUniform3fv(sky_->uniform("u_light_color"), 1, &light.color[0]);
    // The cleared depth is 1, and GL_LESS would reject a sky lying exactly there. Depth writes are
    // off, and both settings are put back below for the passes that follow.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// For a frame without a scene: the window is emptied and the counters go back to zero, so figures
// from an earlier picture do not linger.
void Renderer::clear(glm::ivec2 drawable) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0.06f, 0.07f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    stats_ = Stats{};
}

// Draws one model at rest into a rectangle of the target bound by the caller, clearing only the
// depth there. It sorts, uploads and lights by itself, without the culling and groups of the
// scene.
void Renderer::draw_showcase(std::string_view model_name,
                             const std::vector<const engine::Material*>& materials, float turn,
                             glm::ivec4 pixels) {
    // An empty rectangle would also put a zero under the aspect's division.
    if (pixels.z <= 0 || pixels.w <= 0) return;
    const Model& model = ModelLibrary::get(model_name);
    const engine::Material* body = materials.empty() ? nullptr : materials.front();
    const ModelAsset* asset = catalog_.asset_for(
        {model_name, "", body != nullptr ? std::string_view(body->texture) : "", player_robot_});
    glm::vec3 low, high;
    if (asset != nullptr) {
        low = rest_of(*asset).low;
        high = rest_of(*asset).high;
    } else {
        model.bounds(low, high);
    }
    const float height = std::max(high.y - low.y, 0.1f);
    const float width = std::max(high.x - low.x, high.z - low.z);
    // The model on its stand, turning about its own middle.
    const glm::mat4 world =
        glm::translate(glm::rotate(glm::mat4(1.0f), turn, {0.0f, 1.0f, 0.0f}),
                       {-(low.x + high.x) / 2.0f, -low.y, -(low.z + high.z) / 2.0f});
    std::array<std::vector<Instance>, kShapeCount> shapes;
    const std::vector<glm::mat4> joints = model.pose(PoseInput{});
    // With an authored asset the list is empty, and only the stand's two shapes go through these
    // buckets.
    for (const ModelPart& part : asset != nullptr ? std::vector<ModelPart>{} : model.parts) {
        const glm::mat4 placed = world * model.part_matrix(part, joints);
        if (std::abs(glm::determinant(glm::mat3(placed))) < 1e-9f) continue;
        const int slot = part.look.slot >= 0 ? part.look.slot : part.look.fallback_slot;
        const engine::Material* m =
            slot >= 0 && static_cast<std::size_t>(slot) < materials.size()
                ? materials[static_cast<std::size_t>(slot)]
                : nullptr;
        shapes[static_cast<std::size_t>(part.shape)].push_back(part_instance(part, placed, m));
    }
    // A radius that grows with the model: a width of 2 gives 1.8. The disc is 0.18 thick round y =
    // -0.09, so its top is level with the model's feet.
    const float stand = width * 0.75f + 0.3f;
    shapes[static_cast<std::size_t>(Shape::cylinder)].push_back(
        instance(glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, -0.09f, 0.0f}),
                            {stand * 2.0f, 0.18f, stand * 2.0f}),
                 {0.3f, 0.32f, 0.36f, 1.0f}, glm::vec3(0.0f), "metal", 0.0f, 0.6f, 0));
    shapes[static_cast<std::size_t>(Shape::torus)].push_back(
        instance(glm::scale(glm::mat4(1.0f), {stand * 2.05f, 0.12f, stand * 2.05f}),
                 {0.1f, 0.3f, 0.5f, 1.0f}, {0.1f, 0.35f, 0.7f}, "", 0.0f, 0.2f, 0));
    std::vector<Instance> all;
    std::array<std::size_t, kShapeCount> first{};
    for (std::size_t i = 0; i < kShapeCount; ++i) {
        // The same layout as the scene's instances but without groups: a start for each shape, its
        // count being the bucket's size.
        first[i] = all.size();
        all.insert(all.end(), shapes[i].begin(), shapes[i].end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, showcase_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Instance)),
                 all.data(), GL_STREAM_DRAW);

    // Seen from the front and a little above, the whole height in the frame.
    const float aspect = static_cast<float>(pixels.z) / static_cast<float>(pixels.w);
    const float fov = glm::radians(32.0f);
    // Whichever of height and width needs more room sets the distance. A model 4 high and 3 wide
    // in a square panel takes 4.4 over 3.9; half of that over the tangent of 16 degrees is about
    // 7.7, and the stand's 2.55 brings the eye to about 10.2.
    const float reach = std::max(height * 1.1f, width * 1.3f / aspect);
    const float distance = reach / 2.0f / std::tan(fov / 2.0f) + stand;
    const glm::vec3 look{0.0f, height * 0.48f, 0.0f};
    const glm::vec3 eye = look + glm::normalize(glm::vec3(0.0f, 0.28f, 1.0f)) * distance;
    const glm::mat4 view_projection =
        glm::perspectiveLH_NO(fov, aspect, 0.1f, distance * 3.0f) *
        glm::lookAtLH(eye, look, glm::vec3(0.0f, 1.0f, 0.0f));
    // No shadows on the stand: every point maps outside the sun's map.
    glm::mat4 nowhere(0.0f);
    // The other columns are zero, so any position lands at (2, 2, 2), beyond the clip range of -1
    // to 1.
    nowhere[3] = glm::vec4(2.0f, 2.0f, 2.0f, 1.0f);
    const glm::vec3 sun = glm::normalize(glm::vec3(0.4f, -0.6f, -0.7f));
    const glm::vec3 sun_color{1.1f, 1.05f, 0.95f}, sky{0.55f, 0.6f, 0.72f}, ground{0.3f, 0.3f, 0.32f};

    glViewport(pixels.x, pixels.y, pixels.z, pixels.w);
    // glClear pays no heed to the viewport but obeys the scissor, so this confines the depth clear
    // to the panel. The depth mask has to be on by then, or nothing would be cleared.
    glEnable(GL_SCISSOR_TEST);
    glScissor(pixels.x, pixels.y, pixels.z, pixels.w);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    LitUniforms lit;
    lit.view_projection = view_projection;
    lit.light_view_projection = nowhere;
    lit.to_light = -sun;
    lit.light_color = sun_color;
    lit.ambient = sky;
    lit.ground = ground;
    lit.exposure = 1.2f;
    lit.camera = eye;
    lit.fog_color = sky;
    if (asset != nullptr) {
        // The model's own meshes, in the stand's slot colours, at rest.
        assets_.begin();
        const AssetLook look = asset_look(materials);
        // Standing as its idle begins.
        PoseInput still;
        still.model = model.name;
        // The stand keeps animators of its own, so posing here leaves the scene's objects alone.
        // Stepping by 0 seconds holds the idle at its start.
        AssetAnimator& animator = showcase_poses_[asset];
        animator.update(*asset, still, 0.0f);
        const AssetRest& rest = rest_of(*asset);
        const bool posed = animator.node_matrices().size() == asset->nodes.size() &&
                           animator.skin_matrices().size() == asset->skin.joints.size();
        const std::vector<glm::mat4>& nodes = posed ? animator.node_matrices() : rest.nodes;
        const std::vector<glm::mat4>& skin = posed ? animator.skin_matrices() : rest.skin;
        assets_.add(*asset, AssetMeshes::kOther, world, look, nodes, skin, textures_);
        assets_.upload();
        set_lit(*asset_lit_, lit);
    }
    // Second on purpose: lit_ has to be the bound program when the stand's shapes draw below.
    set_lit(*lit_, lit);
    textures_.bind(kTextureUnit);
    shadow_.bind_texture(kShadowUnit);
    for (Shape shape : kAllShapes) {
        const std::size_t i = static_cast<std::size_t>(shape);
        meshes_.draw(shape, showcase_buffer_, first[i], shapes[i].size());
    }
    if (asset != nullptr) {
        asset_lit_->use();
        assets_.draw(AssetMeshes::Pass::lit, *asset_lit_);
        // The see-through parts follow the solid ones, tested against their depth without writing
        // any, so one glowing part does not hide another.
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        assets_.draw(AssetMeshes::Pass::transparent, *asset_lit_);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
}

// Draws one frame in a fixed order: view and sun first, then gathering, then the shadow map, the
// depths, the lit pass, the sky, the see-through pieces, the particles and the screen passes. The
// statistics are filled in at the end, when the counters are complete.
void Renderer::render(engine::Scene& scene, glm::ivec2 drawable, bool with_backdrop,
                      float seconds) {
    meshes_.reset_counters();
    assets_.reset_counters();
    const View v = view_for(scene, drawable, with_backdrop);
    last_view_ = v;
    const Light light = light_for(scene);
    // The sun's view: what it lights around the point the camera looks at.
    glm::vec3 focus = v.position + v.forward * 60.0f;
    // The height is kept between the ground and the eye. From 10 m up, looking 30 degrees down,
    // the point 60 m ahead would lie at -20 and is lifted to 0; looking up, it stays at the eye's
    // height.
    focus.y = std::max(0.0f, std::min(focus.y, v.position.y));
    // Says whether the map has to be drawn again or the earlier one still serves. It comes before
    // the sun's volume below, which is made from the matrix it settles.
    const bool shadow_drawn = shadow_.refresh(focus, light.direction);
    camera_volume_ = ViewVolume(v.projection * v.view);
    eye_ = v.position;
    // Pixels that one metre covers at a distance of one metre. A 55 degree view on 1080 lines
    // gives about 1.92 * 540 = 1037; group_of divides this by the distance.
    pixels_per_metre_ = v.projection[1][1] * 0.5f * static_cast<float>(drawable.y);
    sun_volume_ = ViewVolume(shadow_.view_projection());
    // Scaled by the camera's reach: a far clip of 1000 keeps the density, 1500 brings it to two
    // thirds, and 200 would give 5 but is held at 3.
    const float fog_density =
        kFogDensity * std::clamp(1000.0f / std::max(v.far_clip, 100.0f), 0.6f, 3.0f);
    fog_density_ = fog_density;
    gather(scene, seconds, with_backdrop);
    particles_.update(scene, seconds);
    const glm::vec3 horizon = horizon_of(v, light);

    // Drawing done between frames may have left other state behind, draw_showcase for one leaves
    // the scissor test on, so what the passes rely on is set afresh.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // Done before post_.begin, which binds the target that the view draws into. The counter runs
    // on from frame to frame and is not reset.
    if (shadow_drawn) {
        draw_shadow_map();
        ++shadow_maps_;
    }

    post_.begin(drawable, v.aberration > 0.0f, horizon);

    // Our meshes wind counter-clockwise by the right-hand rule, which the engine's
    // left-handed view shows clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    const glm::mat4 view_projection = v.projection * v.view;
    // The big pieces' depths first, so the costly lighting runs about once a pixel however
    // deep the city stands behind them (a software rasteriser spends most of the frame there).
    // The ambient occlusion wants every solid piece's depth before the lighting.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    set_depth(view_projection);
    // The lit range takes in the smaller solid pieces that the depth range leaves out; without
    // occlusion the big ones alone are worth drawing twice.
    draw(post_.occludes() ? Pass::lit : Pass::depth, true);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (post_.occludes()) post_.occlude(v.projection, kOcclusionUnit);
    // The lit pass draws surfaces whose own depth is already in the buffer, and GL_LESS would
    // reject them. It relies on the depth and lit programs placing a vertex at the same depth.
    glDepthFunc(GL_LEQUAL);
    LitUniforms lit;
    lit.view_projection = view_projection;
    lit.light_view_projection = shadow_.view_projection();
    lit.to_light = -glm::normalize(light.direction);
    lit.light_color = light.color;
    lit.ambient = light.ambient;
    lit.ground = light.ground;
    lit.exposure = light.exposure;
    lit.night = light.night;
    lit.camera = v.position;
    lit.fog_color = horizon;
    lit.fog_density = fog_density;
    lit.shadow_texel = 1.0f / static_cast<float>(shadow_.size());
    lit.occlusion_strength = post_.occludes() ? 1.0f : 0.0f;
    lit.screen_texel = 1.0f / glm::vec2(drawable);
    set_lit(*asset_lit_, lit);
    // Set after the asset program so that lit_ is bound when draw starts with the shapes.
    set_lit(*lit_, lit);
    textures_.bind(kTextureUnit);
    shadow_.bind_texture(kShadowUnit);
    draw(Pass::lit);
    glDepthFunc(GL_LESS);

    // After the solid pieces, so the sky is shaded only where they left the background open, and
    // before the see-through ones, which blend over it.
    draw_sky(v, light);

    // See-through parts (marker glows, beams) over everything solid, both sides showing.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // The lit pass ended with the asset program bound, so the shapes' program has to be bound
    // again.
    lit_->use();
    draw(Pass::transparent);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    particles_.draw(v.view, v.projection, v.position, horizon, fog_density);

    // Whatever else draws with the lit pass (the shop's stand) takes no occlusion.
    for (ShaderProgram* p : {asset_lit_.get(), lit_.get()}) {
        p->use();
        glUniform1f(p->uniform("u_occlusion_strength"), 0.0f);
    }

    post_.finish(v.aberration);
    // The sky counts as 1, and each screen pass as one call.
    const std::size_t extra_calls =
        1 + particles_.draw_calls() + static_cast<std::size_t>(post_.passes());
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    stats_.draw_calls = meshes_.draw_calls() + assets_.draw_calls() + extra_calls;
    stats_.instances = staging_.size() + assets_.instances();
    stats_.particles = particles_.particle_count();
    stats_.shadow_maps = shadow_maps_;
    stats_.post_passes = post_.passes();
    stats_.samples = post_.samples();
    stats_.smoothed = post_.smoothed();
}

}  // namespace velmaro::desktop
