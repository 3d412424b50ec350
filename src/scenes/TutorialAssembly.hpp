#pragma once
// Builds the controls tutorial of the first rescue (its instruction panel, hints, fly button,
// fade and walk points, started once the objective has been read) and the transform hint
// that holds the player's car on the highway of the first level.

#include "scenes/MissionSite.hpp"

namespace velmaro {

class TutorialHandler;

class TutorialAssembly {
public:
    explicit TutorialAssembly(MissionSite& site);
    void build();
    // The zone on the highway where the car is held until the player converts.
    void transform_hint();

private:
    using GameObject = engine::GameObject;

    GameObject& walk_point(GameObject& parent, const char* name, glm::vec3 at, bool final_point,
                           TutorialHandler& handler);

    MissionSite& site;
    engine::Scene& scene;
    GamePlayManager* coordinator;
    const LevelRecord* record;
    const LevelMission* mission;
    GameObject* level;
};

}  // namespace velmaro
