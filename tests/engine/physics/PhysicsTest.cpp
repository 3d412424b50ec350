/*
 * Drives a physics world through a real scene: a builder passed to load() places colliders and
 * bodies, steps() advances whole fixed steps, and the test then reads back transforms, velocities,
 * hook lines and ray hits. ContactLog turns trigger and collision hooks into text in the shared
 * hook_log, so a test can compare who was told what, and in which order. Ray tests check the world
 * either against distances worked out by hand or against box_entry and capsule_entry, which find
 * the same entry point without the physics engine. Object pointers are captured while the scene is
 * built and used afterwards, so they hold only while that scene and object live.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/EngineTestKit.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/CollisionMesh.hpp"
#include "engine/physics/CompoundCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace {

using engine::BoxCollider;
using engine::Collision;
using engine::ForceMode;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::RigidBody;
using engine::Scene;
using engine::SphereCollider;
using engine_test::hook_log;
using engine_test::lines_with;
using engine_test::note;
using Lines = std::vector<std::string>;

// Length of one fixed step in seconds. A frame of exactly this length runs one step, which lets
// tests count steps instead of time; fifty of them make one second.
constexpr float kStep = engine::Time::kFixedDeltaTime;

// Writes "<object>.<hook>:<other>" for every trigger and collision hook whose other object
// carries `tag` (any tag when empty); keeps the collisions; can act on the other object.
class ContactLog : public engine::Component {
public:
    // The default empty tag turns filtering off, so a plain add_component<ContactLog>() hears
    // everything.
    explicit ContactLog(std::string tag = {}) : tag_(std::move(tag)) {}

    void on_trigger_enter(GameObject& other) override { hook("enter", other); }
    void on_trigger_stay(GameObject& other) override { hook("stay", other); }
    void on_trigger_exit(GameObject& other) override { hook("exit", other); }
    // The collision is stored before hook() applies the tag filter, so `collisions` also holds
    // contacts whose line was filtered out. The other object is dereferenced, so it must be set in
    // every collision delivered here.
    void on_collision_enter(const Collision& c) override {
        collisions.push_back(c);
        hook("collide", *c.other);
    }

    std::vector<Collision> collisions;
    // Called on "enter" only, after the line is written, so a test sees the entry in the log even
    // when the callback hides or destroys an object. It can be replaced between steps to change
    // what the zone does next.
    std::function<void(ContactLog&, GameObject&)> on_enter;

private:
    // The order matters: filter first, then log, then act. Acting before logging would let a
    // callback that destroys something alter what is recorded. `what` is wrapped in a std::string
    // because comparing two char pointers would compare addresses, not text.
    void hook(const char* what, GameObject& other) {
        if (!tag_.empty() && !other.compare_tag(tag_)) return;
        note(game_object().name() + "." + what + ":" + other.name());
        if (on_enter && std::string(what) == "enter") on_enter(*this, other);
    }
    std::string tag_;
};

// The placing helpers are static and take the scene, so they can be used inside the builder given
// to load() on the scene being built. The others work on the scene that load() has already put in
// place.
class PhysicsTest : public engine_test::EngineTest {
protected:
    // The position is local: with a parent it is an offset from that parent, without one it is the
    // world position. A wheel placed at y = -1 under a cart at y = 3 therefore starts at y = 2.
    static GameObject& place(Scene& s, const std::string& name, const glm::vec3& position,
                             GameObject* parent = nullptr) {
        auto& o = s.create_object(name, parent);
        o.transform().set_local_position(position);
        return o;
    }
    // No RigidBody is added, so the result is a static collider. `size` is the full edge length on
    // each axis, not the half extent: size 1 at x = 5 has its faces at 4.5 and 5.5.
    static GameObject& wall(Scene& s, const std::string& name, const glm::vec3& position,
                            const glm::vec3& size, bool trigger = false) {
        auto& o = place(s, name, position);
        o.add_component<BoxCollider>(size).set_trigger(trigger);
        return o;
    }
    // A ball of radius 0.5 on a body of mass 1.
    static GameObject& ball(Scene& s, const std::string& name, const glm::vec3& position,
                            bool gravity = true) {
        auto& o = place(s, name, position);
        o.add_component<SphereCollider>(0.5f);
        o.add_component<RigidBody>().set_use_gravity(gravity);
        return o;
    }
    // One metre thick and centred at y = -0.5, so the top surface lies at y = 0 and a resting
    // height equals the distance from an object's origin to its lowest point.
    static GameObject& ground(Scene& s) {
        return wall(s, "ground", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
    }
    // Dereferences the lookup directly, so the object must already carry a RigidBody.
    static RigidBody& body(GameObject& o) { return *o.get_component<RigidBody>(); }

    PhysicsWorld& world() { return PhysicsWorld::of(scene()); }
    // Each frame is given exactly one fixed step of time, so `count` is the number of simulation
    // steps, not merely of rendered frames.
    void steps(int count) { frames(count, kStep); }
    // Runs `count` steps and returns the log lines of each.
    std::vector<Lines> logged_steps(int count) {
        // The log is cleared before each step, so entry i holds only what step i reported, and
        // lines written before the call are lost. Afterwards hook_log still holds the last step's
        // lines.
        std::vector<Lines> out;
        for (int i = 0; i < count; ++i) {
            hook_log.clear();
            steps(1);
            out.push_back(hook_log);
        }
        return out;
    }
};

TEST_F(PhysicsTest, GravityPullsBodiesThatUseIt) {
    GameObject *falling = nullptr, *floating = nullptr;
    load([&](Scene& s) {
        falling = &ball(s, "falling", {0.0f, 10.0f, 0.0f});
        floating = &ball(s, "floating", {5.0f, 10.0f, 0.0f}, false);
    });
    frames(60);  // one second of 1/60 s frames
    // Semi-implicit Euler over 50 steps falls a little further than ½gt².
    EXPECT_NEAR(10.0f - falling->transform().position().y, 4.905f, 0.15f);
    // The velocity has no such surplus: fifty steps of 9.81 * 0.02 add up to 9.81 m/s. The
    // position does, because each step moves with the velocity already raised: 9.81 * 0.0004 * (1
    // + 2 + ... + 50) = 5.00 m against 4.905 m.
    EXPECT_NEAR(body(*falling).velocity().y, -9.81f, 0.01f);
    EXPECT_EQ(floating->transform().position(), glm::vec3(5.0f, 10.0f, 0.0f));
    EXPECT_EQ(body(*floating).velocity(), glm::vec3(0.0f));
}

TEST_F(PhysicsTest, EveryShapeComesToRestOnAStaticBox) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> add;
        float rest_height;
    };
    const std::vector<Case> cases = {
        {"box", [](GameObject& o) { o.add_component<BoxCollider>(glm::vec3(1.0f)); }, 0.5f},
        {"sphere", [](GameObject& o) { o.add_component<SphereCollider>(0.25f); }, 0.25f},
        {"capsule", [](GameObject& o) { o.add_component<engine::CapsuleCollider>(0.3f, 2.0f); },
         1.0f},
        {"scaled box",
         [](GameObject& o) {
             o.transform().set_local_scale(glm::vec3(2.0f));
             o.add_component<BoxCollider>(glm::vec3(1.0f));
         },
         1.0f},
        {"offset centre",
         [](GameObject& o) {
             o.add_component<BoxCollider>(glm::vec3(1.0f), glm::vec3(0.0f, 0.5f, 0.0f));
         },
         0.0f},
    };
    std::vector<GameObject*> bodies;
    load([&](Scene& s) {
        ground(s);
        // Five shapes four metres apart run from x = -8 to 8, too far apart to touch and well
        // inside the 40 m floor.
        float x = -8.0f;
        for (const Case& c : cases) {
            auto& o = place(s, c.name, {x, 2.0f, 0.0f});
            c.add(o);
            // Without the freeze the capsule could topple and come to rest on its side, at 0.3
            // instead of 1.0.
            o.add_component<RigidBody>().set_freeze_rotation(true);
            bodies.push_back(&o);
            x += 4.0f;
        }
    });
    // Three seconds: enough for a fall of at most two metres and for the contact to settle below
    // the speed limit checked next.
    steps(150);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_NEAR(bodies[i]->transform().position().y, cases[i].rest_height, 0.02f);
        EXPECT_LT(glm::length(body(*bodies[i]).velocity()), 0.05f);
    }
}

// Force and Acceleration are spread over the step, Impulse and VelocityChange act in full; Force
// and Impulse are divided by mass or inertia, the other two are not. With mass 2 a push of 10
// gives 0.1 as a force, 0.2 as an acceleration, 5 as an impulse and 10 as a velocity change.
TEST_F(PhysicsTest, ForceModesFollowUnityWithMassTwo) {
    struct Case {
        const char* name;
        bool torque;
        ForceMode mode;
        float push;
        float expected;  // velocity (or spin) along the push after one step
    };
    // A unit cube of mass 2 has the moment of inertia 2/12 * (1 + 1) = 1/3 about each axis.
    const std::vector<Case> cases = {
        {"force", false, ForceMode::Force, 10.0f, 10.0f * kStep / 2.0f},
        {"acceleration", false, ForceMode::Acceleration, 10.0f, 10.0f * kStep},
        {"impulse", false, ForceMode::Impulse, 10.0f, 10.0f / 2.0f},
        {"velocity change", false, ForceMode::VelocityChange, 10.0f, 10.0f},
        {"torque force", true, ForceMode::Force, 1.0f, 1.0f * kStep * 3.0f},
        {"torque acceleration", true, ForceMode::Acceleration, 10.0f, 10.0f * kStep},
        {"torque impulse", true, ForceMode::Impulse, 1.0f, 3.0f},
        {"torque velocity change", true, ForceMode::VelocityChange, 2.0f, 2.0f},
    };
    std::vector<GameObject*> cubes;
    load([&](Scene& s) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            auto& o = place(s, cases[i].name, {4.0f * static_cast<float>(i), 0.0f, 0.0f});
            o.add_component<BoxCollider>(glm::vec3(1.0f));
            auto& rb = o.add_component<RigidBody>();
            rb.set_mass(2.0f);
            rb.set_use_gravity(false);
            // Gravity and angular drag are removed so that the push is the one thing that changes
            // the velocities; drag would scale the spin down and spoil the comparison after the
            // second step.
            rb.set_angular_drag(0.0f);
            cubes.push_back(&o);
        }
    });
    steps(1);  // the bodies take their shapes
    // The push goes in between two steps, so exactly one step consumes it. Torques turn about y
    // and forces push along x, the two components that along_push reads back.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        RigidBody& rb = body(*cubes[i]);
        if (cases[i].torque) {
            rb.add_torque({0.0f, cases[i].push, 0.0f}, cases[i].mode);
        } else {
            rb.add_force({cases[i].push, 0.0f, 0.0f}, cases[i].mode);
        }
    }
    steps(1);
    auto along_push = [&](std::size_t i) {
        RigidBody& rb = body(*cubes[i]);
        return cases[i].torque ? rb.angular_velocity().y : rb.velocity().x;
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The tolerance is relative for values above 1 and absolute below: 1e-3 for an expected
        // 10, 1e-4 for an expected 0.06.
        EXPECT_NEAR(along_push(i), cases[i].expected, 1e-4f * std::max(1.0f, cases[i].expected));
    }
    steps(1);  // a force acts for one step only
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_NEAR(along_push(i), cases[i].expected, 1e-4f * std::max(1.0f, cases[i].expected));
    }
}

// The balls are lined up along z and thrown along x without gravity, so they never meet and drag
// alone acts on each.
TEST_F(PhysicsTest, DragScalesVelocityEachStepAsUnityDoes) {
    const std::vector<float> drags = {0.0f, 0.5f, 2.0f, 10.0f};
    std::vector<GameObject*> balls;
    load([&](Scene& s) {
        for (std::size_t i = 0; i < drags.size(); ++i) {
            auto& o = ball(s, "ball" + std::to_string(i),
                           {0.0f, 0.0f, 3.0f * static_cast<float>(i)}, false);
            body(o).set_drag(drags[i]);
            body(o).set_velocity({10.0f, 0.0f, 0.0f});
            balls.push_back(&o);
        }
    });
    steps(50);
    for (std::size_t i = 0; i < drags.size(); ++i) {
        SCOPED_TRACE(drags[i]);
        // Each step divides the velocity by 1 + drag * step. Drag 2 gives 1 / 1.04 per step, and
        // after fifty steps 10 m/s has become about 1.41; drag 0 leaves it at 10. An exponential
        // decay would give 1.35 there, outside the tolerance of 0.01.
        float expected = 10.0f * std::pow(1.0f / (1.0f + drags[i] * kStep), 50.0f);
        EXPECT_NEAR(body(*balls[i]).velocity().x, expected, 1e-3f * 10.0f);
    }
}

// Two lanes five metres apart test the two ways of driving a kinematic body: writing the
// transform, and move_position. Both must sweep through the ball and push it rather than jump into
// it.
TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    GameObject *pusher = nullptr, *mover = nullptr, *target = nullptr, *other_target = nullptr;
    load([&](Scene& s) {
        pusher = &place(s, "pusher", {-2.0f, 0.0f, 0.0f});
        pusher->add_component<BoxCollider>(glm::vec3(1.0f));
        pusher->add_component<RigidBody>().set_kinematic(true);
        target = &ball(s, "target", {0.0f, 0.0f, 0.0f}, false);
        mover = &place(s, "mover", {-2.0f, 0.0f, 5.0f});
        mover->add_component<BoxCollider>(glm::vec3(1.0f));
        mover->add_component<RigidBody>().set_kinematic(true);
        other_target = &ball(s, "other target", {0.0f, 0.0f, 5.0f}, false);
    });
    // Forty moves of 0.05 m take both boxes from x = -2 to 0. Their front faces reach the balls at
    // move 20, when the box centre is at -1 and the face at -0.5. One move per step is what makes
    // the reported speed 0.05 / 0.02 = 2.5 m/s.
    for (int i = 1; i <= 40; ++i) {
        pusher->transform().set_local_position({-2.0f + 0.05f * static_cast<float>(i), pusher->transform().local_position().y, pusher->transform().local_position().z});
        body(*mover).move_position({-2.0f + 0.05f * static_cast<float>(i), 0.0f, 5.0f});
        steps(1);
    }
    // The kinematic bodies stay exactly where they were put and report their sweep speed.
    EXPECT_NEAR(pusher->transform().position().x, 0.0f, 1e-6f);
    EXPECT_NEAR(mover->transform().position().x, 0.0f, 1e-6f);
    EXPECT_NEAR(body(*pusher).velocity().x, 2.5f, 1e-3f);
    // The lower bounds are loose because the exact push depends on the contact solver. A ball that
    // was not pushed would still be at x = 0 with no speed.
    for (GameObject* pushed : {target, other_target}) {
        SCOPED_TRACE(pushed->name());
        EXPECT_GT(pushed->transform().position().x, 0.4f);
        EXPECT_GT(body(*pushed).velocity().x, 1.0f);
    }
}

TEST_F(PhysicsTest, KinematicAndGravitySwitchesTakeEffectAtOnce) {
    GameObject *flyer = nullptr, *crate = nullptr;
    load([&](Scene& s) {
        flyer = &ball(s, "flyer", {0.0f, 10.0f, 0.0f});
        crate = &ball(s, "crate", {5.0f, 10.0f, 0.0f});
        body(*crate).set_kinematic(true);
    });
    steps(10);
    // Exact equality is meant: a kinematic body must not be moved at all, whereas the flyer has
    // fallen about 0.22 m in the same ten steps.
    EXPECT_EQ(crate->transform().position().y, 10.0f);
    EXPECT_LT(flyer->transform().position().y, 9.9f);

    // Taking off: no gravity, straight up at 5 m/s. The crate is let go.
    body(*flyer).set_use_gravity(false);
    body(*flyer).set_velocity({0.0f, 5.0f, 0.0f});
    body(*crate).set_kinematic(false);
    float lift_off = flyer->transform().position().y;
    steps(10);
    EXPECT_NEAR(flyer->transform().position().y - lift_off, 10 * kStep * 5.0f, 1e-4f);
    EXPECT_NEAR(body(*flyer).velocity().y, 5.0f, 1e-4f);
    // The factor 55 is 1 + 2 + ... + 10, the velocity steps summed over ten moves, so the drop is
    // 9.81 * 0.0004 * 55 = 0.216 m. It comes out right only if the crate starts from rest, with no
    // speed gathered while it was kinematic.
    EXPECT_NEAR(10.0f - crate->transform().position().y, 9.81f * kStep * kStep * 55.0f, 1e-3f);

    // Caught again: a kinematic body stops where it is.
    body(*crate).set_kinematic(true);
    float caught = crate->transform().position().y;
    steps(5);
    EXPECT_EQ(crate->transform().position().y, caught);
    EXPECT_EQ(body(*crate).velocity(), glm::vec3(0.0f));
}

// The jet has a body but no collider, and its child has a trigger but no body. The child's trigger
// belongs to the jet's body, so both the jet and the sensor hear of the zone, while the zone is
// told about the sensor, the object that owns the collider.
TEST_F(PhysicsTest, TriggersRideTheirBodyAndReportToItsObject) {
    GameObject *jet = nullptr, *sensor = nullptr;
    load([&](Scene& s) {
        auto& zone = wall(s, "zone", {0.0f, 0.0f, 0.0f}, glm::vec3(2.0f));
        zone.set_tag("conversion");
        zone.add_component<ContactLog>();
        jet = &place(s, "jet", {-6.0f, 0.0f, 0.0f});
        jet->add_component<RigidBody>().set_use_gravity(false);
        jet->add_component<ContactLog>("conversion");
        sensor = &place(s, "sensor", {0.0f, 0.0f, 0.0f}, jet);
        sensor->add_component<SphereCollider>(1.0f).set_trigger(true);
        sensor->add_component<ContactLog>();
    });
    EXPECT_EQ(sensor->get_component<SphereCollider>()->attached_body(), &body(*jet));
    body(*jet).set_velocity({5.0f, 0.0f, 0.0f});
    // At 5 m/s a step covers 0.1 m, so sixty steps bring the jet from x = -6 to 0. Contact begins
    // at x = -2, where the sphere of radius 1 reaches the box face at x = -1; the next sixty steps
    // leave the box at x = 2.
    steps(60);  // 6 m: in at x = -2, still in at x = 0
    EXPECT_EQ(lines_with("enter"),
              (Lines{"zone.enter:sensor", "jet.enter:zone", "sensor.enter:zone"}));
    EXPECT_EQ(lines_with("jet.stay").size(), lines_with("sensor.stay").size());
    EXPECT_GT(lines_with("jet.stay").size(), 10u);
    EXPECT_TRUE(lines_with("exit").empty());
    steps(60);
    EXPECT_EQ(lines_with("exit"), (Lines{"zone.exit:sensor", "jet.exit:zone", "sensor.exit:zone"}));
    EXPECT_NEAR(body(*jet).velocity().x, 5.0f, 1e-4f) << "a trigger pushes nothing";
}

// A trigger meets only what some hook hears: its own heard tags, the other side's hooks, and
// a listener that arrives later brings the pair in from then on.
TEST_F(PhysicsTest, TriggersMeetOnlyWhatSomeHookHears) {
    // `area` overlaps both boxes but hears just the "Rocket" tag. `quiet` and `late` overlap each
    // other with no ContactLog on either, which is the case where the world need not form a pair.
    GameObject *area = nullptr, *quiet = nullptr, *late = nullptr;
    load([&](Scene& s) {
        area = &place(s, "area", {0.0f, 0.0f, 0.0f});
        area->add_component<RigidBody>().set_kinematic(true);
        auto& sphere = area->add_component<SphereCollider>(2.0f);
        sphere.set_trigger(true);
        sphere.set_heard_tags({"Rocket"});
        area->add_component<ContactLog>();
        wall(s, "rocket", {1.0f, 0.0f, 0.0f}, glm::vec3(0.5f)).set_tag("Rocket");
        wall(s, "robot", {-1.0f, 0.0f, 0.0f}, glm::vec3(0.5f)).set_tag("Player");
        // Two quiet triggers on bodies, overlapping: nobody listens to either.
        quiet = &place(s, "quiet", {10.0f, 0.0f, 0.0f});
        quiet->add_component<RigidBody>().set_kinematic(true);
        quiet->add_component<SphereCollider>(1.0f).set_trigger(true);
        late = &place(s, "late", {10.5f, 0.0f, 0.0f});
        late->add_component<RigidBody>().set_kinematic(true);
        late->add_component<SphereCollider>(1.0f).set_trigger(true);
    });
    steps(3);
    EXPECT_EQ(lines_with("enter"), (Lines{"area.enter:rocket"})) << "the robot is not heard";
    EXPECT_EQ(lines_with("quiet").size(), 0u);

    // The robot starts listening itself: the pair is made, and both sides hear of it.
    scene().find("robot")->add_component<ContactLog>();
    late->add_component<ContactLog>();
    hook_log.clear();
    steps(2);
    EXPECT_EQ(lines_with("enter"),
              (Lines{"area.enter:robot", "robot.enter:area", "late.enter:quiet"}));
}

// Both changes are made while the shapes already overlap and nothing moves, so a filter evaluated
// once on first contact would miss them. The first change is to the visitor's tag, the second to
// the trigger's own list.
TEST_F(PhysicsTest, TagsAndHeardTagsChangedInPlayReachTheFilter) {
    GameObject *area = nullptr, *crate = nullptr;
    SphereCollider* sphere = nullptr;
    load([&](Scene& s) {
        area = &place(s, "area", {0.0f, 0.0f, 0.0f});
        area->add_component<RigidBody>().set_kinematic(true);
        sphere = &area->add_component<SphereCollider>(2.0f);
        sphere->set_trigger(true);
        sphere->set_heard_tags({"Rocket"});
        area->add_component<ContactLog>();
        crate = &wall(s, "crate", {1.0f, 0.0f, 0.0f}, glm::vec3(0.5f));
        wall(s, "robot", {-1.0f, 0.0f, 0.0f}, glm::vec3(0.5f)).set_tag("Player");
    });
    steps(3);
    EXPECT_EQ(lines_with("enter"), Lines{}) << "neither is heard yet";

    crate->set_tag("Rocket");
    steps(2);
    EXPECT_EQ(lines_with("enter"), (Lines{"area.enter:crate"}));

    hook_log.clear();
    sphere->set_heard_tags({"Rocket", "Player"});
    steps(2);
    // The crate must not appear again: it was already inside, so widening the list gives it no
    // second enter.
    EXPECT_EQ(lines_with("enter"), (Lines{"area.enter:robot"}));
}

// The enemy enters the zone together with the player but leaves no line: the zone's log listens
// for "Player" and the enemy carries no log of its own.
TEST_F(PhysicsTest, TriggerEnterStayExitFollowTheShapesNotTheirBoxes) {
    GameObject *player = nullptr, *enemy = nullptr;
    load([&](Scene& s) {
        auto& zone = place(s, "zone", {0.0f, 0.0f, 0.0f});
        zone.add_component<SphereCollider>(1.0f).set_trigger(true);
        zone.add_component<ContactLog>("Player");
        player = &place(s, "player", {5.0f, 0.0f, 0.0f});
        player->set_tag("Player");
        player->add_component<SphereCollider>(0.1f);
        player->add_component<RigidBody>().set_use_gravity(false);
        player->add_component<ContactLog>();
        enemy = &place(s, "enemy", {-5.0f, 0.0f, 0.0f});
        enemy->set_tag("Enemy");
        enemy->add_component<SphereCollider>(0.1f);
        enemy->add_component<RigidBody>().set_use_gravity(false);
    });
    steps(2);
    EXPECT_TRUE(lines_with("zone.").empty());

    player->transform().set_position({0.2f, 0.0f, 0.0f});
    enemy->transform().set_position({-0.2f, 0.0f, 0.0f});
    // One enter on the first step, then a stay on each later step; enter and stay are never
    // reported together for the same pair.
    auto inside = logged_steps(3);
    EXPECT_EQ(inside[0], (Lines{"zone.enter:player", "player.enter:zone"}));
    EXPECT_EQ(inside[1], (Lines{"zone.stay:player", "player.stay:zone"}));
    EXPECT_EQ(inside[2], (Lines{"zone.stay:player", "player.stay:zone"}));

    // Still inside the zone's bounding box, but 1.13 from its centre: out of the sphere.
    player->transform().set_position({0.8f, 0.8f, 0.0f});
    auto leaving = logged_steps(2);
    EXPECT_EQ(leaving[0], (Lines{"zone.exit:player", "player.exit:zone"}));
    EXPECT_EQ(leaving[1], Lines{});
}

// Gate and post overlap from the start but neither has a body, so the pair is silent. The sled
// moves to x from -0.75 to -0.25, inside the gate yet clear of the post, which begins at 0.25, so
// exactly one pair is expected.
TEST_F(PhysicsTest, TriggersNeedABodyOnOneSideAndKinematicCounts) {
    GameObject* sled = nullptr;
    load([&](Scene& s) {
        auto& gate = wall(s, "gate", {0.0f, 0.0f, 0.0f}, glm::vec3(2.0f), true);
        gate.add_component<ContactLog>();
        wall(s, "post", {0.5f, 0.0f, 0.0f}, glm::vec3(0.5f)).add_component<ContactLog>();
        sled = &place(s, "sled", {-4.0f, 0.0f, 0.0f});
        sled->add_component<BoxCollider>(glm::vec3(0.5f));
        sled->add_component<RigidBody>().set_kinematic(true);
        sled->add_component<ContactLog>();
    });
    steps(2);
    EXPECT_TRUE(hook_log.empty()) << "a static collider inside a static trigger reports nothing";
    sled->transform().set_position({-0.5f, 0.0f, 0.0f});
    auto entering = logged_steps(1);
    EXPECT_EQ(entering[0], (Lines{"gate.enter:sled", "sled.enter:gate"}));
}

TEST_F(PhysicsTest, CollisionEnterReachesBothObjectsOnce) {
    GameObject *floor = nullptr, *dropped = nullptr;
    load([&](Scene& s) {
        floor = &ground(s);
        floor->add_component<ContactLog>();
        dropped = &ball(s, "ball", {0.0f, 3.0f, 0.0f});
        dropped->add_component<ContactLog>();
    });
    steps(150);
    // The whole log is compared, so a second contact report while the ball rests would fail here
    // as surely as a missing one.
    EXPECT_EQ(hook_log, (Lines{"ground.collide:ball", "ball.collide:ground"}));
    const auto& on_floor = floor->get_component<ContactLog>()->collisions;
    const auto& on_ball = dropped->get_component<ContactLog>()->collisions;
    ASSERT_EQ(on_floor.size(), 1u);
    ASSERT_EQ(on_ball.size(), 1u);
    EXPECT_EQ(on_ball[0].other, floor);
    EXPECT_EQ(on_floor[0].other, dropped);
    // Normals point from the other object into the receiver.
    EXPECT_NEAR(on_ball[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(on_floor[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(on_ball[0].point.y, 0.0f, 0.1f);
    // Dropped from 2.5 m above the contact: about 7 m/s when it lands.
    EXPECT_NEAR(on_ball[0].relative_velocity.y, std::sqrt(2.0f * 9.81f * 2.5f), 0.3f);
    EXPECT_EQ(on_floor[0].relative_velocity, -on_ball[0].relative_velocity);
}

// Two child colliders make one body: the wheel carries the weight, the roof is the first thing met
// from above. Contacts go to the child that owns the collider and to the body's object too, which
// is why both cart and wheel log the ground.
TEST_F(PhysicsTest, ChildCollidersRideTheirBodyAsOneShape) {
    GameObject *cart = nullptr, *wheel = nullptr;
    load([&](Scene& s) {
        ground(s).add_component<ContactLog>();
        cart = &place(s, "cart", {0.0f, 3.0f, 0.0f});
        cart->add_component<RigidBody>().set_freeze_rotation(true);
        cart->add_component<ContactLog>();
        wheel = &place(s, "wheel", {0.0f, -1.0f, 0.0f}, cart);
        wheel->add_component<SphereCollider>(0.5f);
        wheel->add_component<ContactLog>();
        place(s, "roof", {0.0f, 1.0f, 0.0f}, cart).add_component<BoxCollider>(glm::vec3(1.0f));
    });
    steps(150);
    // The wheel's bottom rests on the floor, 1.5 m below the cart's origin.
    EXPECT_NEAR(cart->transform().position().y, 1.5f, 0.02f);
    EXPECT_EQ(hook_log,
              (Lines{"ground.collide:wheel", "cart.collide:ground", "wheel.collide:ground"}));
    // A hit names two things: the object owning the collider, here the roof, and the body it
    // rides, here the cart's. The roof's top is at 1.5 + 1 + 0.5 = 3.
    auto down = world().raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->game_object()->name(), "roof");
    EXPECT_EQ(down->body.get(), &body(*cart));
    EXPECT_EQ(wheel->get_component<SphereCollider>()->attached_body(), &body(*cart));
    EXPECT_NEAR(down->point.y, 3.0f, 0.03f);
    // At y = 0.5 the ray runs through the middle of the wheel, whose centre rests one metre below
    // the cart's origin at 1.5.
    auto side = world().raycast({-5.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(side.has_value());
    EXPECT_EQ(side->game_object(), wheel);
}

// One row of the raycast table. Distance and normal are read only when a hit is expected, so the
// rows for misses leave them at zero.
struct RayCase {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    float max_distance;
    std::uint32_t mask;
    bool hit_triggers;
    const char* expected;  // null for a miss
    float distance;
    glm::vec3 normal;
};

TEST_F(PhysicsTest, RaycastsReportTheNearestMatchingCollider) {
    constexpr std::uint32_t kAll = PhysicsWorld::kAllLayers;
    constexpr std::uint32_t kNotWalls = ~PhysicsWorld::layer_mask(8);
    // Along +x stand a trigger, a wall on layer 8 and a wall on the default layer, with near faces
    // at 1.5, 4.5 and 8.5. The distance alone therefore tells which filter let the ray through.
    load([&](Scene& s) {
        wall(s, "curtain", {2.0f, 0.0f, 0.0f}, glm::vec3(1.0f), true);
        wall(s, "wall", {5.0f, 0.0f, 0.0f}, glm::vec3(1.0f)).set_layer(8);
        wall(s, "back", {9.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
        wall(s, "hidden", {0.0f, 0.0f, 5.0f}, glm::vec3(1.0f))
            .set_layer(PhysicsWorld::kIgnoreRaycastLayer);
        ball(s, "ball", {0.0f, 6.0f, 0.0f}, false);
    });
    constexpr std::uint32_t kWalls = PhysicsWorld::layer_mask(8);
    constexpr std::uint32_t kDefault = PhysicsWorld::kDefaultRaycastLayers;
    constexpr float kFar = PhysicsWorld::kInfinity;
    // clang-format off
    const std::vector<RayCase> cases = {
        {"ahead",                   {0, 0, 0},  {1, 0, 0},  kFar,  kAll,      false, "wall",    4.5f,  {-1, 0, 0}},
        {"unnormalised direction",  {0, 0, 0},  {7, 0, 0},  20.0f, kAll,      false, "wall",    4.5f,  {-1, 0, 0}},
        {"behind",                  {0, 0, 0},  {-1, 0, 0}, kFar,  kAll,      false, nullptr,   0.0f,  {}},
        {"too short",               {0, 0, 0},  {1, 0, 0},  4.0f,  kAll,      false, nullptr,   0.0f,  {}},
        {"triggers asked for",      {0, 0, 0},  {1, 0, 0},  kFar,  kAll,      true,  "curtain", 1.5f,  {-1, 0, 0}},
        {"layer masked out",        {0, 0, 0},  {1, 0, 0},  kFar,  kNotWalls, false, "back",    8.5f,  {-1, 0, 0}},
        {"only the wall layer",     {0, 0, 0},  {1, 0, 0},  kFar,  kWalls,    true,  "wall",    4.5f,  {-1, 0, 0}},
        {"from the far side",       {20, 0, 0}, {-1, 0, 0}, kFar,  kAll,      false, "back",    10.5f, {1, 0, 0}},
        {"default skips layer 2",   {0, 0, 0},  {0, 0, 1},  kFar,  kDefault,  false, nullptr,   0.0f,  {}},
        {"layer 2 when named",      {0, 0, 0},  {0, 0, 1},  kFar,  kAll,      false, "hidden",  4.5f,  {0, 0, -1}},
        {"up to a body",            {0, 0, 0},  {0, 1, 0},  kFar,  kAll,      false, "ball",    5.5f,  {0, -1, 0}},
        {"starting inside",         {5, 0, 0},  {0, 1, 0},  kFar,  kAll,      false, nullptr,   0.0f,  {}},
    };
    // clang-format on
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = world().raycast(c.origin, c.direction, c.max_distance, c.mask, c.hit_triggers);
        if (c.expected == nullptr) {
            // The streamed text is evaluated only when the expectation fails, and that happens
            // only when there is a hit, so the empty optional is never dereferenced.
            EXPECT_FALSE(hit.has_value()) << hit->game_object()->name();
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->game_object()->name(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        // The point is worked out from the normalised direction, so the row with direction (7, 0,
        // 0) shows that distance is measured in metres and not in multiples of the vector passed
        // in.
        glm::vec3 along = glm::normalize(c.direction) * c.distance + c.origin;
        EXPECT_NEAR(glm::length(hit->point - along), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-3f);
        // The ball is the one object in this scene with a RigidBody; hits on the static walls must
        // carry no body.
        EXPECT_EQ(hit->body.get() != nullptr, std::string(c.expected) == "ball");
    }
}

// Boxes and spheres, alone or as parts of a body, are met exactly: the city's ground is
// 612 m across, and a wheel's suspension ray must not stop centimetres short of it.
TEST_F(PhysicsTest, RaysMeetLargeBoxesAndTheirPartsExactly) {
    load([&](Scene& s) {
        wall(s, "ground", {0.0f, -0.5f, 0.0f}, {612.0f, 1.0f, 612.0f});
        GameObject& crate = place(s, "crate", {10.0f, 3.0f, 0.0f});
        crate.add_component<BoxCollider>(glm::vec3(1.0f));
        crate.add_component<RigidBody>().set_use_gravity(false);
        GameObject& knob = s.create_object("knob", &crate);
        // The knob spans y = 3.75 to 4.25 and x = 9.75 to 10.25. A ray at x = 10 meets it after
        // 5.75 m; one at x = 10.4 passes beside it and meets the crate's top at 3.5 after 6.5 m.
        knob.transform().set_local_position({0.0f, 1.0f, 0.0f});
        knob.add_component<SphereCollider>(0.25f);
        GameObject& ramp = place(s, "ramp", {-10.0f, 0.0f, 0.0f});
        ramp.transform().set_local_rotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)));
        ramp.add_component<BoxCollider>(glm::vec3(4.0f, 0.2f, 4.0f));
    });
    struct Case {
        const char* name;
        glm::vec3 origin, direction;
        const char* expected;
        float distance;
        glm::vec3 normal;
    };
    const glm::vec3 down(0, -1, 0);
    // The ramp's top face is 0.1 m from its centre along this normal, so straight up the gap is
    // 0.1 / cos 30° = 0.115 m, and the ray from y = 5 meets it after 4.885 m.
    const glm::vec3 ramp_up =
        glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)) * glm::vec3(0, 1, 0);
    // clang-format off
    const Case cases[] = {
        {"far out on the ground",  {250, 1.5f, -287}, down, "ground", 1.5f,  {0, 1, 0}},
        {"the part on top",        {10, 10, 0},       down, "knob",   5.75f, {0, 1, 0}},
        {"past the part, the box", {10.4f, 10, 0},    down, "crate",  6.5f,  {0, 1, 0}},
        {"a turned box",           {-10, 5, 0},       down, "ramp",   5.0f - 0.1f / std::cos(glm::radians(30.0f)), ramp_up},
        {"starting in the ground", {0, -0.5f, 0},     down, nullptr,  0.0f,  {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = world().raycast(c.origin, c.direction);
        if (c.expected == nullptr) {
            EXPECT_FALSE(hit.has_value()) << hit->game_object()->name();
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->game_object()->name(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-4f);
    }
}

// Where a ray first enters a box turned by `turn` about its centre, by the slabs between its
// faces; a ray starting inside does not count.
std::optional<float> box_entry(const glm::vec3& origin, const glm::vec3& direction,
                               const glm::vec3& centre, const glm::vec3& half,
                               const glm::quat& turn) {
    // The ray is taken into the box's own frame, where the faces are aligned with the axes. A
    // rotation keeps lengths, so for a unit direction the result is still a distance in world
    // units.
    const glm::quat back = glm::inverse(turn);
    const glm::vec3 o = back * (origin - centre), d = back * direction;
    float enter = -1e30f, leave = 1e30f;
    bool crossed = false;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to a pair of faces either runs between them for its whole length, which
        // sets no limit, or lies outside and can never enter. Testing this first also avoids
        // dividing by almost zero.
        if (std::abs(d[axis]) < 1e-9f) {
            if (std::abs(o[axis]) > half[axis]) return std::nullopt;
            continue;
        }
        // Going from o = -5 with d = 1 and half = 1 gives near 4 and far 6. With a negative d the
        // two come out reversed, hence the swap.
        float near = (-half[axis] - o[axis]) / d[axis], far = (half[axis] - o[axis]) / d[axis];
        if (near > far) std::swap(near, far);
        if (near > enter) {
            enter = near;
            crossed = true;
        }
        leave = std::min(leave, far);
    }
    // The box is met where the last slab is entered, provided none has been left by then. A
    // negative entry means that the ray starts inside or has the box behind it.
    if (!crossed || enter > leave || enter < 0.0f) return std::nullopt;
    return enter;
}

TEST_F(PhysicsTest, RaysThroughManyBoxesFindTheNearestOne) {
    // A turned block of 12 x 12 towers of mixed heights in one collider, and loose crates
    // scattered around and inside it: rays in all directions must find the nearest face
    // however the walks through the broadphase and the block's own tree cut their way short.
    struct Box {
        std::string object;
        glm::vec3 centre, half;
        glm::quat turn;
    };
    std::vector<Box> boxes;
    // A fixed seed makes each run draw the same scene and rays, so a failing ray number can be
    // reproduced. The unsigned arithmetic wraps by definition. The top 24 bits fit a float exactly
    // and are scaled onto the range from lo to hi.
    std::uint32_t seed = 12345u;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    const glm::vec3 block_at(5.0f, 0.0f, -3.0f);
    const glm::quat block_turn = glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0));
    load([&](Scene& s) {
        std::vector<engine::ColliderBox> towers;
        for (int i = 0; i < 12; ++i) {
            for (int k = 0; k < 12; ++k) {
                // Heights run from 1 to 9 and vary between neighbours: tower (2, 1) gives (14 + 3)
                // % 9 = 8, so it is 9 high with its centre at 4.5 and its foot on y = 0. Low rays
                // are stopped by towers that higher rays clear.
                const float height = 1.0f + static_cast<float>((i * 7 + k * 3) % 9);
                const glm::vec3 centre(static_cast<float>(i) * 4.0f - 22.0f, height / 2.0f,
                                       static_cast<float>(k) * 4.0f - 22.0f);
                // ColliderBox takes the full size, while the reference list holds half extents and
                // world centres. The two pushes must describe the same tower, or the comparison
                // below would be between different scenes.
                towers.push_back({centre, {3.0f, height, 3.0f}});
                boxes.push_back({"block", block_at + block_turn * centre,
                                 glm::vec3(1.5f, height / 2.0f, 1.5f), block_turn});
            }
        }
        GameObject& block = place(s, "block", block_at);
        block.transform().set_local_rotation(block_turn);
        block.add_component<engine::CompoundCollider>(towers);
        for (int i = 0; i < 60; ++i) {
            const glm::vec3 at(next(-40, 40), next(0, 12), next(-40, 40));
            const glm::vec3 size(next(0.3f, 2), next(0.3f, 2), next(0.3f, 2));
            const glm::quat turn = glm::angleAxis(next(0, 6.28f), glm::normalize(glm::vec3(
                                                                      next(-1, 1), 1, next(-1, 1))));
            const std::string name = "crate " + std::to_string(i);
            // The crate is turned after wall() has placed it, and the same centre, halved size and
            // turn go into the reference list, so the check holds whatever numbers were drawn.
            GameObject& crate = wall(s, name, at, size);
            crate.transform().set_local_rotation(turn);
            boxes.push_back({name, at, size / 2.0f, turn});
        }
    });
    steps(1);
    int hits = 0;
    for (int ray = 0; ray < 400; ++ray) {
        const glm::vec3 origin(next(-50, 50), next(0.5f, 15), next(-50, 50));
        // Every other ray aimed at a box, the rest anywhere.
        const glm::vec3 aim = ray % 2 ? boxes[static_cast<std::size_t>(ray) % boxes.size()].centre - origin
                                      : glm::vec3(next(-1, 1), next(-0.6f, 0.3f), next(-1, 1));
        const glm::vec3 direction = glm::normalize(aim);
        const float reach = next(5, 120);
        std::optional<float> nearest;
        float other = 1e30f;  // the nearest entry into another object than the nearest's
        std::string expected;
        for (const Box& b : boxes) {
            auto at = box_entry(origin, direction, b.centre, b.half, b.turn);
            if (!at || *at > reach) continue;
            // Keeps the nearest entry and the runner-up from a different object. With the block at
            // 10 and then a crate at 8, the crate becomes nearest and 10 the runner-up; another
            // tower at 9 lowers that to 9. Entries into the same object do not count, since they
            // would name it anyway.
            if (!nearest || *at < *nearest) {
                if (nearest && b.object != expected) other = std::min(other, *nearest);
                nearest = at;
                expected = b.object;
            } else if (b.object != expected) {
                other = std::min(other, *at);
            }
        }
        SCOPED_TRACE("ray " + std::to_string(ray));
        // The single-hit query and the list are checked against the same answer, so the list must
        // also be sorted with its nearest hit first.
        auto hit = world().raycast(origin, direction, reach);
        auto listed = world().raycast_all(origin, direction, reach);
        ASSERT_EQ(hit.has_value(), nearest.has_value());
        ASSERT_EQ(listed.empty(), !nearest.has_value());
        if (!nearest) continue;
        ++hits;
        EXPECT_NEAR(hit->distance, *nearest, 1e-3f);
        EXPECT_NEAR(listed.front().distance, *nearest, 1e-3f);
        // Two objects met within a millimetre of each other could answer either way.
        if (other - *nearest > 1e-3f) {
            EXPECT_EQ(hit->game_object()->name(), expected);
            EXPECT_EQ(listed.front().game_object()->name(), expected);
        }
    }
    EXPECT_GT(hits, 200);  // the rays do meet the boxes, near and far
}

float distance_to_segment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    // The clamp keeps the closest point between the two ends, which gives the capsule its round
    // caps. The division needs a and b to be different points.
    const float along = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * along));
}

// Where a segment first comes within `radius` of the axis a-b, found by marching and halving.
std::optional<float> capsule_entry(const glm::vec3& origin, const glm::vec3& direction,
                                   float reach, const glm::vec3& a, const glm::vec3& b,
                                   float radius) {
    // Signed distance from the capsule's surface: positive outside, zero on it, negative inside.
    auto gap = [&](float t) { return distance_to_segment(origin + direction * t, a, b) - radius; };
    if (gap(0.0f) <= 0.0f) return std::nullopt;  // inside: not met
    for (float t = 0.0f; t < reach; t += 0.01f) {
        // Marches in steps of one centimetre until a sample is no longer outside; the end is
        // clipped to `reach` so that nothing beyond the ray is found. A dip into the shape that
        // falls wholly between two samples goes unseen, which is one reason the caller repeats the
        // search with a larger radius.
        if (gap(std::min(t + 0.01f, reach)) > 0.0f) continue;
        float lo = t, hi = std::min(t + 0.01f, reach);
        // Bisection: `lo` stays outside and `hi` inside, and the midpoint replaces whichever it
        // agrees with. Thirty halvings shrink the centimetre to the limit of a float.
        for (int i = 0; i < 30; ++i) (gap((lo + hi) / 2) > 0.0f ? lo : hi) = (lo + hi) / 2;
        return hi;
    }
    return std::nullopt;
}

// Capsules, alone and as a tilted part of a body, are left to Bullet's cast only where it can
// meet them; rays grazing, missing, starting inside and ending inside must answer as the
// shape's true surface does (Bullet's cast may stop up to a centimetre short of it).
TEST_F(PhysicsTest, RaysMeetCapsulesWhereTheirSurfaceIs) {
    struct Capsule {
        const char* name;
        glm::vec3 at, centre;
        glm::quat turn;
    };
    const float radius = 0.4f, height = 2.0f;
    const std::vector<Capsule> capsules = {
        {"upright", {0, 1, 0}, {0, 0, 0}, glm::quat(1, 0, 0, 0)},
        {"tilted part", {20, 1, 0}, {0, 0.5f, 0},
         glm::angleAxis(glm::radians(35.0f), glm::normalize(glm::vec3(1, 0, 1)))},
    };
    load([&](Scene& s) {
        for (const Capsule& c : capsules) {
            GameObject& o = place(s, c.name, c.at);
            // The second capsule is both turned and offset from its object, so its surface lies
            // right only if the offset is turned with the object, as `centre` is worked out below.
            o.transform().set_local_rotation(c.turn);
            o.add_component<engine::CapsuleCollider>(radius, height, c.centre);
            o.add_component<RigidBody>().set_kinematic(true);
        }
    });
    steps(1);
    std::uint32_t seed = 99u;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    int hits = 0, inside = 0, grazes = 0;
    for (const Capsule& c : capsules) {
        const glm::vec3 centre = c.at + c.turn * c.centre;
        // `height` includes the caps, so the inner axis reaches height / 2 - radius = 0.6 m each
        // way from the centre.
        const glm::vec3 axis = c.turn * glm::vec3(0, height / 2 - radius, 0);
        const glm::vec3 a = centre - axis, b = centre + axis;
        for (int ray = 0; ray < 300; ++ray) {
            SCOPED_TRACE(std::string(c.name) + " ray " + std::to_string(ray));
            // Aimed past the axis at distances around the radius, from outside or inside.
            const glm::vec3 near_axis = glm::mix(a, b, next(-0.3f, 1.3f));
            // The cross product with a random vector gives a random direction at right angles to
            // the axis, so `side` times the radius lands on the cylinder's surface. Adding up to
            // 0.1 m either way makes many rays graze or narrowly miss.
            const glm::vec3 side = glm::normalize(glm::cross(b - a, glm::vec3(next(-1, 1), next(-1, 1), next(-1, 1))));
            const glm::vec3 aim = near_axis + side * (radius + next(-0.1f, 0.1f));
            const bool from_inside = ray % 5 == 0;
            // Inside starts lie at most 0.3 m from the axis, well within the radius of 0.4. For
            // them capsule_entry returns nothing at either radius, so a hit on the capsule the ray
            // starts in is an error.
            const glm::vec3 origin = from_inside ? glm::mix(a, b, next(0, 1)) + side * next(0, 0.3f)
                                                 : aim + glm::vec3(next(-4, 4), next(-4, 4), next(-4, 4));
            const glm::vec3 direction = glm::normalize(aim - origin + glm::vec3(0, 1e-3f, 0));
            const float reach = ray % 3 == 0 ? glm::length(centre - origin) : 10.0f;  // some end inside
            const auto expected = capsule_entry(origin, direction, reach, a, b, radius);
            const auto hit = world().raycast(origin, direction, reach);
            inside += from_inside;
            if (!expected) {
                // Nothing within a centimetre of the surface: no hit. Closer, either answer.
                const auto loose = capsule_entry(origin, direction, reach, a, b, radius + 0.011f);
                // Only a hit on this capsule is ruled out. Rays that the wider capsule does catch
                // are counted as grazes, and either answer is accepted for them.
                if (!loose && hit) {
                    EXPECT_NE(hit->game_object()->name(), c.name) << hit->distance;
                }
                grazes += loose.has_value();
                continue;
            }
            ASSERT_TRUE(hit.has_value());
            ++hits;
            EXPECT_EQ(hit->game_object()->name(), c.name);
            // At or before the surface, within the centimetre of it that the cast allows.
            EXPECT_LE(hit->distance, *expected + 1e-3f);
            const float gap = distance_to_segment(hit->point, a, b) - radius;
            EXPECT_LE(gap, 0.011f);
            EXPECT_GE(gap, -1e-3f);
        }
    }
    // Guards against a run that proves nothing: each kind of ray must really have occurred. One
    // ray in five starts inside, which makes 120 of the 600.
    EXPECT_GT(hits, 150);
    EXPECT_GT(inside, 100);
    EXPECT_GT(grazes, 0);
}

// A body's parts change between rays: a ray answers for the parts the body has now, a mesh
// among them met as a mesh.
TEST_F(PhysicsTest, RaysFollowABodyWhosePartsChange) {
    // A flat square at y = 0, 20 m wide. Its winding gives an upward normal, which the last check
    // relies on.
    auto quad = std::make_shared<engine::CollisionMesh>(
        std::vector<glm::vec3>{{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
        std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    GameObject* thing = nullptr;
    load([&](Scene& s) {
        thing = &place(s, "thing", {0.0f, 0.0f, 0.0f});
        thing->add_component<engine::CapsuleCollider>(0.5f, 2.0f, glm::vec3(0, 1, 0));
        thing->add_component<SphereCollider>(0.5f);
        thing->add_component<RigidBody>().set_kinematic(true);
    });
    steps(1);
    // This ray runs five metres to the side, clear of the capsule and the sphere, so it can meet
    // nothing but the mesh added later. The body is kinematic because a dynamic one does not take
    // a triangle mesh.
    auto beside = [&] { return world().raycast({5.0f, 3.0f, 0.0f}, {0, -1, 0}, 10.0f); };
    auto onto = world().raycast({0.0f, 5.0f, 0.0f}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(onto.has_value());
    EXPECT_NEAR(onto->point.y, 2.0f, 0.012f);  // the capsule's top
    EXPECT_FALSE(beside().has_value());
    thing->add_component<engine::MeshCollider>(quad);
    steps(1);
    const auto hit = beside();
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->game_object(), thing);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, LineTestsRayListsAndSphereOverlaps) {
    load([&](Scene& s) {
        wall(s, "curtain", {2.0f, 0.0f, 0.0f}, glm::vec3(1.0f), true);
        wall(s, "wall", {5.0f, 0.0f, 0.0f}, glm::vec3(1.0f)).set_layer(8);
        wall(s, "back", {9.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
        ball(s, "ball", {5.0f, 0.0f, 3.0f}, false);
    });
    auto hit = world().linecast({0, 0, 0}, {10, 0, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->game_object()->name(), "wall");
    // The line ends at x = 4, short of the wall's face at 4.5. The curtain at 1.5 lies within it
    // but is a trigger, so it counts only when the next call asks for triggers.
    EXPECT_FALSE(world().linecast({0, 0, 0}, {4, 0, 0}).has_value());
    EXPECT_TRUE(world().linecast({0, 0, 0}, {4, 0, 0}, PhysicsWorld::kAllLayers, true).has_value());

    // Serves both kinds of result: pointers, which have a name() of their own, and ray hits, which
    // reach it through their object. The branch must be `if constexpr`, because each half compiles
    // for just one of the two kinds.
    auto names = [](const auto& objects) {
        Lines out;
        for (const auto& o : objects) {
            if constexpr (std::is_pointer_v<std::decay_t<decltype(o)>>) {
                out.push_back(o->name());
            } else {
                out.push_back(o.game_object()->name());
            }
        }
        return out;
    };
    EXPECT_EQ(names(world().raycast_all({0, 0, 0}, {1, 0, 0})), (Lines{"wall", "back"}));
    EXPECT_EQ(
        names(world().raycast_all({20, 0, 0}, {-1, 0, 0}, 100.0f, PhysicsWorld::kAllLayers, true)),
        (Lines{"back", "wall", "curtain"}));
    // The centre is exactly 1 m from both: the wall's face is at z = 0.5 and the ball's near side
    // at 2.5. A radius of 1.1 therefore reaches both and 0.9 neither.
    EXPECT_EQ(names(world().sphere_overlap({5, 0, 1.5f}, 1.1f)), (Lines{"wall", "ball"}));
    EXPECT_EQ(names(world().sphere_overlap({5, 0, 1.5f}, 0.9f)), Lines{});
    EXPECT_EQ(names(world().sphere_overlap({5, 0, 1.5f}, 1.1f, ~PhysicsWorld::layer_mask(8))),
              (Lines{"ball"}));
    EXPECT_EQ(names(world().sphere_overlap({2, 0, 0}, 0.2f)), Lines{});
    EXPECT_EQ(names(world().sphere_overlap({2, 0, 0}, 0.2f, PhysicsWorld::kAllLayers, true)),
              (Lines{"curtain"}));
}

TEST_F(PhysicsTest, TheLayerMatrixDecidesWhatCollides) {
    GameObject *ghost = nullptr, *solid = nullptr, *mixed = nullptr;
    load([&](Scene& s) {
        // The pair is switched off as (8, 9) and asked for as (9, 8) below, so the setting has to
        // work in both orders.
        PhysicsWorld::of(s).set_layer_collision(8, 9, false);
        ground(s).set_layer(8);
        ghost = &ball(s, "ghost", {0.0f, 2.0f, 0.0f});
        ghost->set_layer(9);
        solid = &ball(s, "solid", {3.0f, 2.0f, 0.0f});
        solid->set_layer(10);
        // One body, two colliders: the lower one on the layer the floor ignores.
        mixed = &place(s, "mixed", {-3.0f, 3.0f, 0.0f});
        mixed->add_component<RigidBody>().set_freeze_rotation(true);
        place(s, "keel", {0.0f, -1.0f, 0.0f}, mixed).add_component<SphereCollider>(0.5f);
        mixed->find("keel")->set_layer(9);
        place(s, "hull", {0.0f, 0.0f, 0.0f}, mixed).add_component<BoxCollider>(glm::vec3(1.0f));
        mixed->find("hull")->set_layer(10);
    });
    EXPECT_FALSE(world().layers_collide(9, 8));
    EXPECT_TRUE(world().layers_collide(9, 10));
    steps(60);
    // Free fall for sixty steps is about 7.2 m, so the ghost is far below the floor, while the
    // solid ball rests at its radius.
    EXPECT_LT(ghost->transform().position().y, -2.0f);
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.02f);
    // Filtering is per collider, not per body. The hull's underside is 0.5 below the origin and
    // holds the body at 0.5, which leaves the keel's centre at -0.5, inside the floor that ignores
    // it.
    EXPECT_NEAR(mixed->transform().position().y, 0.5f, 0.02f) << "the hull rests, the keel sinks";
    // Moving a resting body to a layer the floor ignores drops it through.
    solid->set_layer(9);
    steps(30);
    EXPECT_LT(solid->transform().position().y, 0.0f);
}

TEST_F(PhysicsTest, ObjectsLeaveTheWorldWhenDeactivatedWithoutExits) {
    GameObject *zone = nullptr, *player = nullptr;
    load([&](Scene& s) {
        zone = &wall(s, "zone", {0.0f, 0.0f, 0.0f}, glm::vec3(4.0f), true);
        zone->add_component<ContactLog>();
        player = &ball(s, "player", {0.0f, 0.0f, 0.0f}, false);
        player->add_component<ContactLog>();
    });
    auto first = logged_steps(1);
    EXPECT_EQ(first[0], (Lines{"zone.enter:player", "player.enter:zone"}));
    body(*player).set_velocity({0.0f, 0.0f, 0.5f});

    // Deactivation takes the body out at once, without a step. The zone has no body and is a
    // trigger, which rays skip by default, so an empty ray and a count of zero both speak for the
    // player alone.
    player->set_active(false);
    EXPECT_FALSE(world().raycast({0, 5, 0}, {0, -1, 0}).has_value());
    EXPECT_EQ(world().body_count(), 0u);
    auto away = logged_steps(2);
    EXPECT_EQ(away, (std::vector<Lines>{{}, {}}));

    player->set_active(true);
    auto back = world().raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->game_object(), player);
    // The velocity set before hiding must survive the time away. The enter reported next is a
    // fresh one, although no exit was ever sent.
    EXPECT_EQ(body(*player).velocity(), glm::vec3(0.0f, 0.0f, 0.5f));
    auto again = logged_steps(1);
    EXPECT_EQ(again[0], (Lines{"zone.enter:player", "player.enter:zone"}));

    // A disabled collider leaves too; the body stays, touching nothing.
    player->get_component<SphereCollider>()->set_enabled(false);
    auto disabled = logged_steps(1);
    EXPECT_EQ(disabled[0], Lines{});
    EXPECT_EQ(world().body_count(), 1u);
}

TEST_F(PhysicsTest, HooksThatDeactivateOrDestroyStopLaterDeliveries) {
    GameObject *zone = nullptr, *first = nullptr, *second = nullptr;
    load([&](Scene& s) {
        zone = &wall(s, "zone", {0.0f, 0.0f, 0.0f}, glm::vec3(4.0f), true);
        // The first object is hidden before its own hook is due, so its "enter" line must be
        // missing. Destruction is deferred to the end of the frame, so the second still gets its
        // line.
        zone->add_component<ContactLog>().on_enter = [](ContactLog& self, GameObject& other) {
            // Collecting an item: the first is hidden, the second destroyed.
            if (other.name() == "first") other.set_active(false);
            if (other.name() == "second") self.scene().destroy(other);
        };
        first = &ball(s, "first", {10.0f, 0.0f, 0.0f}, false);
        first->add_component<ContactLog>();
        second = &ball(s, "second", {-10.0f, 0.0f, 0.0f}, false);
        second->add_component<ContactLog>();
    });
    steps(1);
    first->transform().set_position({1.0f, 0.0f, 0.0f});
    second->transform().set_position({-1.0f, 0.0f, 0.0f});
    auto collected = logged_steps(3);
    // The hidden one hears nothing more; the destroyed one lives to the end of its frame.
    EXPECT_EQ(collected[0], (Lines{"zone.enter:first", "zone.enter:second", "second.enter:zone"}));
    EXPECT_EQ(collected[1], Lines{});
    EXPECT_EQ(collected[2], Lines{});
    EXPECT_EQ(scene().find("second"), nullptr);
    EXPECT_EQ(world().body_count(), 0u);

    // A zone that destroys itself on entry, and an object that was destroyed under it.
    zone->get_component<ContactLog>()->on_enter = [](ContactLog& self, GameObject&) {
        self.scene().destroy(self.game_object());
    };
    first->set_active(true);
    steps(3);
    EXPECT_EQ(scene().find("zone"), nullptr);
    // With the zone gone and the second ball destroyed, the first ball's collider is the only one
    // left.
    EXPECT_EQ(world().collider_count(), 1u);
}

TEST_F(PhysicsTest, TransformsMovedByTheGameReachTheWorld) {
    GameObject *door = nullptr, *rider = nullptr, *sleeper = nullptr, *shelf = nullptr;
    load([&](Scene& s) {
        door = &wall(s, "door", {5.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
        rider = &ball(s, "rider", {0.0f, 20.0f, 0.0f}, false);
        shelf = &wall(s, "shelf", {0.0f, -0.5f, 10.0f}, {2.0f, 1.0f, 2.0f});
        sleeper = &ball(s, "sleeper", {0.0f, 0.5f, 10.0f});
    });
    steps(150);
    // The wake-up check at the end means nothing unless the ball is asleep first, so the test
    // stops here if it is not.
    ASSERT_TRUE(body(*sleeper).is_sleeping());

    // Queries see the world of the last step until the next one, or an explicit sync.
    door->transform().set_local_position({8.0f, door->transform().local_position().y, door->transform().local_position().z});
    // The door's near face was at 4.5 and is now at 7.5. The old answer must stand until
    // sync_transforms(), so a query between steps does not pick up half-moved scenes by itself.
    EXPECT_NEAR(world().raycast({0, 0, 0}, {1, 0, 0})->distance, 4.5f, 1e-3f);
    world().sync_transforms();
    EXPECT_NEAR(world().raycast({0, 0, 0}, {1, 0, 0})->distance, 7.5f, 1e-3f);

    // Setting a dynamic body's transform teleports it, keeping its velocity.
    body(*rider).set_velocity({0.0f, 0.0f, 1.0f});
    rider->transform().set_position({0.0f, 30.0f, 0.0f});
    steps(1);
    EXPECT_NEAR(rider->transform().position().y, 30.0f, 1e-5f);
    // The teleport keeps the velocity of 1 m/s: after one step the ball has moved 0.02 m in z from
    // its new place.
    EXPECT_NEAR(rider->transform().position().z, kStep, 1e-5f);

    // A sleeping body wakes and falls when its support is moved away or removed.
    shelf->transform().set_local_position({5.0f, shelf->transform().local_position().y, shelf->transform().local_position().z});
    steps(30);
    EXPECT_LT(sleeper->transform().position().y, 0.0f);
}

TEST_F(PhysicsTest, ReparentedCollidersJoinAndLeaveBodies) {
    GameObject *crate = nullptr, *lid = nullptr;
    load([&](Scene& s) {
        crate = &place(s, "crate", {0.0f, 0.0f, 0.0f});
        crate->add_component<RigidBody>().set_use_gravity(false);
        lid = &wall(s, "lid", {0.0f, 5.0f, 0.0f}, glm::vec3(1.0f));
    });
    // Reparenting keeps the world placement by default, so the lid stays five metres up and
    // becomes the shape of a body that had none. It must then travel with the crate: fifty steps
    // at 1 m/s make one metre.
    lid->set_parent(crate);
    body(*crate).set_velocity({1.0f, 0.0f, 0.0f});
    steps(50);
    EXPECT_NEAR(lid->transform().position().x, 1.0f, 1e-3f);
    auto hit = world().raycast({1.0f, 10.0f, 0.0f}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body.get(), &body(*crate));

    // Once detached, the lid is a static collider again: the crate drifts on for another fifty
    // steps while the lid stays at x = 1.
    lid->set_parent(nullptr);
    steps(50);
    EXPECT_NEAR(lid->transform().position().x, 1.0f, 1e-3f);
    hit = world().raycast({1.0f, 10.0f, 0.0f}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->game_object(), lid);
    EXPECT_EQ(hit->body.get(), nullptr);
}

// The crate has its own body although it is a child of the truck. Moving the truck changes the
// crate's world position, and a sleeping body has to pick that up as well.
TEST_F(PhysicsTest, ASleepingBodyFollowsTheObjectThatCarriesIt) {
    GameObject *truck = nullptr, *crate = nullptr;
    load([&](Scene& s) {
        ground(s);
        truck = &place(s, "truck", {0.0f, 0.0f, 0.0f});
        crate = &place(s, "crate", {0.0f, 0.5f, 0.0f}, truck);
        crate->add_component<BoxCollider>(glm::vec3(1.0f));
        crate->add_component<RigidBody>();
    });
    // Waits for sleep instead of assuming a step count, with a limit of 600 steps (twelve seconds)
    // so that a crate that never settles fails the test and does not hang it.
    for (int i = 0; i < 600 && !body(*crate).is_sleeping(); ++i) steps(1);
    ASSERT_TRUE(body(*crate).is_sleeping());
    const glm::vec3 rest = crate->transform().position();

    truck->transform().set_position({5.0f, 0.0f, 0.0f});
    steps(1);
    EXPECT_NEAR(crate->transform().position().x, rest.x + 5.0f, 1e-2f);
    steps(60);
    EXPECT_NEAR(crate->transform().position().x, rest.x + 5.0f, 1e-2f);
    EXPECT_NEAR(crate->transform().position().y, rest.y, 1e-2f) << "and rests there";
}

// raycast_past must give the same hit as taking raycast_all and dropping the entries that belong
// to the body. The rays cover the body in the way, one of its child parts, a start inside it, a
// masked wall and nothing at all.
TEST_F(PhysicsTest, RaysPastABodyAnswerAsTheFirstOfTheRayListBeyondIt) {
    GameObject* car = nullptr;
    load([&](Scene& s) {
        // Two ground slabs meeting at x = 0, the later-made one on the left, and a wall.
        wall(s, "right", {1.0f, -0.5f, 0.0f}, {2.0f, 1.0f, 4.0f});
        wall(s, "left", {-1.0f, -0.5f, 0.0f}, {2.0f, 1.0f, 4.0f});
        wall(s, "wall", {0.0f, 1.0f, 3.0f}, {4.0f, 2.0f, 0.5f}).set_layer(8);
        wall(s, "zone", {0.0f, 2.0f, 0.0f}, glm::vec3(1.0f), true);
        car = &place(s, "car", {0.0f, 1.0f, 0.0f});
        car->add_component<RigidBody>().set_kinematic(true);
        car->add_component<BoxCollider>(glm::vec3(1.0f));
        place(s, "mirror", {0.0f, 0.0f, 1.0f}, car).add_component<BoxCollider>(glm::vec3(0.2f));
    });
    RigidBody& chassis = body(*car);
    struct Ray {
        glm::vec3 from, to;
        std::uint32_t mask;
    };
    const std::vector<Ray> rays = {
        {{0.0f, 5.0f, 0.0f}, {0.0f, -5.0f, 0.0f}, PhysicsWorld::kDefaultRaycastLayers},  // the seam
        {{0.5f, 5.0f, 0.0f}, {0.5f, -5.0f, 0.0f}, PhysicsWorld::kDefaultRaycastLayers},
        {{0.0f, 5.0f, 1.0f}, {0.0f, -5.0f, 1.0f}, PhysicsWorld::kDefaultRaycastLayers},  // mirror
        {{0.0f, 1.0f, -5.0f}, {0.0f, 1.0f, 5.0f}, PhysicsWorld::kDefaultRaycastLayers},  // wall
        {{0.0f, 1.0f, -5.0f}, {0.0f, 1.0f, 5.0f}, ~PhysicsWorld::layer_mask(8)},
        {{0.0f, 0.5f, 0.0f}, {0.0f, -5.0f, 0.0f}, PhysicsWorld::kDefaultRaycastLayers},  // inside
        {{9.0f, 5.0f, 0.0f}, {9.0f, -5.0f, 0.0f}, PhysicsWorld::kDefaultRaycastLayers},  // nothing
    };
    for (const Ray& ray : rays) {
        const glm::vec3 span = ray.to - ray.from;
        std::optional<engine::RaycastHit> expected;
        // The list is sorted by distance, so the first entry that is not the chassis is the
        // expected answer; with none left, `expected` stays empty.
        for (auto& hit : world().raycast_all(ray.from, span, glm::length(span), ray.mask)) {
            if (hit.body.get() == &chassis) continue;
            expected = hit;
            break;
        }
        const auto hit = world().raycast_past(chassis, ray.from, span, glm::length(span), ray.mask);
        SCOPED_TRACE(testing::Message() << "from " << ray.from.x << "," << ray.from.y << ","
                                        << ray.from.z);
        ASSERT_EQ(hit.has_value(), expected.has_value());
        if (!hit) continue;
        EXPECT_EQ(hit->game_object(), expected->game_object());
        // Compared exactly, not within a tolerance: both queries are expected to go through the
        // same arithmetic.
        EXPECT_EQ(hit->distance, expected->distance);
        EXPECT_EQ(hit->normal, expected->normal);
        EXPECT_NE(hit->body.get(), &chassis);
    }
    // Both slabs are met at distance 5 on the seam, so distance cannot decide between them and the
    // order of registration does.
    EXPECT_EQ(world().raycast_past(chassis, {0, 5, 0}, {0, -1, 0}, 10.0f)->game_object()->name(),
              "right")
        << "at the seam, the slab registered first";
}

TEST_F(PhysicsTest, FrozenRotationResistsOffCentreHits) {
    GameObject *free_box = nullptr, *upright = nullptr;
    load([&](Scene& s) {
        for (auto [name, frozen, z] : {std::tuple{"free", false, 0.0f}, {"upright", true, 4.0f}}) {
            auto& o = place(s, name, {0.0f, 0.0f, z});
            o.add_component<BoxCollider>(glm::vec3(1.0f));
            auto& rb = o.add_component<RigidBody>();
            rb.set_use_gravity(false);
            rb.set_freeze_rotation(frozen);
            (frozen ? upright : free_box) = &o;
        }
    });
    steps(1);
    for (GameObject* o : {free_box, upright}) {
        // A push of 1 along z, half a metre off centre along x, is a torque impulse of -0.5 about
        // y. It spins the free box; the frozen one must ignore it completely, down to an unchanged
        // rotation.
        body(*o).add_force_at_position({0.0f, 0.0f, 1.0f},
                                       o->transform().position() + glm::vec3(0.5f, 0.0f, 0.0f),
                                       ForceMode::Impulse);
    }
    steps(10);
    EXPECT_GT(glm::length(body(*free_box).angular_velocity()), 0.5f);
    EXPECT_EQ(body(*upright).angular_velocity(), glm::vec3(0.0f));
    EXPECT_EQ(upright->transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Both move off the same way: freezing rotation leaves the linear motion alone.
    EXPECT_NEAR(body(*upright).velocity().z, 1.0f, 1e-4f);
    EXPECT_NEAR(body(*free_box).velocity().z, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, MeshAndBoxSetGroundsForTheCity) {
    // A 20 x 20 quad of two triangles, shared by two scenes as the city's mesh would be.
    auto quad = std::make_shared<engine::CollisionMesh>(
        std::vector<glm::vec3>{{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
        std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 0, 1, 99});
    EXPECT_EQ(quad->triangle_count(), 2u);
    Lines log;
    auto sub = engine::Log::Written.subscribe([&](const std::string& l) { log.push_back(l); });
    GameObject *on_mesh = nullptr, *on_blocks = nullptr;
    auto build = [&](Scene& s) {
        place(s, "city", {0.0f, 0.0f, 0.0f}).add_component<engine::MeshCollider>(quad);
        // The same blocks twice: one set of Bullet boxes, built once, serves both and both loads.
        for (float x : {30.0f, 60.0f}) {
            auto& blocks = place(s, x < 40.0f ? "blocks" : "blocks again", {x, 0.0f, 0.0f});
            blocks.add_component<engine::CompoundCollider>(std::vector<engine::ColliderBox>{
                {{0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 2.0f}}, {{3.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}}});
        }
        on_mesh = &ball(s, "on mesh", {0.0f, 2.0f, 0.0f});
        on_blocks = &ball(s, "on blocks", {33.0f, 4.0f, 0.0f});
        auto& odd = ball(s, "odd", {50.0f, 0.0f, 0.0f}, false);
        odd.add_component<engine::MeshCollider>(quad);
    };
    // The same builder runs twice, so the mesh and the box set are used again after the first
    // scene is gone. The log is cleared each time, which means the warning about 'odd' must appear
    // exactly once per load.
    for (int load_count = 0; load_count < 2; ++load_count) {
        SCOPED_TRACE(load_count);
        log.clear();
        load(build);
        steps(100);
        EXPECT_NEAR(on_mesh->transform().position().y, 0.5f, 0.02f);
        // At x = 33 the ball is over the second box, whose centre is 3 m along and whose top is at
        // 2, so it rests at 2.5. The ray at x = 63 finds the same top on the other copy.
        EXPECT_NEAR(on_blocks->transform().position().y, 2.5f, 0.02f);
        auto down = world().raycast({1.0f, 5.0f, 1.0f}, {0, -1, 0}, 10.0f);
        ASSERT_TRUE(down.has_value());
        EXPECT_EQ(down->game_object()->name(), "city");
        EXPECT_NEAR(down->normal.y, 1.0f, 1e-4f);
        auto block = world().raycast({30.0f, 5.0f, 0.0f}, {0, -1, 0});
        ASSERT_TRUE(block.has_value());
        EXPECT_EQ(block->game_object()->name(), "blocks");
        EXPECT_NEAR(block->point.y, 1.0f, 1e-3f);
        auto again = world().raycast({63.0f, 5.0f, 0.0f}, {0, -1, 0});
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->game_object()->name(), "blocks again");
        EXPECT_NEAR(again->point.y, 2.0f, 1e-3f);
        // A dynamic body cannot carry a triangle soup: it says so and ignores it.
        EXPECT_EQ(
            log,
            (Lines{"Physics: the mesh collider on 'odd' rides a dynamic body and is ignored"}));
    }
}

TEST_F(PhysicsTest, IdenticalRunsGiveBitIdenticalPoses) {
    auto run = [&]() {
        // A new engine and a reset clock give both runs the same starting state. The poses are
        // copied out as plain floats, because the objects in `pile` do not outlive their engine.
        engine_ = std::make_unique<engine::Engine>();
        engine::Time::reset();
        std::vector<GameObject*> pile;
        load([&](Scene& s) {
            ground(s);
            for (int i = 0; i < 12; ++i) {
                auto& o =
                    place(s, "crate" + std::to_string(i),
                          {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i),
                           0.2f * static_cast<float>(i % 2)});
                // The crates are stacked with small offsets and growing tilts, so they topple and
                // collide many times. Any difference between the runs would be magnified by those
                // contacts.
                o.transform().set_euler_angles(
                    {7.0f * static_cast<float>(i), 13.0f * static_cast<float>(i), 0.0f});
                o.add_component<BoxCollider>(glm::vec3(1.0f));
                o.add_component<RigidBody>();
                pile.push_back(&o);
            }
        });
        frames(120);
        std::vector<float> poses;
        for (GameObject* o : pile) {
            glm::vec3 p = o->transform().position();
            glm::quat q = o->transform().rotation();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return poses;
    };
    std::vector<float> a = run();
    std::vector<float> b = run();
    ASSERT_EQ(a.size(), b.size());
    // Comparing bytes is stricter than comparing floats: 0 and -0 would count as a difference.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // Each crate contributes seven floats, position first, so a[1] is the height of the lowest
    // crate, which started at 1.0.
    EXPECT_LT(a[1], 1.0f) << "the pile did not fall: the comparison would mean nothing";
}

}  // namespace
