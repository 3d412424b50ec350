#pragma once
// Builds each level's mission objects into its group from content/missions.json and the
// level records (the rescue's spots and people, then the opening the mission names), the one
// person switch of the scene with its grab moment on the robot's pick-up clip, and the look
// of the loading overlay.

#include "engine/core/Scene.hpp"
#include "scenes/Content.hpp"
#include "scenes/GamePlayGroups.hpp"

namespace velmaro {

class MissionAssembly {
public:
    static constexpr float kGrabMoment = 0.6f;  // seconds into the pick-up clip
    static constexpr int kLoadingCanvasOrder = 40;

    static void build(engine::Scene& scene, const GamePlayGroups& groups, const Content& content);

private:
    static void build_loading_overlay(engine::Scene& scene, const GamePlayGroups& groups);
    // The three cutscenes that take the loading overlay away do so on their timetables.
    static bool lifts_loading_overlay(Opening o);
};

}  // namespace velmaro
