/*
 * Pages through the robots and sells them for coins, with the saved ownership flags deciding
 * whether a robot shows the select or the buy button. A purchase runs from buy through the
 * confirmation to a success or not-enough-coins dialog, and the buttons are refreshed from the
 * saved flags afterwards. The first opening sends the same handlers down a hint path, marked by
 * isShowingTutorial, which ends at the ok button. Selecting hands the robot over through
 * GameConstants and reloads the main scene.
 */
#include "menus/RobotSelectionHandler.hpp"

#include <cstddef>

#include "engine/animation/AnimationPlayer.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "menus/MenuActions.hpp"
#include "services/AdsUtility.hpp"
#include "services/CustomAnalytics.hpp"
#include "state/CoinBalance.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

namespace {
// Robot 0 is always owned and has no key.
const char* ownership_key(int robot) {
    switch (robot) {
        case 1:
            return MyPlayerPrefs::robot1;
        case 2:
            return MyPlayerPrefs::robot2;
        case 3:
            return MyPlayerPrefs::robot3;
        default:
            return nullptr;
    }
}

// An index without a key counts as not owned, except robot 0. The null test comes before the flag
// is read, so index 4 gives false without touching the store.
bool owned(int robot) {
    const char* key = ownership_key(robot);
    return robot == 0 || (key != nullptr && engine::Prefs::get_flag(key));
}

void show_button(const RobotSelectionHandler::ButtonRef& button, bool on) {
    if (engine::Button* b = button.get()) b->game_object().set_active(on);
}

void set_interactable(const RobotSelectionHandler::ButtonRef& button, bool on) {
    if (engine::Button* b = button.get()) b->interactable = on;
}

// The lists are filled separately and may be shorter than the robot count. A missing entry gives
// the type's zero value: an empty bar, a price of 0 or an unset reference, which set_active
// ignores.
template <typename T>
T at(const std::vector<T>& values, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return T{};
    return values[static_cast<std::size_t>(index)];
}

void fill(const engine::Ref<engine::Image>& bar, float amount) {
    if (engine::Image* image = bar.get()) image->set_fill_amount(amount);
}

void write(const engine::Ref<engine::Text>& field, int value) {
    if (engine::Text* text = field.get()) text->text = std::to_string(value);
}
}  // namespace

// Every opening starts again at robot 0, whichever robot was viewed last. The normal screen is
// built first, because the hint then overrides part of it.
void RobotSelectionHandler::on_enable() {
    currentRobot = 0;
    HideAllRobots();
    SetTotalCoins();
    ShowDetailsofGun(0);
    SwitchButtons(0);
    ManageArrowButtons();
    if (engine::Prefs::get_flag(MyPlayerPrefs::RobotSelectionFirstTime)) return;
    // Stored now, so that leaving during the hint does not bring it back.
    engine::Prefs::set_int(MyPlayerPrefs::RobotSelectionFirstTime, 1);
    isShowingTutorial = true;
    // Robot 0 is owned, so SwitchButtons has just shown select and hidden buy. The hint reverses
    // that to have a buy button to point at, and this must stay after the SwitchButtons call.
    SetButtonInteractAbles(false);
    menu::set_active(selectedImage, false);
    show_button(selectButton, false);
    show_button(buyButton, true);
    StartAttention(buyButton);
}

void RobotSelectionHandler::ArrowClicked(bool isLeft) {
    menu::click_sound();
    const int next = currentRobot + (isLeft ? -1 : 1);
    // The arrow that would leave the range is hidden; a stray call stays in range too.
    if (next < 0 || next >= kRobotCount) return;
    currentRobot = next;
    HideAllRobots();
    ShowDetailsofGun(currentRobot);
    SwitchButtons(currentRobot);
    ManageArrowButtons();
}

// Only asks for confirmation; coins are handled in YesClicked. During the hint the attention clip
// moves on from buy to yes.
void RobotSelectionHandler::BuyClicked() {
    menu::click_sound();
    menu::set_active(confirmationDialogue, true);
    if (!isShowingTutorial) return;
    StopAttention(buyButton);
    StartAttention(yesButton);
}

// A balance exactly equal to the price is enough.
void RobotSelectionHandler::YesClicked() {
    menu::click_sound();
    menu::set_active(confirmationDialogue, false);
    if (isShowingTutorial) {
        // The hint shows the way through a purchase; it takes nothing and writes nothing.
        SetTotalCoins();
        // Brings robot 0 back to its select button, which stays unusable until ok ends the hint.
        SwitchButtons(currentRobot);
        menu::set_active(purchaseSuccessfulDialogue, true);
        StopAttention(yesButton);
        StartAttention(okButton);
        return;
    }
    const int robotPrice = price(currentRobot);
    if (CoinBalance::get() < robotPrice) {
        menu::set_active(notEnoughCoinsDialogue, true);
        return;
    }
    if (const char* key = ownership_key(currentRobot)) engine::Prefs::set_int(key, 1);
    // Subtracts from the stored balance, not from totalCoins, which is only the figure last shown.
    // With 700 coins and a price of 500, 200 remain.
    engine::Prefs::set_int(MyPlayerPrefs::coins, CoinBalance::get() - robotPrice);
    SetTotalCoins();
    // Must follow the ownership write: it reads the saved flag to swap buy for select.
    SwitchButtons(currentRobot);
    menu::set_active(purchaseSuccessfulDialogue, true);
}

