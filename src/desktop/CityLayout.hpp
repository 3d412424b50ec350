#pragma once
// The city as drawn: streets, lots, buildings and street furniture made from the city plan
// of the content. Closed districts get one building per lot (two in the residential
// filler), heights drawn from the district's range by a hash of the lot, so every run and
// every machine builds the same skyline; landmark lots get their landmark exactly. Built
// once per plan and drawn from static instance buffers.

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "desktop/MeshBuilder.hpp"
#include "scenes/Content.hpp"

namespace velmaro::desktop {

struct CityBuilding {
    GroundRect footprint;
    float height = 0.0f;
    std::string district;  // id
    std::string landmark;  // id, empty for an ordinary building
};

// One primitive of the static city.
struct StaticPiece {
    Shape shape = Shape::box;
    glm::mat4 matrix{1.0f};
    glm::vec4 color{1.0f};
    std::string texture;
    float tile = 0.0f;  // metres per texture repeat in world space; 0 keeps the mesh's own
    float gloss = 0.1f;
    glm::vec3 emission{0.0f};
    bool casts_shadow = true;
};

class CityLayout {
public:
    static constexpr float kSidewalk = 3.0f;  // between the kerb and a building's wall

    explicit CityLayout(const City& city);

    const std::vector<CityBuilding>& buildings() const { return buildings_; }
    const std::vector<StaticPiece>& pieces() const { return pieces_; }
    // The building lots of the plan: the blocks between the street lines, less the streets.
    std::vector<GroundRect> lots() const;

private:
    void add_ground();
    void add_streets();
    void add_lot(const GroundRect& lot, int bx, int bz);
    void add_building(const CityBuilding& b, int seed);
    void add_park(const GroundRect& lot, int seed);
    void add_plaza(const GroundRect& lot);
    void add_petrol_station(const GroundRect& lot);
    void add_model(const std::string& model, glm::vec3 at, float yaw_degrees, float scale = 1.0f);
    void add_box(glm::vec3 center, glm::vec3 size, glm::vec4 color, const std::string& texture,
                 float tile = 0.0f, float gloss = 0.1f);

    City city_;
    std::vector<CityBuilding> buildings_;
    std::vector<StaticPiece> pieces_;
};

}  // namespace velmaro::desktop
