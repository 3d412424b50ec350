/*
 * Runs each conversion as a sequence: place the new form, hide the old form and its camera, show
 * the morph effect, wait, then show the new form and its camera. The two helpers skip null
 * references, so unset groups are passed over.
 */
#include "gameplay/PlayerPositionSwitching.hpp"

namespace velmaro {

namespace {
void set_active(const PlayerPositionSwitching::Group& group, bool on) {
    if (engine::GameObject* o = group.get()) o->set_active(on);
}

void move_to(const PlayerPositionSwitching::Group& what,
             const PlayerPositionSwitching::Group& where) {
    engine::GameObject* w = what.get();
    const engine::GameObject* at = where.get();
    if (w != nullptr && at != nullptr) w->transform().set_position(at->transform().position());
}
}  // namespace

void PlayerPositionSwitching::ConvertyToJet() { start_sequence(RobotToJet(), "ConvertyToJet"); }

void PlayerPositionSwitching::ConvertyToRobot() { start_sequence(JetToRobot(), "ConvertyToRobot"); }

engine::Sequence PlayerPositionSwitching::RobotToJet() {
    // Copied before the wait, so the jet appears where the robot stood when the conversion began.
    move_to(jet, robot);
    set_active(robot, false);
    set_active(robotcam, false);
    set_active(robotToJet, true);
    // Control goes back to the engine here; the jet and its camera are switched on only after the
    // 4 seconds.
    co_await engine::wait(kMorphSeconds);
    set_active(jet, true);
    set_active(jetcam, true);
}

engine::Sequence PlayerPositionSwitching::JetToRobot() {
    move_to(robot, jet);
    set_active(jet, false);
    set_active(jetcam, false);
    set_active(jetToRobot, true);
    co_await engine::wait(kMorphSeconds);
    set_active(robot, true);
    set_active(robotcam, true);
}

}  // namespace velmaro
