#pragma once
// The flying car's flight model (the aircraft package's flight component). The game writes
// its forward speed; the jet's control feeds the attitude, turn and speed-up inputs every
// frame. Under simple control the attitude input is the attitude asked for — the stick's
// pitch and bank, which the craft eases into — and the turn input swings the heading; under
// full control both are rates. It hovers in place at a forward speed of 0.
//
// Conventions: attitude x banks toward that side, attitude y pitches the nose down (a
// positive turn about the craft's right axis), turn is positive to the right.

#include <glm/vec2.hpp>

#include "engine/core/Component.hpp"

namespace velmaro {

class FlightSystem : public engine::Component {
public:
    // m/s along the nose; the game writes 0, 5, 20 and 150.
    float forward_speed = 0.0f;
    bool simple_control = false;
    // On: the craft moves at the set speed at once. Off: it speeds up and slows down.
    bool direct_velocity = true;

    float max_pitch = 30.0f;  // degrees the stick asks for at full throw
    float max_bank = 35.0f;
    float attitude_response = 3.0f;  // share of the way to the asked attitude per second
    float turn_rate = 65.0f;         // degrees per second of heading at full turn
    float pitch_rate = 70.0f;        // full control, degrees per second
    float roll_rate = 110.0f;
    float speed_up_share = 0.4f;  // extra speed at a full speed-up, share of the forward speed
    float acceleration = 30.0f;   // m/s² toward the speed, without direct velocity

    void axis_control(glm::vec2 attitude) { attitude_ = attitude; }
    void turn_control(float turn) { turn_ = turn; }
    void speed_up(float amount) { speed_up_ = amount; }
    glm::vec2 attitude_input() const { return attitude_; }
    float turn_input() const { return turn_; }
    float speed_up_input() const { return speed_up_; }

    // Current speed along the nose, m/s.
    float speed() const { return speed_; }
    float pitch() const { return pitch_; }
    float bank() const { return bank_; }
    float heading() const { return heading_; }
    // Swings the craft round to a new heading, in degrees about y (the city's edge does).
    void set_heading(float degrees) { heading_ = degrees; }

    void on_enable() override;
    void fixed_update() override;

private:
    void steer(float dt);
    void throttle(float dt);

    glm::vec2 attitude_{0.0f};
    float turn_ = 0.0f;
    float speed_up_ = 0.0f;
    float heading_ = 0.0f;
    float pitch_ = 0.0f;
    float bank_ = 0.0f;
    float speed_ = 0.0f;
};

}  // namespace velmaro
