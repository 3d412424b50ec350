/*
 * Turns the held trigger, gunStartFiring, into a burst: each late phase first tests the line of
 * fire, then runs or stops the burst. An enemy struck with hit points left gives newTarget, which
 * the next update turns the aimer towards. With the trigger up the line is just noted, and
 * line_hit tests it when asked.
 */
#include "combat/MiniGun_FireScript_Handler.hpp"

#include "combat/CharacterDamage.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "gameplay/ShakeCamera.hpp"
#include "gameplay/SoundManager.hpp"

namespace velmaro {

// A tracer or camera that is not found leaves its reference empty; later uses check for that, so
// the gun still fires without it.
void MiniGun_FireScript_Handler::start() {
    if (engine::GameObject* tracer = bulletTracer.get()) {
        pst = tracer->get_component<engine::ParticleSystem>();
    }
    // The shaker lives on the player's camera, which the coordinator finds at start-up.
    if (!cam.alive()) {
        if (GamePlayManager* coordinator = GamePlayManager::instance.get())
            cam = coordinator->camObj;
    }
}

void MiniGun_FireScript_Handler::update() {
    engine::GameObject* aimAt = newTarget.get();
    engine::GameObject* aimer = ParentTransform.get();
    // healthOfEnemy belongs to the last enemy struck, so the aimer stops following once that one
    // is out of hit points.
    if (aimAt == nullptr || aimer == nullptr || healthOfEnemy <= 0.0f) return;
    aimer->transform().look_at(aimAt->transform().position());
}

void MiniGun_FireScript_Handler::late_update() {
    line_test();
    if (!gunStartFiring) {
        stop_burst();
    } else {
        run_burst();
    }
}

// The robot turning into the car or dying takes the gun out of the frame with the trigger
// perhaps still held: its late phase no longer runs, so the burst and its loop end here.
void MiniGun_FireScript_Handler::on_disable() { stop_burst(); }

// Casts at most once for each noted line and then repeats the stored answer. The ends are those of
// the last late phase, but the world is tested as it stands at the time of the call.
const std::optional<engine::RaycastHit>& MiniGun_FireScript_Handler::line_hit() {
    if (untested_line_) {
        const auto [from, to] = *untested_line_;
        untested_line_.reset();
        hit = engine::PhysicsWorld::of(scene()).linecast(from, to);
    }
    return hit;
}

void MiniGun_FireScript_Handler::line_test() {
    const engine::GameObject* from = startPosition.get();
    const engine::GameObject* to = game_object().child(0);
    if (from == nullptr || to == nullptr) {
        // Both are dropped, or line_hit would go on answering with an older line.
        untested_line_.reset();
        hit.reset();
        return;
    }
    untested_line_.emplace(from->transform().position(), to->transform().position());
    if (!gunStartFiring) return;
    if (!line_hit()) return;
    engine::GameObject* struck = hit->game_object();
    if (struck == nullptr) return;
    const glm::vec3 point = hit->point;
    if (struck->compare_tag("Enemy")) {
        GunBulletsFired.raise(*struck);
        spawnParticle(*struck, point);
        CharacterDamage* damage = CharacterDamage::of(*struck);
        // Read after the event, so damage its listeners deal at once is counted: an enemy finished
        // by this shot reads 0 and is not taken as the new target. One without a damage component
        // counts as 0 too.
        healthOfEnemy = damage != nullptr ? damage->hitPoints : 0.0f;
        if (healthOfEnemy > 0.0f) newTarget = struck->child(0);
    } else if (struck->compare_tag("Envirenment")) {
        spawnParticle(*struck, point);
    }
}

// Runs every frame while the trigger is up, so it must bear repeating. The shell sequence is not
// stopped here; it ends itself when it next wakes and finds firing false.
void MiniGun_FireScript_Handler::stop_burst() {
    newTarget.reset();
    once = false;
    firing = false;
    if (SoundManager* sound = SoundManager::instance.get()) sound->SetMiniGunFiredSound(false);
    show_front_model(false);
    if (engine::ParticleSystem* tracer = pst.get()) tracer->emission_enabled = false;
}

void MiniGun_FireScript_Handler::run_burst() {
    firing = true;
    // The steps inside belong to the first frame of a burst; stop_burst clears once for the next.
    if (!once) {
        once = true;
        show_front_model(true);
        // A release and press inside one shell interval must not leave two ejectors running.
        stop_sequence(shells_);
        shells_ = start_sequence(spawnEmptyBullets(), "spawnEmptyBullets");
    }
    if (engine::ParticleSystem* tracer = pst.get()) tracer->emission_enabled = true;
    if (SoundManager* sound = SoundManager::instance.get()) sound->SetMiniGunFiredSound(true);
    // A new shake waits for the running one to end, so a long burst chains shakes instead of
    // restarting one every frame.
    if (ShakeCamera* shaker = cam.get(); shaker != nullptr && !shaker->isShakeRunning) {
        shaker->shakeIntensity = kShakeIntensity;
        shaker->DoShake();
    }
}

void MiniGun_FireScript_Handler::show_front_model(bool on) {
    const engine::GameObject* front = miniGun_FrontSideRotator.get();
    engine::GameObject* model = front != nullptr ? front->child(0) : nullptr;
    if (model == nullptr) return;
    if (auto* renderer = model->get_component<engine::MeshRenderer>()) renderer->visible = on;
}

void MiniGun_FireScript_Handler::spawnParticle(engine::GameObject& obj, const glm::vec3& pos) {
    if (!fireParticle) return;
    engine::Scene& s = scene();
    // The effect takes the turn of the struck object, not the slope of the surface at the point.
    engine::GameObject& effect = s.instantiate(fireParticle, pos, obj.transform().rotation());
    s.destroy(effect, kImpactLife);
}

engine::Sequence MiniGun_FireScript_Handler::spawnEmptyBullets() {
    for (;;) {
        // Waiting comes first, so a burst shorter than one interval drops no shell.
        co_await engine::wait(kShellInterval);
        if (!firing) co_return;
        // The gun is chosen anew for each shell, so a change of gunOne during a burst moves the
        // ejection at once. A missing point or template skips the shell but keeps the loop going.
        const engine::GameObject* point =
            (gunOne ? emptyShellSpawn_location : emptyShellSpawn_locationForGun2).get();
        if (point == nullptr || !emptyshells) continue;
        scene().instantiate(emptyshells, point->transform().position(),
                            point->transform().rotation());
    }
}

}  // namespace velmaro
