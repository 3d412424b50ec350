#pragma once
// The land around the city, which the game does not model: countryside on three sides and
// the sea off the harbour side, with a quay wall along the city's edge; and the street
// furniture the game has no use for: pavements with kerbs along every street, street lamps
// that light at dusk, benches, trees in the park and parked cars on the harbour lots. None
// of it stands in the game's physics, so it is kept off the roadway. Made once from the
// city plan and drawn from a static instance buffer behind whatever the scene holds.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "desktop/render/MeshBuilder.hpp"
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
};

class CityBackdrop {
public:
    static constexpr float kReach = 1600.0f;  // metres from the centre to the backdrop's edge
    static constexpr float kSeaLevel = -0.9f;
    static constexpr float kPavement = 2.2f;  // metres of each street's edge that are pavement
    static constexpr float kKerb = 0.14f;     // its height

    explicit CityBackdrop(const City& city);

    const std::vector<StaticPiece>& pieces() const { return pieces_; }

private:
    void pavements_and_lamps(const City& city);
    void trees(const City& city, const GroundRect& area);
    void parked_cars(const City& city, const GroundRect& area);
    // Whether a prop of `radius` at (x, z) stands clear of every street.
    static bool off_the_streets(const City& city, float x, float z, float radius);
    void box(glm::vec3 centre, glm::vec3 size, glm::vec4 colour, const char* texture = "",
             float yaw = 0.0f, bool shadow = false);

    std::vector<StaticPiece> pieces_;
};

}  // namespace velmaro::desktop
