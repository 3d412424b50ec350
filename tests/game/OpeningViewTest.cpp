// Every level's opening view, played through the real main scene: when the player first
// takes over (the objective dialog confirmed) the camera looks down a street, not into a
// wall, and stands outside the robot's body.

#include <glm/geometric.hpp>
#include <string>

#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/render/Camera.hpp"
#include "game/PlayedLevelKit.hpp"
#include "gameplay/ChaseCamera.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "gameplay/OrbitCamera.hpp"
#include "scenes/PlayerAssembly.hpp"

namespace velmaro {
namespace {

// Open street the opening view has ahead of it, metres.
constexpr float kClearAhead = 20.0f;
constexpr float kNearPlane = 0.3f;
// Cutscenes may hold the objective back well past its 10 s.
constexpr float kLongestOpening = 60.0f;

bool of_the_player(const engine::GameObject* o) {
    for (; o != nullptr; o = o->parent()) {
        if (o->name() == "Character") return true;
    }
    return false;
}

class OpeningViewTest : public played_level::PlayedLevel,
                        public ::testing::WithParamInterface<int> {
protected:
    OpeningViewTest() { frame_ = 1.0f / 30.0f; }

    // Up to the moment the player confirms the objective and takes the controls.
    void open(int level) {
        start_level(level);
        const int most = static_cast<int>(kLongestOpening / frame_);
        for (int i = 0; i < most && !pressable("ObjectiveDialogueHandler.OkButtonClicked"); ++i)
            frames(1);
        click("ObjectiveDialogueHandler.OkButtonClicked");
        frames(2);
        for (int i = 0; i < most && gameplay_camera() == nullptr; ++i) frames(1);
    }
    // The current camera when it is the robot's or a vehicle's, not a cutscene's.
    const engine::Camera* gameplay_camera() const {
        const engine::Camera* cam = engine::Camera::current(scene());
        if (cam == nullptr) return nullptr;
        const engine::GameObject& o = cam->game_object();
        return o.get_component<OrbitCamera>() != nullptr || o.get_component<ChaseCamera>() != nullptr
                   ? cam
                   : nullptr;
    }
    // The player's form the camera follows.
    const engine::GameObject* followed(const engine::Camera& cam) const {
        const engine::GameObject& o = cam.game_object();
        if (const auto* orbit = o.get_component<OrbitCamera>()) return orbit->target.get();
        if (const auto* chase = o.get_component<ChaseCamera>()) return chase->target.get();
        return nullptr;
    }

    // The first scenery along the view's level heading, or nothing within `reach`.
    std::string blocked_ahead(const engine::Camera& cam, float reach, float* at) const {
        glm::vec3 ahead = cam.transform().forward();
        ahead.y = 0.0f;
        ahead = glm::normalize(ahead);
        engine::PhysicsWorld* world = engine::PhysicsWorld::find(scene());
        for (const engine::RaycastHit& hit : world->raycast_all(cam.transform().position(), ahead,
                                                                reach, HeroCtrl::kWorldLayers)) {
            const engine::GameObject* o = hit.game_object();
            if (of_the_player(o)) continue;
            const engine::RigidBody* body = hit.body.get();
            // Walkers and cars cross the street; only what stands still blocks it.
            if (body != nullptr && !body->is_kinematic()) continue;
            *at = hit.distance;
            return o != nullptr ? o->name() : "?";
        }
        return {};
    }
};

TEST_P(OpeningViewTest, LooksDownAStreetFromOutsideTheRobot) {
    const int level = GetParam();
    open(level);
    const engine::Camera* cam = gameplay_camera();
    ASSERT_NE(cam, nullptr) << "no gameplay camera after the opening";
    const engine::GameObject* player = followed(*cam);
    ASSERT_NE(player, nullptr);
    // The street runs on past the player, not only up to it.
    const float reach =
        glm::distance(cam->transform().position(), player->transform().position()) + kClearAhead;
    float at = 0.0f;
    const std::string wall = blocked_ahead(*cam, reach, &at);
    EXPECT_TRUE(wall.empty()) << cam->game_object().name() << " faces " << wall << " " << at
                              << " m ahead (want " << reach << ")";
    if (const auto* orbit = cam->game_object().get_component<OrbitCamera>()) {
        EXPECT_GE(orbit->body_clearance(cam->transform().position()), kNearPlane);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, OpeningViewTest, ::testing::Range(0, 18),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace velmaro
