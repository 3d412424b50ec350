/*
 * Moves its own object to the point the robot is aiming at. update counts down to a rescan,
 * choose_lock ranks the living enemies by angle and distance and asks in_view about the best few,
 * and the transform then goes to the locked enemy's aim point or to a point straight ahead.
 * Between rescans the lock is kept without testing range, cone or sight again.
 */
#include "combat/AimTarget.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <vector>

#include "combat/CharacterDamage.hpp"
#include "combat/NPCAttack.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "gameplay/GamePlayManager.hpp"

namespace velmaro {

namespace {
float yaw_off(const glm::vec3& heading, const glm::vec3& to) {
    const float a = std::atan2(heading.x, heading.z);
    const float b = std::atan2(to.x, to.z);
    // The remainder brings the difference into -pi to pi, so headings of 170 and -170 degrees come
    // out 20 apart, not 340.
    return std::abs(glm::degrees(std::remainder(b - a, 6.2831853f)));
}
}  // namespace

engine::GameObject* AimTarget::robot() const {
    if (engine::GameObject* s = shooter.get()) return s;
    GamePlayManager* coordinator = GamePlayManager::instance.get();
    return coordinator != nullptr ? coordinator->myPlayer.get() : nullptr;
}

glm::vec3 AimTarget::aim_point(const engine::GameObject& enemy) {
    // An enemy's first child marks its chest, as the minigun's aim uses it.
    if (const engine::GameObject* chest = enemy.child(0)) return chest->transform().position();
    return enemy.transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
}

bool AimTarget::in_view(const engine::GameObject& robot, const engine::GameObject& enemy) const {
    const glm::vec3 eye = robot.transform().position() + glm::vec3(0.0f, aimHeight, 0.0f);
    auto hit = engine::PhysicsWorld::of(scene()).linecast(eye, aim_point(enemy));
    // Nothing struck on the way counts as a clear view, so an enemy whose colliders the line
    // misses can still be locked.
    if (!hit) return true;
    const engine::GameObject* struck = NPCAttack::struck_object(*hit);
    return struck == &enemy || hit->game_object() == &enemy;
}

engine::GameObject* AimTarget::choose_lock(const engine::GameObject& robot) const {
    const glm::vec3 from = robot.transform().position();
    glm::vec3 heading = robot.transform().forward();
    heading.y = 0.0f;
    struct Candidate {
        engine::GameObject* enemy;
        // Lower is better. With the default cone and range, an enemy 15 degrees off at 30 m scores
        // 0.5 + 0.25 = 0.75 and beats one dead ahead at 108 m, which scores 0.9.
        float score;
    };
    std::vector<Candidate> candidates;
    for (engine::GameObject* e : scene().find_with_tag("Enemy")) {
        const CharacterDamage* damage = e->get_component<CharacterDamage>();
        if (damage == nullptr || damage->dead()) continue;
        glm::vec3 to = e->transform().position() - from;
        const float distance = glm::length(to);
        to.y = 0.0f;
        // An enemy straight above or below has no flat direction to measure a yaw from, so it is
        // passed over.
        if (distance > lockRange || glm::length(to) < 1e-3f) continue;
        const float off = yaw_off(heading, to);
        if (off > lockCone) continue;
        // Nearer the middle of the aim first, then nearer.
        candidates.push_back({e, off / lockCone + distance / lockRange});
    }
    // Stable: equal scores keep the scene's order, the same with any standard library.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    // Line casts are capped: when the three best candidates are all hidden nothing is locked, even
    // if a fourth stands in plain view.
    const std::size_t checks =
        std::min(candidates.size(), static_cast<std::size_t>(kMostSightChecks));
    for (std::size_t i = 0; i < checks; ++i) {
        if (in_view(robot, *candidates[i].enemy)) return candidates[i].enemy;
    }
    return nullptr;
}

void AimTarget::update() {
    const engine::GameObject* r = robot();
    if (r == nullptr || !r->active_in_hierarchy()) return;
    rescan_ -= engine::Time::delta_time();
    engine::GameObject* current = locked_.get();
    // Being switched off or losing the "Enemy" tag, as in a plain death, forces a new choice at
    // once instead of waiting out kRescan.
    const bool lost =
        current != nullptr && (!current->active_in_hierarchy() || !current->compare_tag("Enemy"));
    if (rescan_ <= 0.0f || lost) {
        locked_ = choose_lock(*r);
        rescan_ = kRescan;
    }
    glm::vec3 at;
    if (const engine::GameObject* enemy = locked_.get()) {
        at = aim_point(*enemy);
    } else {
        glm::vec3 heading = r->transform().forward();
        heading.y = 0.0f;
        // Facing straight up or down leaves almost no flat heading; normalizing it would divide by
        // about zero, so the point then stays close above the robot.
        if (glm::length(heading) > 1e-4f) heading = glm::normalize(heading);
        at = r->transform().position() + glm::vec3(0.0f, aimHeight, 0.0f) + heading * aimDistance;
    }
    transform().set_position(at);
}

}  // namespace velmaro
