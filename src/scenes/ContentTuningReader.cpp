/*
 * Fills a Tuning from the parsed file, checking the range of each number on the way. The larger
 * sections have a method of their own, while those with a single value are read in place. Every
 * section and field is required, unknown keys are refused and the first fault throws, so a caller
 * gets a complete Tuning or none.
 */
#include "scenes/ContentTuningReader.hpp"

namespace velmaro {

Tuning ContentTuningReader::read(const ContentReader& root) {
    root.allow_only(
        {"robot", "flight", "stamina", "levelTimer", "transformation", "minigun", "rocket"});
    Tuning tuning;
    tuning.robot = read_robot(root.field("robot"));
    tuning.flight = read_flight(root.field("flight"));
    tuning.stamina = read_stamina(root.field("stamina"));

    const ContentReader timer = root.field("levelTimer");
    timer.allow_only({"startFill"});
    tuning.level_timer.start_fill = timer.field("startFill").positive_number(1.0f);

    const ContentReader transformation = root.field("transformation");
    transformation.allow_only({"timeToTransform"});
    tuning.timeToTransform = transformation.field("timeToTransform").positive_number(10.0f);

    const ContentReader minigun = root.field("minigun");
    minigun.allow_only({"range"});
    tuning.minigun.range = minigun.field("range").positive_number(500.0f);

    const ContentReader rocket = root.field("rocket");
    rocket.allow_only({"velocity"});
    tuning.rocket.velocity = rocket.field("velocity").positive_number(20.0f);
    return tuning;
}

Tuning::Robot ContentTuningReader::read_robot(const ContentReader& r) {
    r.allow_only({"totalHealth", "healthLeft", "walkSpeed", "runSpeed", "jumpHeight"});
    Tuning::Robot robot;
    robot.totalHealth = r.field("totalHealth").positive_number(10'000.0f);
    // The ceiling is the totalHealth just read, so that line has to come first. With totalHealth
    // 100, healthLeft may be 100 but neither 101 nor 0.
    robot.healthLeft = r.field("healthLeft").positive_number(robot.totalHealth);
    robot.walk_speed = r.field("walkSpeed").positive_number(20.0f);
    // The reader is kept so that the comparison with walkSpeed, which a fixed range cannot
    // express, fails at runSpeed's path. Equal speeds are refused: walking 4 and running 4 fails,
    // running 4.5 passes.
    const ContentReader run = r.field("runSpeed");
    robot.run_speed = run.positive_number(40.0f);
    if (robot.run_speed <= robot.walk_speed) run.fail("must be faster than walkSpeed");
    robot.jump_height = r.field("jumpHeight").positive_number(10.0f);
    return robot;
}

Tuning::Flight ContentTuningReader::read_flight(const ContentReader& r) {
    r.allow_only({"flySpeed", "flyDrag", "baseDrag", "diveRotSpeed", "groundedDistance"});
    Tuning::Flight flight;
    flight.flySpeed = r.field("flySpeed").positive_number(100.0f);
    // The two drags may be 0, unlike the other flight values, which positive_number() keeps above
    // it.
    flight.flyDrag = r.field("flyDrag").number_in(0.0f, 20.0f);
    flight.baseDrag = r.field("baseDrag").number_in(0.0f, 20.0f);
    flight.diveRotSpeed = r.field("diveRotSpeed").positive_number(100.0f);
    flight.groundedDistance = r.field("groundedDistance").positive_number(5.0f);
    return flight;
}

Tuning::Stamina ContentTuningReader::read_stamina(const ContentReader& r) {
    r.allow_only({"startFill", "staminaDecreaseAmount", "staminaIncreaseAmount"});
    Tuning::Stamina stamina;
    stamina.start_fill = r.field("startFill").positive_number(1.0f);
    stamina.staminaDecreaseAmount = r.field("staminaDecreaseAmount").positive_number(1.0f);
    stamina.staminaIncreaseAmount = r.field("staminaIncreaseAmount").positive_number(1.0f);
    return stamina;
}

}  // namespace velmaro
