#pragma once
// The default path mover: a uniform Catmull-Rom curve through the route's points, travelled
// at a constant speed on game time. The curve passes through every point, so a route that
// must keep to a straight street lists points along it; a closed route joins its last point
// to its first.

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/PathMover.hpp"

namespace platform {

class SplinePathMover final : public PathMover {
public:
    float speed = 5.0f;  // metres per second of game time
    // Where start_moving() places the object, in metres along the route (cars of one loop
    // start apart).
    float start_distance = 0.0f;
    // Starts by itself when the component starts.
    bool move_on_start = false;
    // Turns the object to face along the curve.
    bool face_along = true;

    // A route's curve, sampled once: movers on the same route (a street's cars) share one.
    struct Curve {
        std::vector<glm::vec3> points;
        bool closed = false;
        std::vector<glm::vec3> samples;
        std::vector<float> lengths;  // running length at each sample
    };
    // World positions; at least two. Throws std::invalid_argument for fewer.
    static std::shared_ptr<const Curve> make_curve(std::vector<glm::vec3> points, bool closed);

    void set_route(std::vector<glm::vec3> points, bool closed);
    void set_route(std::shared_ptr<const Curve> curve);
    const std::vector<glm::vec3>& route() const;
    bool closed() const { return curve_ && curve_->closed; }

    void start_moving() override;
    void pause_for(float seconds) override;
    void pause() override;
    void resume() override;
    void stop() override;
    bool is_moving() const override { return started_ && !stopped_ && !arrived_; }
    bool is_paused() const override { return paused_; }

    float length() const { return curve_ ? curve_->lengths.back() : 0.0f; }
    // Metres travelled from the start of the route (wrapped on a closed one).
    float distance() const { return distance_; }
    glm::vec3 point_at(float distance) const;
    glm::vec3 direction_at(float distance) const;

    void start() override;
    void update() override;

private:
    static constexpr int kSamplesPerSegment = 12;

    static void sample(Curve& c);
    static glm::vec3 curve(const Curve& c, std::size_t segment, float t);
    float wrap(float distance) const;
    std::size_t span_end(float distance) const;
    void place();

    std::shared_ptr<const Curve> curve_;
    float distance_ = 0.0f;
    bool started_ = false;
    bool stopped_ = false;
    bool arrived_ = false;
    bool paused_ = false;
    bool timed_pause_ = false;
    double resume_at_ = 0.0;
    // The last span found: a mover asks about nearly the same stretch every frame.
    mutable std::size_t last_span_ = 1;
};

}  // namespace platform
