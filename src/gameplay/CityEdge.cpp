#include "gameplay/CityEdge.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.hpp"
#include "engine/physics/RigidBody.hpp"
#include "gameplay/FlightSystem.hpp"
#include "platform/CarPhysics.hpp"
#include "platform/Services.hpp"

namespace velmaro {

namespace {

// Takes the part of `v` along `outward` (a unit axis or a corner's sum of them) that points out
// of the city and sends `bounce` of it back in.
glm::vec3 reflect_out(const glm::vec3& v, const glm::vec3& outward, float bounce) {
    glm::vec3 out = v;
    for (int axis : {0, 2}) {
        if (outward[axis] != 0.0f && out[axis] * outward[axis] > 0.0f) out[axis] *= -bounce;
    }
    return out;
}

float yaw_of(const glm::vec3& direction) {
    return glm::degrees(std::atan2(direction.x, direction.z));
}

}  // namespace

bool CityEdge::inside(const glm::vec3& p) const {
    return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ;
}

// Each physics step, before the bodies move: a form is never more than a step beyond the wall.
void CityEdge::fixed_update() {
    for (const engine::Ref<engine::GameObject>& ref : forms) {
        engine::GameObject* form = ref.get();
        if (form == nullptr || !form->active_in_hierarchy()) continue;
        put_back_on_ground(*form);
        const glm::vec3 outward = hold(*form);
        if (outward == glm::vec3(0.0f)) continue;
        turn_back(*form, outward);
        warn();
    }
}

glm::vec3 CityEdge::hold(engine::GameObject& form) {
    glm::vec3 p = form.transform().position();
    glm::vec3 outward(0.0f);
    const auto clamp_axis = [&](int axis, float least, float most) {
        if (p[axis] < least) {
            p[axis] = least;
            outward[axis] = -1.0f;
        } else if (p[axis] > most) {
            p[axis] = most;
            outward[axis] = 1.0f;
        }
    };
    clamp_axis(0, minX, maxX);
    clamp_axis(2, minZ, maxZ);
    if (outward != glm::vec3(0.0f)) form.transform().set_position(p);
    return outward;
}

void CityEdge::put_back_on_ground(engine::GameObject& form) {
    glm::vec3 p = form.transform().position();
    if (p.y >= groundHeight - kBelowGround) return;
    p.y = groundHeight + kPutBackLift;
    form.transform().set_position(p);
    if (auto* body = form.get_component<engine::RigidBody>()) {
        glm::vec3 v = body->velocity();
        v.y = std::max(v.y, 0.0f);
        body->set_velocity(v);
    }
}

// The wall takes the speed into it; what is driven or flown swings round to face the city,
// mirrored off the wall the way it came.
void CityEdge::turn_back(engine::GameObject& form, const glm::vec3& outward) {
    auto* body = form.get_component<engine::RigidBody>();
    if (body != nullptr) body->set_velocity(reflect_out(body->velocity(), outward, kBounce));
    const glm::vec3 ahead = form.transform().forward();
    const glm::vec3 back = reflect_out(ahead, outward, 1.0f);
    if (back == ahead) return;
    if (auto* flight = form.get_component<FlightSystem>()) {
        flight->set_heading(yaw_of(back));
    } else if (form.get_component<platform::CarPhysics>() != nullptr) {
        const glm::quat turn =
            glm::angleAxis(glm::radians(yaw_of(back) - yaw_of(ahead)), glm::vec3(0.0f, 1.0f, 0.0f));
        form.transform().set_rotation(turn * form.transform().rotation());
        if (body != nullptr) body->set_angular_velocity(glm::vec3(0.0f));
    }
}

void CityEdge::warn() {
    const double now = engine::Time::unscaled_time();
    if (now - last_warning_ < kWarningGap) return;
    last_warning_ = now;
    ++warnings_;
    platform::Services::device().showToast(kWarning);
}

}  // namespace velmaro