void RobotSelectionHandler::NoClicked() {
    menu::click_sound();
    menu::set_active(confirmationDialogue, false);
}

// One handler serves both result dialogs, and the argument tells which to close. Outside the hint
// that is all it does; during the hint it also unlocks the buttons, clears the flag and redraws
// the current robot.
void RobotSelectionHandler::OkButtonClicked(bool isNotEnoughCoinsDialogue) {
    menu::click_sound();
    menu::set_active(isNotEnoughCoinsDialogue ? notEnoughCoinsDialogue : purchaseSuccessfulDialogue,
                     false);
    if (!isShowingTutorial) return;
    SetButtonInteractAbles(true);
    isShowingTutorial = false;
    StopAttention(okButton);
    HideAllRobots();
    SetTotalCoins();
    ShowDetailsofGun(currentRobot);
    SwitchButtons(currentRobot);
    ManageArrowButtons();
}

// Passes this screen as the listener. The coins are added in RewardedVideoComplete, so the click
// itself pays nothing.
void RobotSelectionHandler::watchVideoToGetCoins() {
    menu::click_sound();
    AdsUtility::showRewardedVideo(this);
    CustomAnalytics::logDesignEvent("Rewarded_Ad_Click");
}

void RobotSelectionHandler::RewardedVideoComplete() {
    engine::Log::write("Adding Coins");
    CoinBalance::add(kCoinsPerVideo);
    totalCoins = CoinBalance::get();
    write(totalCoinsText, totalCoins);
}

// Only an owned robot shows the select button, so only owned robots reach a level.
void RobotSelectionHandler::SelectClicked() {
    menu::click_sound();
    if (SoundManager* s = menu::sound()) s->SetSelectionScreenMusic(false);
    // Stored before the reload, since this component's own currentRobot belongs to the scene being
    // replaced.
    GameConstants::currentRobot = currentRobot;
    GameConstants::PlayLevel = true;
    menu::reload_main_scene(*this);
}

void RobotSelectionHandler::BackClicked() {
    menu::click_sound();
    GameConstants::isWatchVideoLevel = false;
    // Takes back the mark LevelCardClicked set, so that a later reload of the main scene does not
    // go straight into a level.
    GameConstants::PlayLevel = false;
    menu::set_active(levelSelection, true);
    game_object().set_active(false);
}

void RobotSelectionHandler::SetTotalCoins() {
    totalCoins = CoinBalance::get();
    write(totalCoinsText, totalCoins);
}

// Turns one sprite on and none off, so callers run HideAllRobots first; otherwise the previous
// robot would stay visible beside the new one.
void RobotSelectionHandler::ShowDetailsofGun(int index) {
    menu::set_active(at(robotSprites, index), true);
    fill(stamina, at(staminaDetails, index));
    fill(health, at(healthDetails, index));
    fill(energy, at(energyDetails, index));
    fill(power, at(powerDetails, index));
    write(cost, price(index));
}

void RobotSelectionHandler::SwitchButtons(int index) {
    const bool selectable = owned(index);
    show_button(selectButton, selectable);
    menu::set_active(selectedImage, selectable);
    show_button(buyButton, !selectable);
}

void RobotSelectionHandler::HideAllRobots() {
    for (const Group& robot : robotSprites) menu::set_active(robot, false);
}

// Robot 0 shows only the right arrow, robot 3 only the left, and robots 1 and 2 show both.
void RobotSelectionHandler::ManageArrowButtons() {
    show_button(rightArrow, currentRobot >= 0 && currentRobot < kRobotCount - 1);
    show_button(leftArrow, currentRobot > 0 && currentRobot < kRobotCount);
}

// Buy, yes and the acknowledge buttons stay usable: the hint leads through them.
void RobotSelectionHandler::SetButtonInteractAbles(bool val) {
    for (const ButtonRef* button :
         {&selectButton, &backButton, &rightArrow, &leftArrow, &noButton, &watchVideoButton}) {
        set_interactable(*button, val);
    }
}

void RobotSelectionHandler::StartAttention(const ButtonRef& button) {
    engine::Button* b = button.get();
    if (b == nullptr) return;
    if (auto* animation = b->game_object().get_component<engine::AnimationPlayer>()) {
        animation->play(attentionClip);
    }
}

void RobotSelectionHandler::StopAttention(const ButtonRef& button) {
    engine::Button* b = button.get();
    if (b == nullptr) return;
    if (auto* animation = b->game_object().get_component<engine::AnimationPlayer>()) {
        animation->stop();
    }
    // Set even if the button has no animation player, so the scale ends at 0.8 wherever the clip
    // was stopped.
    b->transform().set_local_scale(glm::vec3(kRestingScale));
}

int RobotSelectionHandler::price(int robot) const { return at(costDetails, robot); }

}  // namespace velmaro
