#include "platform/pathmover/SplinePathMover.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <stdexcept>

#include "engine/GameObject.hpp"
#include "engine/Time.hpp"
#include "engine/Transform.hpp"

namespace platform {

void SplinePathMover::set_route(std::vector<glm::vec3> points, bool closed) {
    if (points.size() < 2) throw std::invalid_argument("SplinePathMover: a route needs two points");
    points_ = std::move(points);
    closed_ = closed;
    sample_curve();
    distance_ = wrap(distance_);
}

// Uniform Catmull-Rom between points[segment] and the next, with the neighbours clamped at
// the ends of an open route and wrapped on a closed one.
glm::vec3 SplinePathMover::curve(std::size_t segment, float t) const {
    const auto n = static_cast<std::ptrdiff_t>(points_.size());
    auto at = [&](std::ptrdiff_t i) -> const glm::vec3& {
        if (closed_) return points_[static_cast<std::size_t>(((i % n) + n) % n)];
        return points_[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, n - 1))];
    };
    const auto i = static_cast<std::ptrdiff_t>(segment);
    const glm::vec3& p0 = at(i - 1);
    const glm::vec3& p1 = at(i);
    const glm::vec3& p2 = at(i + 1);
    const glm::vec3& p3 = at(i + 2);
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

void SplinePathMover::sample_curve() {
    samples_.clear();
    lengths_.clear();
    const std::size_t segments = closed_ ? points_.size() : points_.size() - 1;
    samples_.push_back(points_.front());
    lengths_.push_back(0.0f);
    for (std::size_t s = 0; s < segments; ++s) {
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            glm::vec3 p = curve(s, static_cast<float>(k) / kSamplesPerSegment);
            lengths_.push_back(lengths_.back() + glm::distance(samples_.back(), p));
            samples_.push_back(p);
        }
    }
}

float SplinePathMover::wrap(float distance) const {
    const float total = length();
    if (total <= 0.0f) return 0.0f;
    if (closed_) {
        float d = std::fmod(distance, total);
        return d < 0.0f ? d + total : d;
    }
    return std::clamp(distance, 0.0f, total);
}

glm::vec3 SplinePathMover::point_at(float distance) const {
    if (samples_.empty()) return transform().position();
    const float d = wrap(distance);
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
    if (it == lengths_.end()) return samples_.back();
    const auto i = static_cast<std::size_t>(it - lengths_.begin());
    const float span = lengths_[i] - lengths_[i - 1];
    const float t = span > 0.0f ? (d - lengths_[i - 1]) / span : 0.0f;
    return samples_[i - 1] + (samples_[i] - samples_[i - 1]) * t;
}

glm::vec3 SplinePathMover::direction_at(float distance) const {
    constexpr float kLook = 0.5f;  // metres either side
    float from = distance - kLook;
    float to = distance + kLook;
    if (!closed_) {
        from = std::max(from, 0.0f);
        to = std::min(to, length());
    }
    glm::vec3 d = point_at(to) - point_at(from);
    const float len = glm::length(d);
    return len > 1e-5f ? d / len : glm::vec3(0.0f, 0.0f, 1.0f);
}

void SplinePathMover::start_moving() {
    if (samples_.empty()) return;
    started_ = true;
    stopped_ = false;
    arrived_ = false;
    paused_ = false;
    timed_pause_ = false;
    distance_ = wrap(start_distance);
    place();
}

void SplinePathMover::pause_for(float seconds) {
    // An open pause stays open until resume().
    if (paused_ && !timed_pause_) return;
    paused_ = true;
    timed_pause_ = true;
    resume_at_ = engine::Time::span_end(engine::Time::time(), seconds);
}

void SplinePathMover::pause() {
    paused_ = true;
    timed_pause_ = false;
}

void SplinePathMover::resume() {
    paused_ = false;
    timed_pause_ = false;
}

void SplinePathMover::stop() {
    stopped_ = true;
    paused_ = false;
    timed_pause_ = false;
}

void SplinePathMover::start() {
    if (move_on_start) start_moving();
}

void SplinePathMover::update() {
    if (!is_moving()) return;
    if (paused_) {
        if (!timed_pause_ || engine::Time::time() < resume_at_) return;
        paused_ = false;
        timed_pause_ = false;
    }
    const float next = distance_ + speed * engine::Time::delta_time();
    if (!closed_ && next >= length()) {
        distance_ = length();
        arrived_ = true;
    } else {
        distance_ = wrap(next);
    }
    place();
}

void SplinePathMover::place() {
    engine::Transform& t = transform();
    t.set_position(point_at(distance_));
    if (!face_along) return;
    const glm::vec3 d = direction_at(distance_);
    t.look_at(t.position() + d);
}

}  // namespace platform
