/*
 * Each frame an enemy's senses go to its mind, and move, animate and the gun carry out the orders
 * that come back. Enabled enemies share one crowd, a list for calls for help and a grid for
 * spacing, and one cached player target. An enemy joins the crowd in on_enable and leaves it in
 * on_disable, and update does nothing until start has made the mind. Whoever moves the body must
 * also call stand_at, since neighbours and the grid go by position_, not by the transform.
 */
#include "combat/EnemyController.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <utility>

#include "combat/CrowdGrid.hpp"
#include "combat/NPCAttack.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "gameplay/HeroControllerExtension.hpp"

namespace velmaro {

namespace {
// Enemies that are up and about, for keeping out of each other's way: all of them in the
// order they came out, and the same filed by where they stand.
struct Crowd {
    std::vector<engine::Ref<EnemyController>> live;
    CrowdGrid grid;
    // Counts joins and never goes down, so an enemy enabled again ranks behind the others, just as
    // push_back puts it last in live.
    std::uint64_t joined = 0;
};
Crowd& the_crowd() {
    static Crowd crowd;
    return crowd;
}
std::vector<engine::Ref<EnemyController>>& crowd() { return the_crowd().live; }

// One answer for one scene and one frame; a call with another scene or in a later frame replaces
// it.
struct TargetCache {
    const engine::Scene* scene = nullptr;
    std::int64_t frame = -1;
    engine::Ref<engine::GameObject> target;
};
TargetCache& target_cache() {
    static TargetCache cache;
    return cache;
}

// Climbs from the object to its topmost parent; the root itself counts as within.
bool within(const engine::GameObject& object, const engine::GameObject& root) {
    for (const engine::GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (o == &root) return true;
    }
    return false;
}
}  // namespace

engine::GameObject* EnemyController::player_target(engine::Scene& scene) {
    TargetCache& cache = target_cache();
    const std::int64_t frame = engine::Time::frame_count();
    // The alive check makes a target destroyed during the frame be searched for again instead of
    // handed out.
    if (cache.scene == &scene && cache.frame == frame && cache.target.alive()) {
        return cache.target.get();
    }
    engine::GameObject* vehicle = nullptr;
    engine::GameObject* robot = nullptr;
    // The robot wins wherever it stands in the list, while among vehicles the first is kept: car,
    // truck, robot gives the robot; car, truck gives the car.
    for (engine::GameObject* o : scene.find_with_tag("Player")) {
        if (o->get_component<HeroControllerExtension>() != nullptr) {
            robot = o;
            break;
        }
        if (vehicle == nullptr) vehicle = o;
    }
    engine::GameObject* found = robot != nullptr ? robot : vehicle;
    cache = {&scene, frame, engine::Ref<engine::GameObject>(found)};
    return found;
}

platform::EnemyMood EnemyController::mood() const {
    return mind_ ? mind_->mood() : platform::EnemyMood::Idle;
}

void EnemyController::on_enable() {
    Crowd& c = the_crowd();
    c.live.push_back(engine::Ref<EnemyController>(*this));
    // If start has yet to run, position_ is still zero and the enemy is filed at the origin; the
    // stand_at in start then moves it to its real place.
    crowd_cell_ = c.grid.join(*this, c.joined++, position_);
    in_crowd_ = true;
}

void EnemyController::on_disable() {
    Crowd& c = the_crowd();
    // References to enemies already gone are swept out along with this one.
    std::erase_if(c.live, [this](const engine::Ref<EnemyController>& r) {
        return !r.alive() || r.get() == this;
    });
    if (in_crowd_) c.grid.leave(*this, crowd_cell_);
    in_crowd_ = false;
}

// Outside the crowd just the position is kept, and the next on_enable files the enemy there. The
// cell that move returns must be stored, as the next move or leave is given it.
void EnemyController::stand_at(const glm::vec3& p) {
    position_ = p;
    if (in_crowd_) crowd_cell_ = the_crowd().grid.move(*this, crowd_cell_, p);
}

float EnemyController::surface_height() const { return groundHeight + hoverHeight; }

void EnemyController::start() {
    transform().set_local_scale(bodyScale);
    glm::vec3 post = transform().position();
    // The post lies at surface height even when the enemy starts in the air, so the mind guards a
    // place the body can reach.
    post.y = surface_height();
    mind_ = platform::make_street_enemy_ai(settings, streets, post);
    // Spread the sight checks of a crowd over the frames.
    sightTimer_ = engine::Random::range(0.0f, kSightInterval);
    bob_ = engine::Random::range(0.0f, 6.2831853f);
    stand_at(transform().position());
    // Within 5 cm of the surface counts as landed. One placed lower does too, and its first move
    // lifts it to the right height.
    landed_ = position_.y <= surface_height() + 0.05f;
}

// The enemy stays in the crowd until it is disabled, so crowd_push and call_for_help have to skip
// stopped ones themselves.
void EnemyController::Stop() {
    stopped_ = true;
    if (engine::AnimationController* a = animator.get()) a->set_bool(flags(*a).walk, false);
}

// The line is clear if it strikes nothing or strikes the target or one of its children; a hit that
// yields no object counts as blocked.
bool EnemyController::can_see(const engine::GameObject& target) {
    const glm::vec3 eye = transform().position() + glm::vec3(0.0f, eyeHeight, 0.0f);
    const glm::vec3 aim = target.transform().position() + glm::vec3(0.0f, kAimHeight, 0.0f);
    auto hit = engine::PhysicsWorld::of(scene()).linecast(eye, aim);
    if (!hit) return true;
    engine::GameObject* struck = NPCAttack::struck_object(*hit);
    return struck != nullptr && within(*struck, target);
}

glm::vec3 EnemyController::crowd_push() const {
    glm::vec3 push(0.0f);
    const glm::vec3 here = position_;
    // Only those in the cells around can be within reach; they come in the crowd's order.
    static_assert(kPersonalSpace < CrowdGrid::kCellSize);
    for (const EnemyController* other : the_crowd().grid.near(here)) {
        if (other == this || other->stopped_) continue;
        glm::vec3 away = here - other->position_;
        away.y = 0.0f;
        const float d = glm::length(away);
        // Two enemies on the same spot have no direction to part in, and dividing by d would break
        // the sum. Beyond that the push fades evenly with distance: 1.1 m apart gives 0.5, 2.2 m
        // gives nothing.
        if (d < 1e-3f || d >= kPersonalSpace) continue;
        push += away / d * (1.0f - d / kPersonalSpace);
    }
    return push;
}

void EnemyController::update() {
    if (stopped_ || !mind_) return;
    const float dt = engine::Time::delta_time();
    engine::Transform& t = transform();
    if (!landed_) {
        // Dropped in from above: fall to the street first.
        fallSpeed_ += kFallAcceleration * dt;
        glm::vec3 p = t.position();
        // The clamp keeps a long frame from carrying the enemy through the street. A hit taken
        // while falling is not lost, as attacked_ stays set until the first think.
        p.y = std::max(surface_height(), p.y - fallSpeed_ * dt);
        t.set_position(p);
        stand_at(p);
        landed_ = p.y <= surface_height() + 0.05f;
        return;
    }
    engine::GameObject* target = player_target(scene());
    // The timer also runs down without a target, so a player who turns up later is usually checked
    // at once. Between checks visible_ keeps the last answer.
    sightTimer_ -= dt;
    if (target == nullptr) {
        visible_ = false;
    } else if (sightTimer_ <= 0.0f) {
        visible_ = can_see(*target);
        sightTimer_ = kSightInterval;
    }
    platform::EnemySenses senses;
    senses.position = t.position();
    senses.forward = t.forward();
    senses.delta_time = dt;
    senses.has_target = target != nullptr;
    if (target != nullptr) senses.target = target->transform().position();
    senses.target_visible = visible_;
    // Read and cleared in one step, so a hit is reported to a single think; an Alert that comes
    // later in the frame waits for the next one.
    senses.attacked = std::exchange(attacked_, false);
    const platform::EnemyMood before = mind_->mood();
    const platform::EnemyOrders orders = mind_->think(senses);
    // Just the change into Alerted calls out, not every frame spent in that mood, which is why the
    // mood is read before think.
    if (orders.mood == platform::EnemyMood::Alerted && before != platform::EnemyMood::Alerted) {
        call_for_help();
    }
    move(orders, dt);
    animate(orders);
    NPCAttack* gun = attack.get();
    if (orders.fire && target != nullptr && gun != nullptr && gun->is_active_and_enabled() &&
        gun->ready()) {
        gun->Fire(target->transform().position() + glm::vec3(0.0f, kAimHeight, 0.0f));
    }
}

// The ones close by join the fight: a gang that notices the robot turns on it together.
void EnemyController::call_for_help() const {
    for (const auto& ref : crowd()) {
        EnemyController* other = ref.get();
        if (other == nullptr || other == this || other->stopped_) continue;
        // Height counts in this distance, so a flyer overhead is further off than its place on the
        // map. Alert merely sets a flag, so the list does not change during the walk.
        if (glm::distance(other->position_, position_) <= kCallRange) other->Alert();
    }
}

void EnemyController::move(const platform::EnemyOrders& orders, float dt) {
    engine::Transform& t = transform();
    glm::vec3 p = t.position();
    // The heading does not change with the step, and read before it costs no second look
    // up the tree.
    const glm::vec3 f = t.forward();
    // The push is in units of walking speed: 0.5 at a walk speed of 2 adds 1 metre per second. It
    // acts even when the orders say stand still, so a packed group spreads out.
    const glm::vec3 velocity = orders.move + crowd_push() * settings.walk_speed;
    const platform::StreetMap* map = streets.get();
    auto walkable = [&](float x, float z) { return map == nullptr || map->can_walk(x, z); };
    glm::vec3 next = p + velocity * dt;
    if (!walkable(next.x, next.z)) {
        // Slide along the kerb rather than into the wall.
        if (walkable(next.x, p.z)) {
            next.z = p.z;
        } else if (walkable(p.x, next.z)) {
            next.x = p.x;
        } else {
            next = p;
        }
    }
    // The height is set afresh from the surface each frame, not added to, so neither the bob nor a
    // vertical part of the velocity can build up.
    if (hoverHeight > 0.0f) {
        bob_ += dt * 1.7f;
        next.y = surface_height() + std::sin(bob_) * 0.35f;
    } else {
        next.y = surface_height();
    }
    t.set_position(next);
    stand_at(next);

    glm::vec3 face = orders.face;
    face.y = 0.0f;
    // Without a level direction atan2 has nothing to go by, so the enemy keeps its present turn.
    if (glm::length(face) < 1e-4f) return;
    const float want = std::atan2(face.x, face.z);
    const float have = std::atan2(f.x, f.z);
    // The remainder picks the short way round: from -170 to 170 degrees the plain difference is
    // 340, which becomes -20. At 300 degrees per second a frame of 0.02 s then turns at most 6 of
    // them.
    float turn = std::remainder(want - have, 6.2831853f);
    const float most = glm::radians(kTurnRate) * dt;
    turn = std::clamp(turn, -most, most);
    t.set_rotation(glm::angleAxis(have + turn, glm::vec3(0.0f, 1.0f, 0.0f)));
}

void EnemyController::animate(const platform::EnemyOrders& orders) {
    engine::AnimationController* a = animator.get();
    if (a == nullptr) return;
    using Mood = platform::EnemyMood;
    // Goes by the ordered move, so an enemy held at a kerb still walks on the spot and one merely
    // pushed by the crowd stays idle.
    const bool moving = glm::length(orders.move) > 0.05f;
    const Flags& f = flags(*a);
    a->set_bool(f.attacking, orders.mood == Mood::Attack);
    a->set_bool(f.run, orders.mood == Mood::Chase && moving);
    a->set_bool(f.walk, orders.mood != Mood::Chase && moving);
    a->set_bool(f.idle, !moving);
}

const EnemyController::Flags& EnemyController::flags(engine::AnimationController& a) {
    // A replaced animator no longer matches, and its flags are looked up anew.
    if (flags_.of.get() != &a) {
        flags_ = {engine::Ref<engine::AnimationController>(a), a.bool_flag("Attacking"), a.bool_flag("Run"), a.bool_flag("Walk"),
                  a.bool_flag("Idle")};
    }
    return flags_;
}

}  // namespace velmaro
