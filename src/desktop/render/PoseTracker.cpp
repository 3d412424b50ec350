/*
 * Turns a renderer's movement, clip and controller flags into a PoseInput. Each input_for call
 * compares place and heading with those kept from the last call and smooths the differences into
 * speeds and blends. Call it once per renderer and frame, since a second call would see no
 * movement and drag the speeds down. Call end_frame after them, because it forgets renderers not
 * asked about in that frame.
 */
#include "desktop/render/PoseTracker.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <numbers>
#include <string>

#include "engine/animation/AnimationController.hpp"
#include "engine/animation/AnimationPlayer.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "missions/PassengerSeat.hpp"

namespace velmaro::desktop {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Tries the object itself, then its parents up to the root, so the closest component wins; null
// when there is none.
template <typename T>
T* nearest(const engine::GameObject& o) {
    for (const engine::GameObject* g = &o; g != nullptr; g = g->parent()) {
        if (T* t = g->get_component<T>()) return t;
    }
    return nullptr;
}

bool flag(const engine::AnimationController& c, const char* name) {
    return c.has_parameter(name) && c.get_bool(name);
}

// At 1/60 s this covers a tenth of the gap. The cap makes a frame longer than 1/6 s land on the
// target instead of overshooting.
float ease(float value, float target, float seconds) {
    return value + (target - value) * std::min(1.0f, seconds * 6.0f);
}

// Radians turned about the up axis from one heading to the next, positive to the right (the
// model's right is -x as it faces +z).
float right_turn(glm::vec3 from, glm::vec3 to) {
    const glm::vec2 a(from.x, from.z), b(to.x, to.z);
    // A heading straight up or down has no ground direction, so it counts as no turn.
    if (glm::length(a) < 1e-4f || glm::length(b) < 1e-4f) return 0.0f;
    // From (0, 0, 1) to (-1, 0, 0), a is (0, 1) and b is (-1, 0): atan2(-1, 0) is -pi/2, negated
    // to a right turn of +pi/2.
    return -std::atan2(a.y * b.x - a.x * b.y, glm::dot(a, b));
}

}  // namespace

PoseInput PoseTracker::input_for(engine::MeshRenderer& renderer, const Model& model,
                                 float seconds) {
    const float dt = std::max(0.0f, seconds);
    auto [it, fresh] = states_.try_emplace(&renderer);
    State& s = it->second;
    // Same address, another renderer: the old one died and this one took its place.
    if (!fresh && s.renderer.get() != &renderer) {
        s = State{};
        fresh = true;
    }
    const glm::vec3 position = renderer.transform().position();
    const glm::vec3 forward = renderer.transform().forward();
    if (fresh) {
        // Starting from the present place makes the first movement zero, so a new renderer shows
        // no burst of speed.
        s.renderer = engine::Ref<engine::MeshRenderer>(renderer);
        s.last_position = position;
        s.last_forward = forward;
    }
    s.seen = frame_;

    const glm::vec3 moved = position - s.last_position;
    s.last_position = position;
    const float turned = right_turn(s.last_forward, forward);
    s.last_forward = forward;
    // A jump this long is not motion: the speeds drop to zero while walk phase and wheel angle
    // stay put.
    if (glm::length(moved) > kTeleportMetres) {
        s.speed = 0.0f;
        s.turn_rate = 0.0f;
        s.climb = 0.0f;
    } else if (dt > 0.0f) {
        const float ground = glm::length(glm::vec2(moved.x, moved.z)) / dt;
        const float follow = std::min(1.0f, dt * 10.0f);
        s.speed += (ground - s.speed) * follow;
        s.turn_rate += (turned / dt - s.turn_rate) * follow;
        s.climb += (moved.y / dt - s.climb) * follow;
        const float stride = 0.25f * model.stride_speed + 0.6f;  // metres per full step cycle
        s.walk_phase =
            std::fmod(s.walk_phase + 2.0f * std::numbers::pi_v<float> *
                                         glm::length(glm::vec2(moved.x, moved.z)) / stride,
                      2.0f * std::numbers::pi_v<float>);
        // Signed, so reversing rolls the wheels backwards and the angle may be negative.
        const float along = glm::dot(moved, renderer.transform().forward());
        s.wheel_angle = std::fmod(s.wheel_angle + along / std::max(model.wheel_radius, 0.05f),
                                  2.0f * std::numbers::pi_v<float>);
    }

    PoseInput in;
    in.time = static_cast<float>(engine::Time::time());
    in.move_speed = s.speed;
    in.walk_phase = s.walk_phase;
    in.wheel_angle = s.wheel_angle;
    in.turn_rate = s.turn_rate;
    in.climb = s.climb;
    in.model = model.name;
    // The carrier's up: a person in someone's hands turns with them.
    in.up = glm::inverse(renderer.transform().local_rotation()) * glm::vec3(0.0f, 1.0f, 0.0f);

    const engine::GameObject& object = renderer.game_object();
    if (const auto* player = nearest<engine::AnimationPlayer>(object)) {
        in.clip = lower(player->current_clip());
        in.clip_time = player->normalized_time();
        in.clip_playing = player->is_playing();
    }
    float carry = 0.0f, fly = 0.0f, airborne = 0.0f, knocked = 0.0f;
    // Both names contain "fly", so without this the morph clips would count as flight below.
    const bool morph_clip = in.clip.find("startfly") != std::string::npos ||
                            in.clip.find("endfly") != std::string::npos;
    if (in.clip.find("carry") != std::string::npos) carry = 1.0f;
    if (!morph_clip && in.clip.find("fly") != std::string::npos) fly = 1.0f;
    if (const auto* controller = nearest<engine::AnimationController>(object);
        controller && controller->enabled()) {
        const std::string set = lower(controller->animation_set());
        if (set.find("personinhand") != std::string::npos || set.find("carry") != std::string::npos)
            carry = 1.0f;
        if (flag(*controller, "PickUp") || flag(*controller, "isPersonInHand") ||
            flag(*controller, "Carrying"))
            carry = 1.0f;
        if (set.find("fly") != std::string::npos) fly = 1.0f;
        // A controller without the parameter counts as grounded, or it would look airborne all the
        // time.
        const bool grounded =
            !controller->has_parameter("Grounded") || controller->get_bool("Grounded");
        if ((!grounded || flag(*controller, "Jump")) && fly == 0.0f) airborne = 1.0f;
        // Only a target: the value climbs by 2.5 a second, full after 0.4 s, and drops to zero at
        // once when the flag clears.
        if (flag(*controller, "Stumble")) knocked = 1.0f;
    }
    // A fresh state takes the targets directly, so something first seen flying does not blend in
    // from standing.
    s.carry = fresh ? carry : ease(s.carry, carry, dt);
    s.fly = fresh ? fly : ease(s.fly, fly, dt);
    s.airborne = fresh ? airborne : ease(s.airborne, airborne, dt);
    in.carry = s.carry;
    in.fly = s.fly;
    in.airborne = s.airborne;
    // A knock falls fast, not eased in over the blend.
    s.knocked = knocked > s.knocked ? std::min(knocked, s.knocked + dt * 2.5f) : knocked;
    in.knocked = s.knocked;
    in.seated = object.get_component<PassengerSeat>() != nullptr;
    return in;
}

void PoseTracker::end_frame() {
    // Must run before the counter moves on, or every entry would look unseen. A renderer that
    // misses a frame starts fresh next time.
    std::erase_if(states_, [this](const auto& entry) {
        return entry.second.seen != frame_ || !entry.second.renderer.alive();
    });
    ++frame_;
}

}  // namespace velmaro::desktop
