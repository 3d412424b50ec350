#pragma once
// The land around the city, which the game does not model: countryside on three sides and
// the sea off the harbour side, with a quay wall along the city's edge. Made once from the
// city plan and drawn from a static instance buffer behind whatever the scene holds.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "desktop/MeshBuilder.hpp"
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
};

class CityBackdrop {
public:
    static constexpr float kReach = 1600.0f;  // metres from the centre to the backdrop's edge
    static constexpr float kSeaLevel = -0.9f;

    explicit CityBackdrop(const City& city);

    const std::vector<StaticPiece>& pieces() const { return pieces_; }

private:
    std::vector<StaticPiece> pieces_;
};

}  // namespace velmaro::desktop
