#pragma once
// What the builders of one level's mission share while they fill its group: the scene, the
// content, the coordinator and the person switch, the level being built, and the rescue's
// spots and people that its opening hides and reveals.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Scene.hpp"
#include "platform/EnemyAi.hpp"
#include "scenes/Content.hpp"

namespace velmaro {

class GamePlayManager;
class HeroCtrl;
class PersonSwitchingHandler;

struct MissionSite {
    using GameObject = engine::GameObject;
    using Ref = engine::Ref<GameObject>;

    MissionSite(engine::Scene& scene, const Content& content, GamePlayManager& coordinator,
                PersonSwitchingHandler& switcher,
                std::shared_ptr<const platform::StreetMap> streets);

    // Starts on a level: what follows builds into `group`.
    void begin(const LevelRecord& r, const LevelMission& m, GameObject& group);

    bool vehicle() const { return record->form == LevelForm::Vehicle; }
    bool rescue() const { return record->pickingPosition.has_value(); }
    // The pick-up spots are wider where a vehicle has to land in them.
    float spot_radius() const;

    // The destination, the first pick-up spot and its person, and the person carried away.
    void build_rescue();
    GameObject& pick_up_spot(const std::string& name, const Marker& at, bool active);
    // An object of the opening, at the level's start.
    GameObject& opening_object(const char* name);
    // The level's enemy group, if it fields one.
    GameObject* combat_group() const;
    // The robot's controller, whose hands carry the person.
    engine::Ref<HeroCtrl> robot() const;

    engine::Scene& scene;
    const Content& content;
    GamePlayManager* coordinator;
    PersonSwitchingHandler& switcher;
    std::shared_ptr<const platform::StreetMap> streets;

    const LevelRecord* record = nullptr;
    const LevelMission* mission = nullptr;
    GameObject* level = nullptr;
    Ref pickUpSpot;
    Ref destination;
    std::vector<Ref> lyingPersons;
    bool spotRevealed = false;  // the opening shows the spot and the person itself

private:
    static bool opening_reveals_spot(Opening o);
    bool at_hospital(const Marker& m) const;
    void wire_person_switch();
    GameObject& carried_person(const std::string& name);

    Ref gangCarried_;  // the gang levels share one
};

}  // namespace velmaro
