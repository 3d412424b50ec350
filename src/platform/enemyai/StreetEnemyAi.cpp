/*
 * Runs a street enemy as a state machine: it patrols corners near its post, reacts when it notices
 * the target, chases, attacks, and searches where the target was last seen before returning to its
 * beat. think updates the shared memory of the target first, then hands over to the method for the
 * current mood. Those methods may switch mood and call the next one directly, so a change takes
 * effect in the same tick. Walking moods steer to waypoint_, which route_toward picks one leg at a
 * time.
 */
#include "platform/enemyai/StreetEnemyAi.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/navigation/NavMesh.hpp"

namespace platform {

namespace {
glm::vec3 flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(flat(b - a)); }

glm::vec3 direction(const glm::vec3& from, const glm::vec3& to, const glm::vec3& fallback) {
    const glm::vec3 d = flat(to - from);
    const float len = glm::length(d);
    // Points closer than 0.1 mm give no usable direction, so the fallback avoids dividing by
    // almost zero.
    return len > 1e-4f ? d / len : fallback;
}

float degrees_between(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 fa = flat(a);
    const glm::vec3 fb = flat(b);
    const float la = glm::length(fa);
    const float lb = glm::length(fb);
    // A vector with no horizontal part counts as facing the opposite way, which keeps attack from
    // firing on a meaningless angle.
    if (la < 1e-4f || lb < 1e-4f) return 180.0f;
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    const float c = std::clamp(glm::dot(fa, fb) / (la * lb), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}
}  // namespace

std::unique_ptr<EnemyAi> make_street_enemy_ai(const EnemyAiSettings& settings,
                                              std::shared_ptr<const StreetMap> map,
                                              const glm::vec3& post) {
    return std::make_unique<StreetEnemyAi>(settings, std::move(map), post);
}

StreetEnemyAi::StreetEnemyAi(const EnemyAiSettings& settings, std::shared_ptr<const StreetMap> map,
                             const glm::vec3& post)
    : settings_(settings),
      map_(map ? std::move(map) : std::make_shared<const StreetMap>()),
      post_(post),
      waypoint_(post) {
    // A null map has been replaced by a default one by now, so map_ can be used without checks.
    // The post's corner must be known before the first waypoint is routed to it.
    post_corner_ = corner_of(post);
    corner_ = post_corner_;
    last_corner_ = post_corner_;
    waypoint_ = route_toward(post, at(post_corner_, post.y));
}

// ---- the grid -----------------------------------------------------------------------------

StreetEnemyAi::Corner StreetEnemyAi::corner_of(const glm::vec3& p) const {
    const StreetMap& m = *map_;
    if (m.block_size <= 0.0f) return {};
    auto index = [&](float v) {
        const int i = static_cast<int>(std::lround((v + m.size / 2.0f) / m.block_size));
        return std::clamp(i, 0, m.lines() - 1);
    };
    return {index(p.x), index(p.z)};
}

glm::vec3 StreetEnemyAi::at(Corner c, float y) const {
    // Without blocks there are no street lines, so each corner stands for the post itself.
    if (map_->block_size <= 0.0f) return glm::vec3(post_.x, y, post_.z);
    return {map_->line_at(c.i), y, map_->line_at(c.j)};
}

bool StreetEnemyAi::on_grid(Corner c) const {
    const int n = map_->lines();
    return c.i >= 0 && c.j >= 0 && c.i < n && c.j < n;
}

glm::vec3 StreetEnemyAi::route_toward(const glm::vec3& from, const glm::vec3& goal) const {
    // Tries the cheapest answer first: straight to the goal if the line is clear, then the
    // navigation mesh, then the street grid. The result is only the next leg, so callers must ask
    // again on arrival.
    const StreetMap& m = *map_;
    if (m.block_size <= 0.0f || m.clear_line(from, goal)) return goal;
    if (m.ground) {
        // Round the buildings the shortest way: the first bend of the mesh's route.
        for (const glm::vec3& bend : m.ground->route(from, goal)) {
            // Bends within kArrive are skipped, since the walker would count as already there and
            // stand still. If none is farther away, the grid takes over.
            if (flat_distance(from, bend) > kArrive) return glm::vec3(bend.x, from.y, bend.z);
        }
    }
    const float y = from.y;
    const Corner here = corner_of(from);
    const Corner there = corner_of(goal);
    // Blocks still to go from a corner, then the walk to it: the same measure at a corner and
    // between two, so the choice never flips back and forth.
    auto cost = [&](Corner c) {
        const auto blocks = static_cast<float>(std::abs(c.i - there.i) + std::abs(c.j - there.j));
        return blocks * m.block_size + flat_distance(from, at(c, y));
    };
    const float half = m.street_width / 2.0f;
    const glm::vec3 crossing = at(here, y);
    if (std::abs(from.x - crossing.x) <= half && std::abs(from.z - crossing.z) <= half) {
        // In a crossing: one block along the axis with more left to cover.
        const int di = there.i - here.i;
        const int dj = there.j - here.j;
        if (di == 0 && dj == 0) return at(here, y);
        Corner next = here;
        // The longer axis goes first and ties go to i: di = 3, dj = -2 moves to i + 1. The
        // distance left shrinks with each crossing.
        if (std::abs(di) >= std::abs(dj)) {
            next.i += di > 0 ? 1 : -1;
        } else {
            next.j += dj > 0 ? 1 : -1;
        }
        return at(next, y);
    }
    const float origin = -m.size / 2.0f;
    // The line at or before v, unlike corner_of, which takes the nearest: v = 30 on the same 200 m
    // map gives 2, not 3.
    const auto below = [&](float v) {
        return std::clamp(static_cast<int>(std::floor((v - origin) / m.block_size)), 0,
                          m.lines() - 1);
    };
    std::vector<Corner> options;
    if (std::abs(from.z - m.line_at(here.j)) <= half) {
        // On a street running along x: its two ends.
        const int i = below(from.x);
        // The min keeps the far end on the grid; on the last line both options are the same
        // corner.
        options = {{i, here.j}, {std::min(i + 1, m.lines() - 1), here.j}};
    } else if (std::abs(from.x - m.line_at(here.i)) <= half) {
        const int j = below(from.z);
        options = {{here.i, j}, {here.i, std::min(j + 1, m.lines() - 1)}};
    } else {
        // Open ground: a corner of the block it stands in that it can walk to.
        const int i = below(from.x);
        const int j = below(from.z);
        for (Corner c : std::array<Corner, 4>{{{i, j}, {i + 1, j}, {i, j + 1}, {i + 1, j + 1}}}) {
            // i + 1 or j + 1 can lie past the last line, so on_grid must be tested before the
            // corner is used.
            if (on_grid(c) && m.clear_line(from, at(c, y))) options.push_back(c);
        }
        if (options.empty()) return goal;
    }
    const auto best = std::min_element(options.begin(), options.end(),
                                       [&](Corner a, Corner b) { return cost(a) < cost(b); });
    return at(*best, y);
}

// ---- moods --------------------------------------------------------------------------------

void StreetEnemyAi::enter(EnemyMood mood) {
    mood_ = mood;
    in_mood_ = 0.0f;
    // Zero makes chase and search plan a fresh route on their first tick instead of following the
    // previous mood's waypoint.
    replan_ = 0.0f;
}

bool StreetEnemyAi::notices(const EnemySenses& s) const {
    if (!s.has_target) return false;
    // Being attacked counts at any distance and without sight of the target.
    if (s.attacked) return true;
    return s.target_visible && flat_distance(s.position, s.target) <= settings_.sight_range;
}

EnemyOrders StreetEnemyAi::think(const EnemySenses& s) {
    in_mood_ += s.delta_time;
    // This runs before the mood switch because the handlers read last_seen_ and unseen_ for this
    // tick.
    if (s.has_target && s.target_visible) {
        last_seen_ = s.target;
        unseen_ = 0.0f;
    } else {
        unseen_ += s.delta_time;
    }
    // An attack gives away the target's position even when it is out of sight.
    if (s.has_target && s.attacked && !s.target_visible) last_seen_ = s.target;

    switch (mood_) {
        case EnemyMood::Idle:
        case EnemyMood::Patrol:
        case EnemyMood::Search:
            if (notices(s)) {
                enter(EnemyMood::Alerted);
                return alerted(s);
            }
            return mood_ == EnemyMood::Search ? search(s) : patrol(s);
        case EnemyMood::Alerted:
            return alerted(s);
        case EnemyMood::Chase:
            return chase(s);
        case EnemyMood::Attack:
            return attack(s);
    }
    return stand(s.forward);
}

EnemyOrders StreetEnemyAi::walk(const EnemySenses& s, const glm::vec3& to, float speed) const {
    EnemyOrders o;
    const glm::vec3 dir = direction(s.position, to, s.forward);
    const float distance = flat_distance(s.position, to);
    // Never overshoot the waypoint in one frame.
    const float step = s.delta_time > 0.0f ? std::min(speed, distance / s.delta_time) : speed;
    o.move = dir * step;
    o.face = dir;
    return o;
}

EnemyOrders StreetEnemyAi::stand(const glm::vec3& face) const {
    EnemyOrders o;
    o.face = flat(face);
    o.mood = mood_;
    return o;
}

void StreetEnemyAi::next_beat_corner() {
    const std::array<Corner, 4> around{{{corner_.i + 1, corner_.j},
                                        {corner_.i - 1, corner_.j},
                                        {corner_.i, corner_.j + 1},
                                        {corner_.i, corner_.j - 1}}};
    std::vector<Corner> options;
    for (Corner c : around) {
        // Keeps the beat in a square round the post: with patrol_blocks 1, at most the 3 by 3
        // corners centred on it.
        const bool near_post = std::abs(c.i - post_corner_.i) <= settings_.patrol_blocks &&
                               std::abs(c.j - post_corner_.j) <= settings_.patrol_blocks;
        if (on_grid(c) && near_post) options.push_back(c);
    }
    // Turning back only at a dead end keeps the beat moving round the block.
    if (options.size() > 1) std::erase(options, last_corner_);
    // With nowhere to go, the corner stays as it is and the enemy remains on it.
    if (options.empty()) return;
    last_corner_ = corner_;
    corner_ = options[static_cast<std::size_t>(
        engine::Random::range(0, static_cast<int>(options.size())))];
}

EnemyOrders StreetEnemyAi::patrol(const EnemySenses& s) {
    if (mood_ == EnemyMood::Idle) {
        // Once the pause is over, control falls through and walking starts in this same tick.
        if (in_mood_ < idle_for_) return stand(s.forward);
        next_beat_corner();
        waypoint_ = at(corner_, s.position.y);
        enter(EnemyMood::Patrol);
    }
    if (flat_distance(s.position, waypoint_) <= kArrive) {
        const glm::vec3 corner = at(corner_, s.position.y);
        // Reaching the waypoint may only mean the end of one leg, so the corner itself is checked
        // before a new one is drawn. At the corner it pauses or walks on with even chances.
        if (flat_distance(s.position, corner) > kArrive) {
            // Still on the way to the beat's corner.
            waypoint_ = route_toward(s.position, corner);
        } else if (engine::Random::value() < 0.5f) {
            idle_for_ = engine::Random::range(0.5f, std::max(0.5f, settings_.patrol_stop));
            enter(EnemyMood::Idle);
            return stand(s.forward);
        } else {
            next_beat_corner();
            waypoint_ = at(corner_, s.position.y);
        }
    }
    EnemyOrders o = walk(s, waypoint_, settings_.walk_speed);
    o.mood = EnemyMood::Patrol;
    return o;
}

EnemyOrders StreetEnemyAi::alerted(const EnemySenses& s) {
    const glm::vec3 face = direction(s.position, last_seen_, s.forward);
    // Stands facing the last known position until the reaction time has passed; enter set the
    // clock to zero when the target was noticed.
    if (in_mood_ < settings_.reaction_time) return stand(face);
    const bool in_range =
        s.target_visible && flat_distance(s.position, s.target) <= settings_.attack_range;
    enter(in_range ? EnemyMood::Attack : EnemyMood::Chase);
    return in_range ? attack(s) : chase(s);
}

EnemyOrders StreetEnemyAi::chase(const EnemySenses& s) {
    // Attack is checked before giving up, so a visible target in range always wins.
    if (s.target_visible && flat_distance(s.position, s.target) <= settings_.attack_range) {
        enter(EnemyMood::Attack);
        return attack(s);
    }
    if (unseen_ > settings_.give_up_after) {
        enter(EnemyMood::Search);
        return search(s);
    }
    replan_ -= s.delta_time;
    // Replans on a timer because the target moves, and on arrival because the waypoint is just one
    // leg. Height is taken from the enemy, so routes stay on its level.
    if (replan_ <= 0.0f || flat_distance(s.position, waypoint_) <= kArrive) {
        waypoint_ = route_toward(s.position, glm::vec3(last_seen_.x, s.position.y, last_seen_.z));
        replan_ = kReplan;
    }
    // Out of sight and near where the target was last seen, there is nothing left to run to.
    if (!s.target_visible && flat_distance(s.position, last_seen_) <= kArrive * 2.0f) {
        enter(EnemyMood::Search);
        return search(s);
    }
    EnemyOrders o = walk(s, waypoint_, settings_.run_speed);
    o.mood = EnemyMood::Chase;
    return o;
}

EnemyOrders StreetEnemyAi::attack(const EnemySenses& s) {
    const glm::vec3 aim = s.target_visible ? s.target : last_seen_;
    const float distance = flat_distance(s.position, aim);
    // Brief losses of sight are tolerated: until lose_after it keeps facing the last seen
    // position, but does not fire.
    if (!s.target_visible && unseen_ > settings_.lose_after) {
        enter(EnemyMood::Chase);
        return chase(s);
    }
    // kChaseAgain must not be below 1: a visible target between the two distances would make
    // attack and chase call each other without end. Above 1 it also stops flipping at the edge of
    // the range.
    if (distance > settings_.attack_range * kChaseAgain) {
        enter(EnemyMood::Chase);
        return chase(s);
    }
    const glm::vec3 face = direction(s.position, aim, s.forward);
    EnemyOrders o = stand(face);
    o.mood = EnemyMood::Attack;
    // Compares where the enemy faces now with where it should face, so it turns first and fires
    // once within tolerance.
    o.fire = s.target_visible && degrees_between(s.forward, face) <= settings_.aim_tolerance;

    glm::vec3 step(0.0f);
    if (distance < settings_.keep_away) {
        step = -face * settings_.walk_speed;
    } else {
        strafe_for_ -= s.delta_time;
        if (strafe_for_ <= 0.0f) {
            // Draws -1, 0 or 1: one side, standing still, or the other. The choice holds for 1.5
            // to 3 seconds.
            strafe_ = static_cast<float>(engine::Random::range(-1, 2));
            strafe_for_ = engine::Random::range(1.5f, 3.0f);
        }
        // The facing turned a quarter circle: face (0, 0, 1) gives (1, 0, 0). The target stays
        // roughly as far away while strafing.
        step = glm::vec3(face.z, 0.0f, -face.x) * (strafe_ * settings_.walk_speed * 0.6f);
    }
    // Looks at least 0.25 s ahead, as a single short tick would notice a wall too late. At 2 m/s
    // that checks 0.5 m away.
    const glm::vec3 next = s.position + step * std::max(s.delta_time, 0.25f);
    if (glm::length(step) > 0.0f && map_->can_walk(next.x, next.z)) {
        o.move = step;
    } else {
        // Cancels the sidestep until the timer draws a new one, rather than pushing at the
        // obstacle.
        strafe_ = 0.0f;
    }
    return o;
}

EnemyOrders StreetEnemyAi::search(const EnemySenses& s) {
    const glm::vec3 spot(last_seen_.x, s.position.y, last_seen_.z);
    // The time limit ends the walk even if the spot cannot be reached; the look round then happens
    // wherever it stands.
    if (flat_distance(s.position, spot) > kArrive * 2.0f && in_mood_ < settings_.give_up_after) {
        looked_ = 0.0f;
        replan_ -= s.delta_time;
        if (replan_ <= 0.0f || flat_distance(s.position, waypoint_) <= kArrive) {
            waypoint_ = route_toward(s.position, spot);
            replan_ = kReplan;
        }
        EnemyOrders o = walk(s, waypoint_, settings_.walk_speed);
        o.mood = EnemyMood::Search;
        return o;
    }
    looked_ += s.delta_time;
    if (looked_ < kLookAround) {
        // Turns about slowly while it looks.
        const float a = looked_ * 1.2f;
        EnemyOrders o = stand(glm::vec3(std::sin(a), 0.0f, std::cos(a)));
        o.mood = EnemyMood::Search;
        return o;
    }
    // Back to the beat round its post.
    last_corner_ = corner_of(s.position);
    // The beat restarts from the post's corner. Corner and waypoint are both set before patrol
    // runs, because it walks to the waypoint in this same tick.
    corner_ = post_corner_;
    waypoint_ = route_toward(s.position, at(post_corner_, s.position.y));
    enter(EnemyMood::Patrol);
    return patrol(s);
}

}  // namespace platform
