// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <string>

#include "desktop/render/ModelLibrary.hpp"
#include "desktop/render/PoseTracker.hpp"
#include "engine/EngineTestKit.hpp"
#include "engine/animation/AnimationController.hpp"
#include "engine/animation/AnimationPlayer.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace {

using velmaro::desktop::Model;
using velmaro::desktop::ModelLibrary;
using velmaro::desktop::PoseInput;
using velmaro::desktop::PoseTracker;

// Runs a PoseTracker over real scene objects and checks the PoseInput it derives from a mesh's
// animation components, its motion and its parent's tilt. A simulated frame changes the scene,
// calls input_for for the renderer with the frame's length, and closes with end_frame. The tracker
// remembers each renderer between frames: this is how poses ease in and how speed and turning are
// found from differences in position and rotation. The order of calls therefore matters, and a
// renderer that was not asked about before end_frame loses its state. Tests that need a clean
// start create a new tracker.
class PoseTrackerTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load([](engine::Scene&) {});
    }
    // The robot as the game builds it: the controller on the character, the mesh on a child.
    engine::MeshRenderer& robot(engine::AnimationController** controller = nullptr) {
        // The controller sits on the parent and the mesh on the child, so the tracker has to find
        // the controller above the object it is drawing.
        auto& root = scene().create_object("Robot");
        auto& c = root.add_component<engine::AnimationController>();
        c.add_animation_set("baseC");
        c.add_animation_set("fly");
        c.add_animation_set("flyWithPersonInHand");
        c.add_animation_set("baseCWithPersonInHand");
        // Grounded starts true; otherwise a freshly built robot would ease towards the airborne
        // pose at once.
        c.add_bool("Grounded", true);
        c.add_bool("PickUp");
        if (controller) *controller = &c;
        auto& mesh = scene().create_object("Mesh", &root);
        return mesh.add_component<engine::MeshRenderer>(
            "robot", std::vector<std::shared_ptr<engine::Material>>{});
    }
    // The default 60 frames of 1/60 add up to one simulated second. Only the last frame's input
    // comes back, after every easing has had that time to run.
    PoseInput settle(PoseTracker& t, engine::MeshRenderer& r, int frames = 60) {
        PoseInput in;
        for (int i = 0; i < frames; ++i) {
            in = t.input_for(r, ModelLibrary::get("robot"), 1.0f / 60.0f);
            t.end_frame();
        }
        return in;
    }
};

TEST_F(PoseTrackerTest, AnimationSetsAndParametersChooseThePose) {
    struct Case {
        const char* set;
        bool grounded;
        bool pick_up;
        float carry, fly, airborne;
    };
    const Case cases[] = {
        {"baseC", true, false, 0, 0, 0},
        {"fly", true, false, 0, 1, 0},
        {"flyWithPersonInHand", true, false, 1, 1, 0},
        {"baseCWithPersonInHand", true, false, 1, 0, 0},
        {"baseC", false, false, 0, 0, 1},  // jumping or falling
        {"fly", false, false, 0, 1, 0},    // flying is not falling
        {"baseC", true, true, 1, 0, 0},    // picking someone up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set) + (c.grounded ? "" : " airborne") +
                     (c.pick_up ? " pick-up" : ""));
        engine::AnimationController* controller = nullptr;
        // A new robot and a new tracker for each row keep the easing of one row from leaking into
        // the next.
        engine::MeshRenderer& r = robot(&controller);
        PoseTracker tracker;
        // One frame in the base pose gives the tracker a resting state to ease away from.
        settle(tracker, r, 1);
        controller->set_animation_set(c.set);
        controller->set_bool("Grounded", c.grounded);
        controller->set_bool("PickUp", c.pick_up);
        const PoseInput first = tracker.input_for(r, ModelLibrary::get("robot"), 1.0f / 60.0f);
        tracker.end_frame();
        // Poses ease in rather than snap...
        if (c.carry > 0.0f) {
            // One frame is a sixtieth of a second, so a carry already at half or more would show
            // as a jump.
            EXPECT_LT(first.carry, 0.5f);
        }
        // ...and arrive within a second.
        const PoseInput in = settle(tracker, r);
        EXPECT_NEAR(in.carry, c.carry, 0.02f);
        EXPECT_NEAR(in.fly, c.fly, 0.02f);
        EXPECT_NEAR(in.airborne, c.airborne, 0.02f);
        // Switching off the parent takes its mesh along, so robots from earlier rows do not stay
        // active in the scene.
        r.game_object().parent()->set_active(false);
    }
}

TEST_F(PoseTrackerTest, AStumbleKnocksThePersonOverQuickly) {
    auto& walker = scene().create_object("WalkingPerson");
    auto& controller = walker.add_component<engine::AnimationController>();
    controller.add_bool("Stumble");
    auto& r = walker.add_component<engine::MeshRenderer>(
        "person", std::vector<std::shared_ptr<engine::Material>>{});
    PoseTracker tracker;
    const Model& person = ModelLibrary::get("person");
    // Each call runs a whole frame, so two checks that call step() look at two successive frames
    // and not at the same one.
    auto step = [&] {
        const PoseInput in = tracker.input_for(r, person, 1.0f / 60.0f);
        tracker.end_frame();
        return in;
    };
    EXPECT_EQ(step().knocked, 0.0f);
    controller.set_bool("Stumble", true);
    EXPECT_GT(step().knocked, 0.0f);
    EXPECT_LT(step().knocked, 0.5f);  // a fall, not a snap
    PoseInput in;
    // With the two frames above this makes 32 since the stumble began, just over half a second.
    for (int i = 0; i < 30; ++i) in = step();
    // The fall must land on 1 itself; an easing that only creeps closer would not pass.
    EXPECT_FLOAT_EQ(in.knocked, 1.0f);  // down within half a second
}

