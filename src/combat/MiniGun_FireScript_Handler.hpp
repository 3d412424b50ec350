#pragma once
// One minigun barrel. While its fire state is on it line-tests every frame from its start
// point to its first child (the segment is the gun's range), names each enemy the line
// touches, sparks where it strikes, turns its aiming part to the last living enemy hit,
// throws out ten shells a second, shows its tracer, sounds and shakes the camera. The gun
// never decides damage: the coordinator applies it before the raise returns, and the gun
// reads the enemy's hit points right after. An idle gun's line only feeds the aim shown on
// screen, so it is tested when read, from where the line stood in the gun's late phase.

#include <glm/vec3.hpp>
#include <optional>
#include <utility>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Template.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace velmaro {

class ShakeCamera;

class MiniGun_FireScript_Handler : public engine::Component {
public:
    static inline engine::Event<engine::GameObject&> GunBulletsFired;
    // The robot camera's vertical limits (minimum, maximum) in whole degrees. Declared for
    // the coordinator's subscription; nothing raises it.
    static inline engine::Event<int, int> SetYAxis;

    static constexpr float kShellInterval = 0.1f;
    static constexpr float kImpactLife = 1.0f;
    static constexpr float kShakeIntensity = 0.001f;

    // What the line struck in the last late phase; read it through line_hit(), which tests an
    // idle gun's line on demand.
    std::optional<engine::RaycastHit> hit;
    engine::Ref<engine::GameObject> miniGun_FrontSideRotator;
    engine::Ref<engine::GameObject> emptyShellSpawn_location;
    engine::Template emptyshells;
    engine::Ref<engine::GameObject> bulletTracer;
    engine::Ref<engine::GameObject> emptyShellSpawn_locationForGun2;
    engine::Template fireParticle;
    bool firing = false;
    engine::Ref<engine::ParticleSystem> pst;
    bool gunStartFiring = false;
    bool once = false;
    engine::Ref<engine::GameObject> startPosition;
    engine::Ref<ShakeCamera> cam;
    bool gunOne = true;
    engine::Ref<engine::GameObject> newTarget;
    engine::Ref<engine::GameObject> ParentTransform;
    float healthOfEnemy = 1.0f;

    const std::optional<engine::RaycastHit>& line_hit();
    void fireButton_State(bool temp) { gunStartFiring = temp; }
    void spawnParticle(engine::GameObject& obj, const glm::vec3& pos);

    void start() override;
    void update() override;
    void late_update() override;
    void on_disable() override;

private:
    void line_test();
    void stop_burst();
    void run_burst();
    void show_front_model(bool on);
    engine::Sequence spawnEmptyBullets();

    engine::SequenceHandle shells_;
    // The ends of an idle line not tested yet (start, range end).
    std::optional<std::pair<glm::vec3, glm::vec3>> untested_line_;
};

}  // namespace velmaro
