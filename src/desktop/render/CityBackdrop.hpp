#pragma once
// The land around the city, which the game does not model: countryside on three sides and
// the sea off the harbour side, with a quay wall along the city's edge; and the city's
// dressing the game has no use for: pavements with kerb stones along every street, the
// crossings' asphalt, zebra crossings and manhole covers over the game's street strips, the
// buildings' ground floors, ledges and parapets (BuildingDressing), the props StreetProps
// places (drawn by PropStandIns) and parked cars on the harbour lots. None of it stands in
// the game's physics, so nothing stands in the roadway. Made once from the city plan and
// drawn from a static instance buffer behind whatever the scene holds.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/render/MeshBuilder.hpp"
#include "desktop/render/StreetProps.hpp"
#include "scenes/Content.hpp"

namespace velmaro::desktop {

// One primitive of the backdrop.
struct StaticPiece {
    Shape shape = Shape::box;
    glm::mat4 matrix{1.0f};
    glm::vec4 color{1.0f};
    std::string texture;
    float tile = 0.0f;  // metres per texture repeat in world space; 0 keeps the mesh's own
    float gloss = 0.1f;
    bool casts_shadow = true;
    glm::vec3 emission{0.0f};
    bool night_only = false;  // the emission shows only after dark (lamps)
    // Small detail is left out beyond this many metres from the eye; 0 draws it at any distance.
    float draw_within = 0.0f;
    // Long and thin (kerbs, ledges): too little behind it is hidden to draw its depth first.
    bool slender = false;
};

class CityBackdrop {
public:
    static constexpr float kReach = 1600.0f;  // metres from the centre to the backdrop's edge
    static constexpr float kSeaLevel = -0.9f;
    static constexpr float kPavement = 2.2f;  // metres of each street's edge that are pavement
    static constexpr float kKerb = 0.14f;     // its height
    static constexpr float kKerbStone = 0.25f;  // the kerb stones' width along its edge
    static constexpr float kDecal = 0.03f;  // the crossings' asphalt and paint, over the streets
    // How far off the small detail draws: covers in the road, street props, roof plant.
    static constexpr float kNearDetail = 80.0f;
    static constexpr float kStreetDetail = 120.0f;
    static constexpr float kFarDetail = 320.0f;
    static constexpr float kBuildingDetail = 300.0f;
    // The shade of the streets' asphalt (their textures carry the detail).
    static glm::vec4 road_colour() { return {0.5f, 0.5f, 0.52f, 1.0f}; }

    explicit CityBackdrop(const City& city);

    // Everything but the props, which draw from their models where those can be read.
    const std::vector<StaticPiece>& pieces() const { return pieces_; }
    const std::vector<PropPlacement>& props() const { return props_; }
    // How far off a prop draws: roof plant shows against the sky further than street things.
    static float reach_of(std::string_view prop);
    // A prop drawn from our primitive shapes, for a prop without a readable model.
    static std::vector<StaticPiece> stand_in(const PropPlacement& prop);

private:
    void pavements(const City& city);
    void crossings(const City& city);
    void manholes(const City& city);
    void parked_cars(const City& city, const GroundRect& area);
    // Whether a prop of `radius` at (x, z) stands clear of every street.
    static bool off_the_streets(const City& city, float x, float z, float radius);
    void box(glm::vec3 centre, glm::vec3 size, glm::vec4 colour, const char* texture = "",
             float yaw = 0.0f, bool shadow = false);
    void decal(glm::vec3 centre, glm::vec2 size, const char* texture, float tile, float yaw = 0.0f);

    std::vector<StaticPiece> pieces_;
    std::vector<PropPlacement> props_;
};

}  // namespace velmaro::desktop
