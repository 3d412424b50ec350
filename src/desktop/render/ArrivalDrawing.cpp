/*
 * Works out once a picture how far above its standing height a newly shown car is, and shifts its
 * drawing matrix down by that much. update must run before placed, which only reads its result.
 * The street height is measured once, when the car appears.
 */
#include "desktop/render/ArrivalDrawing.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "desktop/render/ModelLibrary.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "gameplay/GamePlayManager.hpp"

namespace velmaro::desktop {

void ArrivalDrawing::update(engine::Scene& scene, float seconds) {
    lowered_ = 0.0f;
    GamePlayManager* coordinator = GamePlayManager::instance.get();
    engine::GameObject* car = coordinator != nullptr ? coordinator->groundCar.get() : nullptr;
    const bool shown = car != nullptr && car->active_in_hierarchy();
    if (!shown) {
        shown_ = false;
        return;
    }
    if (!shown_ || car_.get() != car) {
        // It has just come out of a conversion (or a level starts with it on the road).
        car_ = *car;
        age_ = 0.0f;
        ground_ = ground_below(scene, *car);
        glm::vec3 low, high;
        const auto* body = car->get_component<engine::MeshRenderer>();
        ModelLibrary::get(body != nullptr ? body->model_name : "car").bounds(low, high);
        // The lowest point of the model rests on the street, so the origin stands this far above
        // it.
        rest_ = -low.y;
        landed_ = false;
    } else {
        age_ += seconds;
    }
    shown_ = true;
    const float above = car->transform().position().y - (ground_ + rest_);
    // Down: from here on it is drawn where it is.
    if (above <= kDrop) landed_ = true;
    // landed_ stays set until the car appears anew, so a later jump is not lowered. Origin at 4.0,
    // street at 1.0 and rest at 0.4 lower it by 2.6.
    if (landed_ || age_ > kLongest) return;
    lowered_ = above;
}

glm::mat4 ArrivalDrawing::placed(const engine::GameObject& object, const glm::mat4& world) const {
    if (lowered_ <= 0.0f || car_.get() != &object) return world;
    // Multiplied from the left, so the shift is along the world's vertical however the car is
    // tilted.
    return glm::translate(glm::mat4(1.0f), {0.0f, -lowered_, 0.0f}) * world;
}

// The first surface under the car that is not the car itself.
float ArrivalDrawing::ground_below(engine::Scene& scene, const engine::GameObject& car) const {
    engine::PhysicsWorld* world = engine::PhysicsWorld::find(scene);
    const glm::vec3 from = car.transform().position();
    if (world == nullptr) return from.y;
    for (const engine::RaycastHit& hit : world->raycast_all(from, {0.0f, -1.0f, 0.0f}, 30.0f)) {
        const engine::GameObject* o = hit.game_object();
        bool own = false;
        // Climbs the parents, so a collider on a child counts as the car.
        for (; o != nullptr; o = o->parent()) own = own || o == &car;
        if (!own) return hit.point.y;
    }
    return from.y;
}

}  // namespace velmaro::desktop