TEST_F(PoseTrackerTest, TheCarriersUpIsTheParentsInTheModelsSpace) {
    auto& hands = scene().create_object("CarryPoint");
    hands.transform().set_rotation(glm::angleAxis(glm::radians(35.0f), glm::vec3(1, 0, 0)));
    auto& held = scene().create_object("PersonInHand", &hands);
    // This local roll is all that separates the model from its carrier. The model's world rotation
    // is carrier times roll, so undoing it on the carrier's up cancels the 35 degree tilt and
    // leaves the inverse roll of (0, 1, 0), which is (1, 0, 0).
    held.transform().set_local_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    auto& r = held.add_component<engine::MeshRenderer>(
        "person", std::vector<std::shared_ptr<engine::Material>>{});
    PoseTracker tracker;
    const PoseInput in = tracker.input_for(r, ModelLibrary::get("person"), 1.0f / 60.0f);
    // A quarter roll about z turns the carrier's up onto the model's +x, whatever the carrier's
    // own tilt.
    EXPECT_NEAR(in.up.x, 1.0f, 1e-4f);
    EXPECT_NEAR(in.up.y, 0.0f, 1e-4f);
    EXPECT_NEAR(in.up.z, 0.0f, 1e-4f);
}

TEST_F(PoseTrackerTest, MotionDrivesTheStrideAndTeleportsDoNot) {
    engine::MeshRenderer& r = robot();
    PoseTracker tracker;
    // Speed needs two positions: the first frame records one and the second finds no change.
    PoseInput in = settle(tracker, r, 2);
    EXPECT_FLOAT_EQ(in.move_speed, 0.0f);
    const float phase = in.walk_phase;
    // Each pass moves the parent by 5/60 in 1/60 of a second, and the mesh goes with it, so the
    // measured speed should settle at 5.
    for (int i = 0; i < 60; ++i) {
        r.game_object().parent()->transform().translate(
            {0.0f, 0.0f, 5.0f / 60.0f});  // 5 m/s forward
        in = tracker.input_for(r, ModelLibrary::get("robot"), 1.0f / 60.0f);
        tracker.end_frame();
    }
    EXPECT_NEAR(in.move_speed, 5.0f, 0.1f);
    EXPECT_NE(in.walk_phase, phase);
    // Taken as motion, 500 within one frame would be a speed of 30000 and would throw the legs
    // about. Such a jump has to give zero at once, with no easing down from 5.
    r.game_object().parent()->transform().translate({500.0f, 0.0f, 0.0f});  // a respawn
    in = tracker.input_for(r, ModelLibrary::get("robot"), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(in.move_speed, 0.0f);
}

TEST_F(PoseTrackerTest, TurningAndClimbingReachThePose) {
    // Yaw about +y swings the nose from +z towards +x, the model's left.
    const struct {
        // Both are rates per second, so the loop applies a sixtieth of each in every frame.
        float yaw_rate, climb;
    } cases[] = {{-1.0f, 0.0f}, {0.8f, 0.0f}, {0.0f, 3.0f}, {0.5f, -2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("yaw " + std::to_string(c.yaw_rate) + " climb " + std::to_string(c.climb));
        engine::MeshRenderer& r = robot();
        engine::Transform& body = r.game_object().parent()->transform();
        PoseTracker tracker;
        PoseInput in = settle(tracker, r, 1);
        for (int i = 0; i < 60; ++i) {
            // Multiplied from the left, so the turn is about the world's vertical axis whatever
            // the body's present rotation.
            body.set_rotation(glm::angleAxis(c.yaw_rate / 60.0f, glm::vec3(0, 1, 0)) *
                              body.rotation());
            body.translate({0.0f, c.climb / 60.0f, 0.0f});
            in = tracker.input_for(r, ModelLibrary::get("robot"), 1.0f / 60.0f);
            tracker.end_frame();
        }
        // The sign flips: a yaw of 0.8 about +y swings the nose to the left and reads as -0.8.
        EXPECT_NEAR(in.turn_rate, -c.yaw_rate, 0.02f);  // positive to the right
        EXPECT_NEAR(in.climb, c.climb, 0.02f);
        EXPECT_EQ(in.model, "robot");
        r.game_object().parent()->set_active(false);
    }
}

TEST_F(PoseTrackerTest, ClipsReachTheRigAndStateGoesWithItsRenderer) {
    auto& car = scene().create_object("Converter");
    auto& player = car.add_component<engine::AnimationPlayer>();
    player.add_clip("startfly", 2.0f);
    auto& mesh = car.add_component<engine::MeshRenderer>(
        "car_jet_morph", std::vector<std::shared_ptr<engine::Material>>{});
    ASSERT_TRUE(player.play("startfly"));
    eng().frame(1.0f);  // half way through
    PoseTracker tracker;
    // A step of zero shows that the clip's progress comes from the player and not from time
    // counted by the tracker: 1 second into a 2 second clip is 0.5.
    const PoseInput in = tracker.input_for(mesh, ModelLibrary::get("car_jet_morph"), 0.0f);
    EXPECT_EQ(in.clip, "startfly");
    EXPECT_NEAR(in.clip_time, 0.5f, 1e-3f);
    EXPECT_NEAR(ModelLibrary::get("car_jet_morph").morph_amount(in), 0.5f, 1e-3f);
    tracker.end_frame();
    // The renderer was asked about before this end_frame, so it is kept. The next end_frame
    // follows with no input_for in between and drops it.
    EXPECT_EQ(tracker.tracked(), 1u);
    tracker.end_frame();  // not drawn this frame
    EXPECT_EQ(tracker.tracked(), 0u);
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
