/*
 * Finds the current level's record among the child groups, copies it into fields and starts three
 * sequences that run side by side and broadcast those fields as events. The sequences read the
 * fields only after their waits, so on_enable must fill them before it starts any. Without a
 * record no sequence starts and none of the events is raised from here.
 */
#include "level/LevelHandler.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Sequence.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

void LevelHandler::on_enable() {
    currentLevel = GameConstants::currentLevel;
    if (GameConstants::is_contract_level(currentLevel)) {
        engine::Log::write("LevelHandler: contract level " + std::to_string(currentLevel) +
                           " is being played");
    }
    LevelModel* record = record_of_current_level();
    if (record == nullptr) {
        // Content validation keeps this from happening; say so loudly rather than idle.
        engine::Log::write("LevelHandler: no level record for level " +
                           std::to_string(currentLevel) + ", the level cannot start");
        return;
    }
    // Kept as a reference beside the copied fields, because TypeAndTargets still needs the picking
    // position and the criminal count, which copy_record leaves out.
    levelModel = *record;
    copy_record(*record);
    engine::Log::write("LevelHandler: start position " + describe_marker(startPosition));
    start_sequence(TypeAndTargets(), "TypeAndTargets");
    start_sequence(Objective(), "Objective");
    start_sequence(LevelSetUp(), "LevelSetUp");
}

void LevelHandler::SetObjectiveText() { SetLevelObjectiveText.raise(objectiveText); }

LevelModel* LevelHandler::record_of_current_level() const {
    // A negative index would wrap to a huge std::size_t in the cast below, so it ends here with
    // null, the same answer as for a child without a LevelModel.
    if (currentLevel < 0) return nullptr;
    engine::GameObject* child = game_object().child(static_cast<std::size_t>(currentLevel));
    return child != nullptr ? child->get_component<LevelModel>() : nullptr;
}

void LevelHandler::copy_record(const LevelModel& record) {
    startPosition = record.startPosition;
    isShootingLevel = record.isShootingLevel;
    isRescueLevel = record.isRescueLevel;
    isDualLevel = record.isDualLevel;
    objectiveText = record.objectiveText;
}

engine::Sequence LevelHandler::TypeAndTargets() {
    co_await engine::wait(kTypeAndTargetsDelay);
    if (SetLevelType.subscriber_count() > 0) {
        if (isShootingLevel) SetLevelType.raise(1);
        if (isRescueLevel) SetLevelType.raise(2);
        if (isDualLevel) SetLevelType.raise(3);
    }
    // Contract levels get no pick-up position and no kill target from here.
    if (GameConstants::is_contract_level(currentLevel)) co_return;
    // Looked up again after the wait, since the record may have been destroyed in the meantime.
    const LevelModel* record = levelModel.get();
    if (record == nullptr) co_return;
    if (isRescueLevel) {
        // The rescue wins even when another flag is set as well.
        pickUpPosition = record->pickingPosition;
        SetPickUpPosition.raise(pickUpPosition);
    } else if (isShootingLevel || isDualLevel) {
        criminalsToKill = record->criminalCount;
        // A dual level sends the pick-up position first and the kill count after it; a plain
        // shooting level sends the count alone.
        if (isDualLevel) {
            pickUpPosition = record->pickingPosition;
            SetPickUpPosition.raise(pickUpPosition);
        }
        SetEnemiesToKill.raise(criminalsToKill);
    }
}

engine::Sequence LevelHandler::Objective() {
    co_await engine::wait(kObjectiveDelay);
    SetObjectiveText();
}

engine::Sequence LevelHandler::LevelSetUp() {
    co_await engine::wait(kLevelSetUpDelay);
    engine::Log::write("SetGame");
    co_await engine::next_frame{};
    if (isShootingLevel || isDualLevel) ShowWeaponary.raise();
    // The level's own mission objects start with its group.
    if (LevelModel* record = record_of_current_level()) record->game_object().set_active(true);
    // Leaves one frame between activating the level's group and sending the start position, so the
    // group is already live when subscribers react.
    co_await engine::next_frame{};
    SetStartPosition.raise(startPosition);
}

}  // namespace velmaro
