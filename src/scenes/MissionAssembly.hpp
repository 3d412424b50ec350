#pragma once
// Builds each level's mission objects into its group from content/missions.json and the
// level records: the opening (incident or cutscene, its props, routes and camera), the people
// to rescue and the ones carried, the pick-up spots, drop markers and destinations with their
// markers and minimap points, the tutorial, the gang levels' fade, the arena's waves, and the
// look of the loading overlay.

#include "engine/Scene.hpp"
#include "scenes/Content.hpp"
#include "scenes/GamePlayGroups.hpp"

namespace velmaro {

class MissionAssembly {
public:
    static constexpr const char* kMapPointTag = "MapPoint";
    static constexpr float kPersonAhead = 1.5f;  // the person lies this far in front of the spot
    static constexpr float kSpotRadius = 4.0f;
    static constexpr float kVehicleSpotRadius = 7.0f;
    static constexpr float kSpotHeight = 6.0f;
    static constexpr float kGrabMoment = 0.6f;  // seconds into the pick-up clip

    static void build(engine::Scene& scene, const GamePlayGroups& groups, const Content& content);

private:
    static void build_loading_overlay(engine::Scene& scene, const GamePlayGroups& groups);
};

}  // namespace velmaro
