/*
 * Turns a city plan into scene objects under environment: a ground box, a grid of street planes
 * and one box per building from CityLayout. The ground's top and the buildings' feet meet at y =
 * 0, and the streets lie just above. Streets are given no collider; the ground below them has one.
 */
#include "scenes/CityAssembly.hpp"

#include <map>
#include <memory>

#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CompoundCollider.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "scenes/CityLayout.hpp"

namespace velmaro {

namespace {
constexpr float kGroundDepth = 1.0f;
constexpr float kStreetLift = 0.02f;  // above the ground, so the stripes do not flicker

// One shared material per district: the whole district draws in one batch.
std::shared_ptr<engine::Material> district_material(const std::string& district) {
    static const std::map<std::string, glm::vec4> kColours = {
        {"downtown", {0.55f, 0.6f, 0.68f, 1}}, {"hospital", {0.92f, 0.92f, 0.9f, 1}},
        {"docks", {0.6f, 0.45f, 0.35f, 1}},    {"residential", {0.78f, 0.68f, 0.56f, 1}},
    };
    auto it = kColours.find(district);
    // A district without an entry gets plain grey instead of failing.
    glm::vec4 colour = it == kColours.end() ? glm::vec4(0.7f, 0.7f, 0.7f, 1) : it->second;
    return std::make_shared<engine::Material>("building." + district, colour, "building");
}
}  // namespace

void CityAssembly::build(engine::GameObject& environment, const City& city) {
    engine::Scene& scene = environment.scene();
    const float extent = city.ground_half_extent() * 2.0f;

    engine::GameObject& ground = scene.create_object("Ground", &environment);
    ground.set_tag("Envirenment");
    // The box is centred on its position, so half the depth down makes it reach from -1 to 0, with
    // its top face at y = 0.
    ground.transform().set_local_position({0, -kGroundDepth / 2, 0});
    ground.transform().set_local_scale({extent, kGroundDepth, extent});
    ground.add_component<engine::MeshRenderer>(
        engine::MeshKind::box, std::make_shared<engine::Material>("ground", glm::vec4(0.36f, 0.5f, 0.3f, 1)));
    ground.add_component<engine::BoxCollider>(glm::vec3(1.0f), glm::vec3(0.0f));

    auto asphalt = std::make_shared<engine::Material>("street", glm::vec4(0.22f, 0.22f, 0.24f, 1), "street");
    engine::GameObject& streets = scene.create_object("Streets", &environment);
    // Counts a line at both ends: size 400 with blocks of 50 gives 8 + 1 = 9 lines in each
    // direction, from -200 to 200. The quotient is rounded down when size is not a multiple, and
    // block_size must be above zero.
    const int lines = static_cast<int>(city.size / city.block_size) + 1;
    for (int i = 0; i < lines; ++i) {
        float at = -city.size / 2 + static_cast<float>(i) * city.block_size;
        for (bool along_x : {true, false}) {
            engine::GameObject& s = scene.create_object(along_x ? "StreetX" : "StreetZ", &streets);
            s.transform().set_local_position(along_x ? glm::vec3(0, kStreetLift, at) : glm::vec3(at, kStreetLift, 0));
            s.transform().set_local_scale(along_x ? glm::vec3(extent, 1, city.street_width)
                                                : glm::vec3(city.street_width, 1, extent));
            s.add_component<engine::MeshRenderer>(engine::MeshKind::plane, asphalt);
        }
    }

    engine::GameObject& buildings = scene.create_object("Buildings", &environment);
    buildings.set_tag("Envirenment");
    const std::vector<Building> list = CityLayout::buildings(city);
    std::vector<engine::ColliderBox> boxes;
    boxes.reserve(list.size());
    std::map<std::string, std::shared_ptr<engine::Material>> materials;
    for (const Building& b : list) {
        engine::GameObject& o = scene.create_object(b.landmark.empty() ? "Building" : b.landmark, &buildings);
        o.set_tag("Envirenment");
        o.transform().set_local_position(b.center);
        o.transform().set_local_scale(b.size);
        // operator[] puts in a null pointer at a district's first building; it is filled here and
        // then shared by the rest.
        auto& material = materials[b.district];
        if (!material) material = district_material(b.district);
        o.add_component<engine::MeshRenderer>(engine::MeshKind::box, material);
        // Centre and size are relative to Buildings, which is given no offset or scale here.
        // glm::quat takes w first, so this is no rotation.
        boxes.push_back({b.center, b.size, glm::quat(1, 0, 0, 0)});
    }
    buildings.add_component<engine::CompoundCollider>(std::move(boxes));
}

}  // namespace velmaro
