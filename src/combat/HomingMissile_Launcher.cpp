/*
 * Steers the missile in the late phase until its first contact, which clears followTarget; that
 * one flag ends the steering and also tells the waiting Expire that explode now sees to the
 * removal.
 */
#include "combat/HomingMissile_Launcher.hpp"

#include "engine/audio/SoundPlayer.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace velmaro {

void HomingMissile_Launcher::start() {
    target = scene().find_first_with_tag("Target");
    start_sequence(Expire(), "Expire");
}

engine::Sequence HomingMissile_Launcher::Expire() {
    co_await engine::wait(kLongestLife);
    // A missile that strikes at 8 s is due to go at 13 s; the wake-up at 10 s finds the flag
    // cleared and leaves its blast alone.
    if (followTarget) DestroyGameobject();
}

void HomingMissile_Launcher::late_update() {
    const engine::GameObject* aim = target.get();
    if (!followTarget || aim == nullptr) return;
    engine::Transform& t = transform();
    // Turning comes first, so the step runs along the new heading.
    t.look_at(aim->transform().position());
    t.translate(t.forward() * velocity);
}

void HomingMissile_Launcher::on_collision_enter(const engine::Collision& collision) {
    followTarget = false;
    if (auto* body = game_object().get_component<engine::RigidBody>()) {
        body->set_velocity(glm::vec3(0.0f));
    }
    if (engine::GameObject* other = collision.other;
        other != nullptr && other->compare_tag("Enemy")) {
        RocketFired.raise(*other, *this);
    }
    explode();
}

void HomingMissile_Launcher::explode() {
    engine::Scene& s = scene();
    engine::GameObject& self = game_object();
    if (explosion) {
        engine::GameObject& blast =
            s.instantiate(explosion, transform().position(), transform().rotation());
        s.destroy(blast, kAfterImpact);
    }
    // The missile is hidden rather than destroyed at once, because its sound player sits on the
    // same object and needs it to last while the sound plays.
    if (auto* sound = self.get_component<engine::SoundPlayer>()) sound->play();
    if (auto* mesh = self.get_component<engine::MeshRenderer>()) mesh->visible = false;
    if (engine::GameObject* flame = self.child(0)) flame->set_active(false);
    s.destroy(self, kAfterImpact);
}

void HomingMissile_Launcher::DestroyGameobject() { scene().destroy(game_object()); }

}  // namespace velmaro
