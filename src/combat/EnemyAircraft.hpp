#pragma once
// Flies an enemy aircraft as the aircraft package's pilot orders: turns towards the heading
// at a limited rate, banks into the turn, flies at the ordered speed and fires its guns at
// the player's aircraft when the pilot says the shot is on.

#include <glm/vec3.hpp>
#include <memory>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "platform/AircraftAi.hpp"

namespace velmaro {

class WeaponController;

class EnemyAircraft : public engine::Component {
public:
    static constexpr float kMostBank = 50.0f;  // degrees

    platform::AircraftAiSettings settings;
    float turnRate = 55.0f;  // degrees per second
    engine::Ref<WeaponController> weapons;

    const platform::AircraftAi* pilot() const { return pilot_.get(); }
    // The player's aircraft while it flies; null otherwise. Looked up once per frame.
    static engine::GameObject* player_aircraft(engine::Scene& scene);

    void start() override;
    void update() override;

private:
    void fly(const platform::AircraftOrders& orders, float dt);
    void keep_to_altitudes(engine::Transform& t);
    // The heading's yaw in radians; the last one worked out is kept, as the next frame's
    // turn starts from it unless the altitude limits levelled the heading since.
    float yaw_of(const glm::vec3& heading);

    std::unique_ptr<platform::AircraftAi> pilot_;
    glm::vec3 heading_{0.0f, 0.0f, 1.0f};
    glm::vec3 lastTarget_{0.0f};
    bool trackedTarget_ = false;
    float bank_ = 0.0f;
    glm::vec3 yawHeading_{0.0f};
    float yaw_ = 0.0f;
    bool hasYaw_ = false;
};

}  // namespace velmaro
