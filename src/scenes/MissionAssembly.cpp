/*
 * Runs once over the level records and fills each level's group: a single MissionSite is pointed
 * at a level with begin, gets its rescue built if it has one, and is then handed to
 * OpeningAssembly, which builds on what the rescue left in it. All levels share one
 * PersonSwitchingHandler. The pick-up clip's event is added once, after the loop, because it
 * belongs to the robot and not to a level.
 */
#include "scenes/MissionAssembly.hpp"

#include "engine/animation/AnimationPlayer.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "level/LoadingOverlay.hpp"
#include "missions/PersonSwitchingHandler.hpp"
#include "scenes/CombatAssembly.hpp"
#include "scenes/LevelAssembly.hpp"
#include "scenes/MissionKit.hpp"
#include "scenes/MissionSite.hpp"
#include "scenes/OpeningAssembly.hpp"
#include "scenes/UiKit.hpp"

namespace velmaro {

using engine::GameObject;
using K = UiKit;

void MissionAssembly::build(engine::Scene& scene, const GamePlayGroups& groups,
                            const Content& content) {
    // This comes before the checks below, so the overlay gets its look even when the missions are
    // given up.
    build_loading_overlay(scene, groups);
    GameObject* levels = groups.levelHandler.get();
    GameObject* hub = groups.gpManager.get();
    GamePlayManager* coordinator = hub != nullptr ? hub->get_component<GamePlayManager>() : nullptr;
    if (levels == nullptr || coordinator == nullptr) {
        engine::Log::write("MissionAssembly: no level configuration or coordinator, no missions");
        return;
    }
    auto& switcher = scene.create_object("PersonSwitcher").add_component<PersonSwitchingHandler>();
    // The streets already made for the scene are reused; the map is built from the city content
    // only when the groups carry none.
    MissionSite site(scene, content, *coordinator, switcher,
                     groups.streets ? groups.streets : CombatAssembly::street_map(content.city));
    for (const LevelRecord& record : content.levels) {
        const LevelMission* mission = content.missions.find(record.index);
        GameObject* group = levels->find(LevelAssembly::level_name(record.index));
        // A record without a mission or without a group in the scene is skipped, and the other
        // levels are still built.
        if (mission == nullptr || group == nullptr) continue;
        site.begin(record, *mission, *group);
        // The rescue goes first, since begin has just cleared the spot, destination and lying
        // persons that build_rescue fills in.
        if (site.rescue()) site.build_rescue();
        OpeningAssembly(site).build();
        // Every other opening, Opening::none included, needs an object that takes the overlay
        // away: a tutorial level gets a LoadingOverlayLift, a fire level does not.
        if (!lifts_loading_overlay(mission->opening)) {
            MissionKit::object(scene, *group, "LoadingOverlayLift", record.startPosition.position)
                .add_component<LoadingOverlay>();
        }
    }
    // The grab moment of the pick-up clip hands the person over.
    if (GameObject* robot = coordinator->myPlayer.get()) {
        if (auto* clips = robot->get_component<engine::AnimationPlayer>()) {
            clips->add_event(
                HeroCtrl::kPickUpClip, kGrabMoment, "PersonSwitchingHandler.SwitchPersons",
                engine::weak_call(switcher, [](PersonSwitchingHandler& p) { p.SwitchPersons(); }));
        }
    }
}

bool MissionAssembly::lifts_loading_overlay(Opening o) {
    return o == Opening::carToFlyingCar || o == Opening::carToRobot || o == Opening::fire;
}

// The overlay covers the screen while a level is set up, above everything else.
void MissionAssembly::build_loading_overlay(engine::Scene& scene, const GamePlayGroups& groups) {
    GameObject* loading = groups.loading.get();
    if (loading == nullptr) return;
    // At 40 this canvas sorts above the fade canvases of MissionKit, which use 30, so a fade
    // cannot show over the loading screen.
    loading->add_component<engine::Canvas>().sort_order = kLoadingCanvasOrder;
    K::cover(scene, *loading, "Back", glm::vec4(0.02f, 0.03f, 0.06f, 1.0f));
    K::label(scene, *loading, "Title", "VELMARO", K::kCenter, {0, -40}, {600, 80}, 54, true);
    K::label(scene, *loading, "Text", "LOADING...", K::kCenter, {0, 40}, {400, 50}, 28, true);
}

}  // namespace velmaro
