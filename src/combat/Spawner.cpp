/*
 * Tops up the number of tagged objects in the scene: update() counts them and the frames since the
 * last copy, and spawn() places a new one and restarts the frame count. The count covers the whole
 * scene, so objects with the tag from elsewhere fill places too.
 */
#include "combat/Spawner.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace velmaro {

void Spawner::start() {
    if (auto* renderer = game_object().get_component<engine::MeshRenderer>()) {
        renderer->visible = false;
    }
}

void Spawner::update() {
    if (engine::Time::time_scale() < kHoldBelowTimeScale) return;
    const auto live = static_cast<float>(scene().count_with_tag(ObjectmanTag));
    // Counts on while the places are full, so once past the limit a copy drops in the first frame
    // that a place opens.
    timeSpawn += 1.0f;
    if (live < enemyCount && timeSpawn >= static_cast<float>(frame_limit())) spawn();
}

void Spawner::spawn() {
    if (!Objectman) return;
    // Drawn one by one: the order of a call's arguments differs between compilers.
    const int x = engine::Random::range(-radiun, radiun);
    const int z = engine::Random::range(-radiun, radiun);
    const glm::vec3 offset(static_cast<float>(x), kDropHeight, static_cast<float>(z));
    engine::GameObject& copy = scene().instantiate(Objectman, transform().position() + offset,
                                                   glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const float height = copy.transform().local_scale().x;
    // The x scale becomes a whole number from 5 to 19, while y and z both take the x scale the
    // copy arrived with, which is why that is read first.
    copy.transform().set_local_scale(
        glm::vec3(static_cast<float>(engine::Random::range(kLeastWidth, kMostWidth)), height, height));
    timeSpawn = 0.0f;
}

}  // namespace velmaro
