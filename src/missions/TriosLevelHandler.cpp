/*
 * Drives the gang levels with two separate sequences. Enabling the component starts the opening,
 * which plays the shooting with dummy figures and then swaps in the first real civilian and his
 * spot. Later, scene calls reveal the second civilian and run a fade that announces the second
 * spot while the overlay is dark.
 */
#include "missions/TriosLevelHandler.hpp"

#include "engine/animation/AnimationPlayer.hpp"
#include "level/HudGroups.hpp"
#include "missions/FadeOverlay.hpp"
#include "platform/PathMover.hpp"

namespace velmaro {

using hud::set_active;

namespace {

void play_on_child(const engine::Ref<engine::GameObject>& group, std::size_t index,
                   const char* clip) {
    engine::GameObject* o = group.get();
    engine::GameObject* child = o != nullptr ? o->child(index) : nullptr;
    if (child == nullptr) return;
    if (auto* anim = child->get_component<engine::AnimationPlayer>()) anim->play(clip);
}

void run_off(const engine::Ref<engine::GameObject>& group, std::size_t index) {
    engine::GameObject* o = group.get();
    engine::GameObject* child = o != nullptr ? o->child(index) : nullptr;
    if (child == nullptr) return;
    if (auto* mover = child->get_component<platform::PathMover>()) mover->start_moving();
}

}  // namespace

void TriosLevelHandler::on_enable() { start_sequence(opening()); }

void TriosLevelHandler::ShowCriminals() {
    fade_ = start_sequence(fade());
    set_active(realCivilian2, true);
}

void TriosLevelHandler::ShowPickingPosition() { set_active(pickingPosition2, true); }

engine::Sequence TriosLevelHandler::opening() {
    set_active(realCriminals, false);
    set_active(dummyCriminals, true);
    set_active(cutSceneCam, true);
    // The three waits add up to delayTime, since kShotLead equals kShotToRun plus kRunShown. With
    // a delayTime of 4.0 the shot falls at 1.5 seconds, the run at 2.5 and the end at 4.0.
    co_await engine::wait(delayTime - kShotLead);

    play_on_child(dummyCivilians, 0, kGotShotClip);
    co_await engine::wait(kShotToRun);

    for (std::size_t i = 0; i < 2; ++i) {
        run_off(dummyCriminals, i);
        play_on_child(dummyCriminals, i, kRunClip);
    }
    co_await engine::wait(kRunShown);

    set_active(cutSceneCam, false);
    set_active(dummyCriminals, false);
    set_active(dummyCivilians, false);
    set_active(pickingPosition1, true);
    set_active(realCivilian, true);
    ShowLevelObjective.raise();
}

// While the screen is black the pick-up position moves to the second civilian.
engine::Sequence TriosLevelHandler::fade() {
    engine::Image* image = blackImage.get();
    // Without an overlay the pick-up position still moves, only at once and with no fade.
    if (image == nullptr) {
        SetPickUpPosition.raise(pickingPosition2);
        co_return;
    }
    FadeOverlay::begin(*image, temp);
    co_await engine::wait(kFadePause);
    // Each step writes the new alpha into temp, which ends the loop, so fadeAmount must be above
    // zero. Steps of 0.1 every 0.05 seconds darken the screen in about half a second.
    while (temp.w <= FadeOverlay::kDark) {
        if (engine::Image* img = blackImage.get()) FadeOverlay::step(*img, temp, fadeAmount);
        co_await engine::wait(fadeDelay);
    }
    SetPickUpPosition.raise(pickingPosition2);
    co_await engine::wait(kDarkHold);
    while (temp.w >= FadeOverlay::kClear) {
        if (engine::Image* img = blackImage.get()) FadeOverlay::step(*img, temp, -fadeAmount);
        co_await engine::wait(fadeDelay);
    }
    if (engine::Image* img = blackImage.get()) img->game_object().set_active(false);
}

}  // namespace velmaro
