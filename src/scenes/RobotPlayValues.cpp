/*
 * Takes the tuned robot values as they are for robot 0 and scales them by rating ratios for the
 * others.
 */
#include "scenes/RobotPlayValues.hpp"

#include <cstddef>

namespace velmaro {

RobotPlayValues RobotPlayValues::of(const Content& content, int robot) {
    const Tuning& t = content.tuning;
    RobotPlayValues v;
    v.walkSpeed = t.robot.walk_speed;
    v.runSpeed = t.robot.run_speed;
    v.totalHealth = t.robot.totalHealth;
    v.healthLeft = t.robot.healthLeft;
    v.staminaDecreaseAmount = t.stamina.staminaDecreaseAmount;
    // Robot 0 leaves here too, with damageScale at 1; the empty check also guards front() below.
    if (content.robots.empty() || robot <= 0 ||
        static_cast<std::size_t>(robot) >= content.robots.size()) {
        return v;
    }
    // The content reader holds robot 0's ratings above 0.
    const RobotRatings& base = content.robots.front().ratings;
    const RobotRatings& own = content.robots[static_cast<std::size_t>(robot)].ratings;
    const float stamina = own.stamina / base.stamina;
    const float health = own.health / base.health;
    v.walkSpeed *= stamina;
    v.runSpeed *= stamina;
    v.totalHealth *= health;
    v.healthLeft *= health;
    // A drain is divided: with twice robot 0's energy the loss per second halves, so
    // flight_seconds() doubles.
    v.staminaDecreaseAmount /= own.energy / base.energy;
    v.damageScale = own.power / base.power;
    return v;
}

}  // namespace velmaro
