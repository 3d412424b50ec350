#include "menus/LevelSelectionScript.hpp"

#include <string>

#include "engine/store/PreferenceStore.hpp"
#include "menus/MenuActions.hpp"
#include "services/AdsUtility.hpp"
#include "services/CustomAnalytics.hpp"
#include "state/GameConstants.hpp"
#include "state/UnlockedLevels.hpp"

namespace velmaro {

namespace {
void show_locked(engine::GameObject& card, bool locked) {
    for (std::size_t element = 0; element < 2; ++element) {
        if (engine::GameObject* o = card.child(element)) o->set_active(locked);
    }
}
}  // namespace

void LevelSelectionScript::awake() { unlockLevels(); }

void LevelSelectionScript::unlockLevels() {
    engine::GameObject* cards = levelCards.get();
    if (cards == nullptr) return;
    for (std::size_t i = 0; i < cards->child_count(); ++i) {
        const bool locked = static_cast<int>(i) > UnlockedLevels::get();
        show_locked(*cards->child(i), locked);
    }
}

// A locked card stays on screen, but `PlayLevel` is set all the same: a later back
// reloads straight into that level.
void LevelSelectionScript::LevelCardClicked(int levelNumber) {
    levelNo = levelNumber;
    menu::click_sound();
    if (UnlockedLevels::get() >= levelNo || levelNumber > GameConstants::TotalLevels) {
        GameConstants::isWatchVideoLevel = false;
        GameConstants::currentLevel = levelNo;
        menu::set_active(robotSelection, true);
        game_object().set_active(false);
    }
    CustomAnalytics::logDesignEvent("Level_CardClicked_No_" + std::to_string(levelNo + 1));
    GameConstants::PlayLevel = true;
}

void LevelSelectionScript::watchVideoToPlay(int value) {
    menu::click_sound();
    levelNo = value;
    AdsUtility::showRewardedVideo(this);
    CustomAnalytics::logDesignEvent("Rewarded_Ad_Click");
}

// The player stays on the screen: the card is now open and is chosen with a normal click.
void LevelSelectionScript::RewardedVideoComplete() {
    GameConstants::isWatchVideoLevel = true;
    GameConstants::currentLevel = levelNo;
    // Only ever raised, and never past the last story level.
    if (levelNo > UnlockedLevels::get() && levelNo <= GameConstants::TotalLevels) {
        engine::Prefs::set_int(MyPlayerPrefs::LevelsUnlocked, levelNo);
    }
    unlockLevels();
}

void LevelSelectionScript::LockClicked() { menu::click_sound(); }

void LevelSelectionScript::backButtonPressed() {
    menu::click_sound();
    menu::reload_main_scene(*this);
}

void LevelSelectionScript::ContractsButtonUp() {
    menu::click_sound();
    menu::set_active(simpleLevels, false);
}

void LevelSelectionScript::ContractsButtonDown() {}

void LevelSelectionScript::BackToSimpleLevelsPressed() {
    menu::click_sound();
    menu::set_active(simpleLevels, true);
}

}  // namespace velmaro
