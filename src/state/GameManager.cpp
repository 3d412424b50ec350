/*
 * Turns the navigation flags into one open screen when the scene wakes, by activating groups of
 * objects. The flags are static and survive a scene load, so each route clears those it has used,
 * or the next load would repeat it. Empty references are skipped.
 */
#include "state/GameManager.hpp"

#include "engine/core/Sequence.hpp"
#include "gameplay/SoundManager.hpp"
#include "services/CustomAnalytics.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

namespace {
void activate(const GameManager::Group& group) {
    if (engine::GameObject* o = group.get()) o->set_active(true);
}
void deactivate(const GameManager::Group& group) {
    if (engine::GameObject* o = group.get()) o->set_active(false);
}
void activate_child(const GameManager::Group& group, std::size_t index) {
    if (engine::GameObject* o = group.get()) {
        if (engine::GameObject* c = o->child(index)) c->set_active(true);
    }
}
}  // namespace

void GameManager::awake() {
    // TakeToSs wins over the other two flags, and takeToMm wins over PlayLevel: with both of those
    // set, the main menu opens.
    if (GameConstants::TakeToSs) {
        OpenLevelSelection();
    } else if (!GameConstants::PlayLevel || GameConstants::takeToMm) {
        OpenMainMenu();
    } else {
        OpenGameplay();
    }
}

void GameManager::OpenLevelSelection() {
    CustomAnalytics::logDesignEvent("Back_To_Level_Selection_Screen");
    GameConstants::PlayLevel = false;
    if (SoundManager* sound = SoundManager::instance.get()) sound->SetSelectionScreenMusic(true);
    GameConstants::TakeToSs = false;
    GameConstants::takeToMm = false;
    for (const Group& group : ssDetails) activate(group);
}

void GameManager::OpenMainMenu() {
    GameConstants::takeToMm = false;
    activate(mainMenu);
}

void GameManager::OpenGameplay() {
    activate(loading);
    GameConstants::PlayLevel = false;
    activate(Environment);
    activate(levelHandler);
    // Vehicle levels use child 1 of the character and return early, without the npc group, the map
    // or the delayed controls; other levels use child 4.
    if (GameConstants::is_vehicle_level(GameConstants::currentLevel)) {
        activate(mainCam);
        activate(gpUiManager);
        activate(gpManager);
        activate_child(character, 1);
        return;
    }
    activate(mainCam);
    activate(npcManager);
    activate(gpUiManager);
    activate(gpManager);
    activate_child(character, 4);
    // Has to follow gpManager, whose activation brings the map group into being.
    activate(map);
    start_sequence(ControlsSequence(), "ControlsSequence");
}

engine::Sequence GameManager::ControlsSequence() {
    // The wait suspends only this sequence, so the level is already open for these 12 seconds.
    co_await engine::wait(kControlsDelay);
    activate(convertToJetButton);
    activate(robotControls);
    deactivate(jetControls);
}

}  // namespace velmaro
