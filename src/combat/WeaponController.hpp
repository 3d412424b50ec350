#pragma once
// An aircraft's weapons: weapon 0 fires gun rounds (a line per round, with a little spread),
// weapon 1 launches homing rockets at a locked aircraft. Each weapon keeps its own rate of
// fire. What a round or rocket strikes is damaged through its DamageManager, the shooting
// aircraft named as the killer.

#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/SoundPlayer.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Template.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace velmaro {

struct AircraftWeapon {
    enum class Kind { Bullets, Rockets };

    std::string name;
    Kind kind = Kind::Bullets;
    float damage = 10.0f;
    float interval = 0.15f;  // seconds between shots
    float range = 300.0f;    // of a round; rockets fly until they hit or burn out
    float spread = 1.0f;     // degrees either way
    float rocketSpeed = 110.0f;
    engine::Template projectile;  // the rocket
};

class WeaponController : public engine::Component {
public:
    static constexpr int kBullets = 0;
    static constexpr int kRockets = 1;

    std::vector<AircraftWeapon> weapons;
    int CurrentWeapon = 0;
    engine::Ref<engine::GameObject> muzzle;  // where rounds and rockets leave
    engine::Ref<engine::ParticleSystem> tracer;
    engine::Ref<engine::SoundPlayer> fireSound;

    void SwitchWeapon(int index);
    bool ready(int index) const;
    // Fires the current weapon towards `aim`; a rocket homes on `lock`. False when the weapon
    // is not ready (or there is none).
    bool LaunchWeapon(const glm::vec3& aim, engine::GameObject* lock = nullptr);

private:
    void fire_round(const AircraftWeapon& w, const glm::vec3& origin, const glm::vec3& aim);
    void fire_rocket(const AircraftWeapon& w, const glm::vec3& origin, const glm::vec3& aim,
                     engine::GameObject* lock);
    glm::vec3 origin() const;

    std::vector<double> nextShot_;
};

}  // namespace velmaro
