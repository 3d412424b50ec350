#include "missions/TutorialHandler.hpp"

#include "engine/core/Input.hpp"
#include "gameplay/SoundManager.hpp"
#include "level/GpUiManager.hpp"
#include "level/HudGroups.hpp"
#include "missions/FadeOverlay.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

using hud::set_active;

void TutorialHandler::start() {
    if (GameConstants::level_ended()) return stand_down();
    if (SoundManager* sound = SoundManager::instance.get()) sound->SetGp(true);
    start_fade(FollowUp::heading);
}

void TutorialHandler::on_enable() {
    levelEnded_ = GpUiManager::OnLevelEnded.subscribe([this] { stand_down(); });
}

void TutorialHandler::on_disable() { levelEnded_ = {}; }

// The rescue can be won (or the level lost) before the tutorial is through: it stops there,
// and none of its cards or its fade stays over the level-end dialog.
void TutorialHandler::stand_down() {
    stop_all_sequences();
    if (engine::Image* image = blackImage.get()) FadeOverlay::end(*image, temp);
    JoyStickTutorial(false);
    for (const auto& hint : touchDetails) set_active(hint, false);
    set_active(pointerToFly, false);
    set_active(FlyButton, false);
    set_active(mapData, false);
    set_active(secondPosition, false);
    game_object().set_active(false);
}

void TutorialHandler::JoyStickTutorialEnd() {
    set_active(playerPoint, false);
    JoyStickTutorial(false);
    release_joystick();
    DisableJoyStick.raise();
    start_fade(FollowUp::touch_pad);
}

void TutorialHandler::FinalPointReached() {
    set_active(mapData, false);
    set_active(secondPosition, false);
    JoyStickTutorial(false);
    release_joystick();
    DisableJoyStick.raise();
    // The heading hidden above comes back on, now for text 6, the last one the steps use.
    JoyStickTutorial(true);
    show_text(6);
    set_active(FlyButton, true);
}

// The first press opens the flight part, the second (after the final point) ends the tutorial.
void TutorialHandler::FlyButtonClicked() {
    // Hidden before either branch, so the button offers no further press until a later step shows
    // it again: touch_pad for the first press, FinalPointReached for the second.
    set_active(FlyButton, false);
    if (!isFlying) {
        isFlying = true;
        start_sequence(flight_instructions());
    } else {
        JoyStickTutorial(false);
        start_sequence(finish());
    }
}

void TutorialHandler::JoyStickTutorial(bool check) { set_active(tutorialHeading, check); }

void TutorialHandler::ResetPosition() {
    engine::GameObject* player = myPlayer.get();
    engine::GameObject* start = StartPosition.get();
    if (player == nullptr || start == nullptr) return;
    player->transform().set_position(start->transform().position());
    player->transform().set_rotation(start->transform().rotation());
}

// With no text field, or an index past the end, the old text stays: six entries run from 0 to 5,
// so index 6 would change nothing.
void TutorialHandler::show_text(std::size_t index) {
    engine::Text* field = tutorialTextField.get();
    if (field != nullptr && index < tutorialTexts.size()) field->text = tutorialTexts[index];
}

// Lets go of the on-screen stick as a lifted finger does: both of its axes back to the centre.
void TutorialHandler::release_joystick() {
    engine::Input::set_axis("Horizontal", 0.0f);
    engine::Input::set_axis("Vertical", 0.0f);
}

// One fade at a time on the overlay: two would share its colour, one darkening what the
// other lightens, and neither would ever end. The newer one takes over, with its follow-up.
void TutorialHandler::start_fade(FollowUp then) {
    stop_sequence(kFadeSequence);
    start_sequence(fade_with_reset(then), kFadeSequence);
}

// The fade in and out around a reset of the robot, then the step that follows it.
engine::Sequence TutorialHandler::fade_with_reset(FollowUp then) {
    if (engine::Image* image = blackImage.get()) {
        FadeOverlay::take_over(*image, temp);
        co_await engine::wait(kFadePause);
        while (temp.w <= FadeOverlay::kDark) {
            if (engine::Image* img = blackImage.get()) FadeOverlay::step(*img, temp, fadeAmount);
            co_await engine::wait(fadeDelay);
        }
        co_await engine::wait(kFadePause);
        ResetPosition();
        co_await engine::wait(kFadePause);
        while (temp.w >= FadeOverlay::kClear) {
            if (engine::Image* img = blackImage.get()) FadeOverlay::step(*img, temp, -fadeAmount);
            co_await engine::wait(fadeDelay);
        }
        if (engine::Image* img = blackImage.get()) FadeOverlay::end(*img, temp);
    } else {
        ResetPosition();
    }
    if (then == FollowUp::heading) {
        JoyStickTutorial(true);
    } else {
        start_sequence(touch_pad());
    }
}

engine::Sequence TutorialHandler::touch_pad() {
    JoyStickTutorial(true);
    show_text(1);
    for (const auto& hint : touchDetails) set_active(hint, true);
    co_await engine::wait(kHintSeconds);
    for (const auto& hint : touchDetails) set_active(hint, false);
    show_text(2);
    set_active(FlyButton, true);
}

engine::Sequence TutorialHandler::flight_instructions() {
    show_text(3);
    // Calling front on an empty vector is undefined, hence the check.
    if (!touchDetails.empty()) set_active(touchDetails.front(), true);
    set_active(pointerToFly, true);
    co_await engine::wait(kHintSeconds);
    show_text(4);
    set_active(pointerToFly, false);
    set_active(joyStickButton, true);
    co_await engine::wait(kHintSeconds);
    show_text(5);
    // Both appear 12 seconds into the sequence, after two hints of 6 seconds each.
    set_active(mapData, true);
    set_active(secondPosition, true);
}

engine::Sequence TutorialHandler::finish() {
    co_await engine::wait(kFinishDelay);
    LevelCompleteHandler.raise();
    // The object stays active for one more second after the event, then switches itself off as the
    // last step.
    co_await engine::wait(kLeaveDelay);
    game_object().set_active(false);
}

}  // namespace velmaro
