/*
 * Moves an object along a smooth curve by distance rather than by curve parameter, which keeps its
 * speed even. make_curve samples the curve once into points and running lengths; update advances
 * distance_, wrap brings it onto the route, and place turns it into a position and a facing
 * through point_at and direction_at. A route must be set before start_moving, which otherwise does
 * nothing. The shared Curve is read-only, so each mover keeps its own distance and flags.
 */
#include "platform/pathmover/SplinePathMover.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <stdexcept>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

namespace platform {

std::shared_ptr<const SplinePathMover::Curve> SplinePathMover::make_curve(
    std::vector<glm::vec3> points, bool closed) {
    if (points.size() < 2) throw std::invalid_argument("SplinePathMover: a route needs two points");
    auto c = std::make_shared<Curve>();
    c->points = std::move(points);
    c->closed = closed;
    sample(*c);
    return c;
}

void SplinePathMover::set_route(std::vector<glm::vec3> points, bool closed) {
    set_route(make_curve(std::move(points), closed));
}

void SplinePathMover::set_route(std::shared_ptr<const Curve> curve) {
    if (!curve) throw std::invalid_argument("SplinePathMover: no route");
    curve_ = std::move(curve);
    // The distance travelled carries over to the new route. curve_ has to be set first, as wrap
    // reads its length.
    distance_ = wrap(distance_);
}

const std::vector<glm::vec3>& SplinePathMover::route() const {
    static const std::vector<glm::vec3> none;
    return curve_ ? curve_->points : none;
}

// Uniform Catmull-Rom between points[segment] and the next, with the neighbours clamped at
// the ends of an open route and wrapped on a closed one.
glm::vec3 SplinePathMover::curve(const Curve& c, std::size_t segment, float t) {
    const auto n = static_cast<std::ptrdiff_t>(c.points.size());
    auto at = [&](std::ptrdiff_t i) -> const glm::vec3& {
        // The double modulo handles the negative index: with 4 points, -1 gives 3 and 5 gives 1.
        if (c.closed) return c.points[static_cast<std::size_t>(((i % n) + n) % n)];
        return c.points[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, n - 1))];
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

// The inner loop starts at 1 because each segment's first point is the last of the one before.
// Four points give 3 x 12 + 1 = 37 samples when open and 49 when closed. Lengths are sums of
// straight chords and never fall, which the search in span_end relies on.
void SplinePathMover::sample(Curve& c) {
    const std::size_t segments = c.closed ? c.points.size() : c.points.size() - 1;
    c.samples.reserve(segments * kSamplesPerSegment + 1);
    c.lengths.reserve(segments * kSamplesPerSegment + 1);
    c.samples.push_back(c.points.front());
    c.lengths.push_back(0.0f);
    for (std::size_t s = 0; s < segments; ++s) {
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            glm::vec3 p = curve(c, s, static_cast<float>(k) / kSamplesPerSegment);
            c.lengths.push_back(c.lengths.back() + glm::distance(c.samples.back(), p));
            c.samples.push_back(p);
        }
    }
}

float SplinePathMover::wrap(float distance) const {
    const float total = length();
    if (total <= 0.0f) return 0.0f;
    if (curve_->closed) {
        // Most reads are on the loop already, where fmod would return the distance itself.
        if (distance >= 0.0f && distance < total) return distance;
        // fmod keeps the sign of the distance: on a 100 m loop, 250 becomes 50, and -30 stays -30
        // until the total is added, giving 70.
        float d = std::fmod(distance, total);
        return d < 0.0f ? d + total : d;
    }
    return std::clamp(distance, 0.0f, total);
}

// The first sample whose running length is past `distance`, the one upper_bound finds:
// found by stepping from the last span, or by the full search when it is further off.
std::size_t SplinePathMover::span_end(float distance) const {
    // Four steps, plus a fifth pass to confirm the result. A longer jump, such as a loop starting
    // over, falls through to the binary search.
    constexpr int kMostSteps = 4;
    const std::vector<float>& lengths = curve_->lengths;
    const std::size_t n = lengths.size();
    std::size_t i = std::min(last_span_, n);
    for (int step = 0; step <= kMostSteps; ++step) {
        if (i < n && !(distance < lengths[i])) {
            ++i;
        } else if (i > 0 && distance < lengths[i - 1]) {
            --i;
        } else {
            last_span_ = i;
            return i;
        }
    }
    i = static_cast<std::size_t>(std::upper_bound(lengths.begin(), lengths.end(), distance) -
                                 lengths.begin());
    last_span_ = i;
    return i;
}

glm::vec3 SplinePathMover::point_at(float distance) const {
    if (!curve_) return transform().position();
    const std::vector<float>& lengths = curve_->lengths;
    const std::vector<glm::vec3>& samples = curve_->samples;
    const float d = wrap(distance);
    const std::size_t i = span_end(d);
    // At the very end of the route no length is greater, so there is no span to blend in.
    // Elsewhere i is at least 1, since lengths starts at 0 and d is not negative, so i - 1 is
    // valid.
    if (i == lengths.size()) return samples.back();
    const float span = lengths[i] - lengths[i - 1];
    const float t = span > 0.0f ? (d - lengths[i - 1]) / span : 0.0f;
    return samples[i - 1] + (samples[i] - samples[i - 1]) * t;
}

glm::vec3 SplinePathMover::direction_at(float distance) const {
    constexpr float kLook = 0.5f;  // metres either side
    float from = distance - kLook;
    float to = distance + kLook;
    // On a closed route, values past either end are left for point_at to wrap; on an open one the
    // look shortens, so at distance 0 it spans 0 to 0.5.
    if (!closed()) {
        from = std::max(from, 0.0f);
        to = std::min(to, length());
    }
    glm::vec3 d = point_at(to) - point_at(from);
    const float len = glm::length(d);
    return len > 1e-5f ? d / len : glm::vec3(0.0f, 0.0f, 1.0f);
}

void SplinePathMover::start_moving() {
    if (!curve_) return;
    started_ = true;
    stopped_ = false;
    arrived_ = false;
    paused_ = false;
    timed_pause_ = false;
    distance_ = wrap(start_distance);
    place();
}

// A second timed pause replaces the end time of the first instead of adding to it.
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

// resume does not undo this; only start_moving clears stopped_, and it begins again from
// start_distance.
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
    // The overshoot is dropped: on an open 20 m route, 20.3 ends at 20, and later updates return
    // early.
    if (!closed() && next >= length()) {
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
