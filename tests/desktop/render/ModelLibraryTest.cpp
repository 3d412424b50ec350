// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <string>

#include "desktop/render/ModelLibrary.hpp"
#include "scenes/PlayerAssembly.hpp"
#include "scenes/ModelNames.hpp"

namespace {

using velmaro::ModelNames;
using velmaro::desktop::Model;
using velmaro::desktop::ModelLibrary;
using velmaro::desktop::PoseInput;

// Measures posed models by the box around their parts and holds the numbers against what a viewer
// expects: sizes, raised arms, a lying body, wings in or out. A test fills a PoseInput, the model
// turns it into joint matrices, and each part's matrix then places a unit cube whose eight corners
// widen an Extent. Passing a joint word limits the box to one limb, which is how hands, head or
// legs are compared with each other. extent measures in the model's own space and skips collapsed
// parts, while extent_in first moves the model into a frame, such as a seat or a carry point.
// Later tests rely on the names and joint order that the first one checks.
struct Extent {
    // Starts inside out so that the first corner sets both ends. If nothing is shown it stays that
    // way, and size() is about -2e9 on each axis.
    glm::vec3 min{1e9f}, max{-1e9f};
    glm::vec3 size() const { return max - min; }
};

// A pose hides a part by collapsing its matrix, and the determinant is the volume of the
// transformed unit cube. A cube with 1 cm sides has 1e-6 and counts as shown. The absolute value
// keeps mirrored parts, whose determinant is negative.
bool shown(const glm::mat4& m) { return std::abs(glm::determinant(m)) > 1e-9f; }

// Bounds of the parts a pose shows, optionally only those on joints named with `joint_word`.
Extent extent(const Model& model, const PoseInput& in, const std::string& joint_word = {}) {
    Extent e;
    const auto joints = model.pose(in);
    for (const auto& part : model.parts) {
        // With a word given, parts on no joint (a negative index) drop out as well. The test for a
        // negative index comes first because it guards the array access after it.
        if (!joint_word.empty() &&
            (part.joint < 0 || model.joints[static_cast<std::size_t>(part.joint)].name.find(
                                   joint_word) == std::string::npos)) {
            continue;
        }
        const glm::mat4 m = model.part_matrix(part, joints);
        if (!shown(m)) continue;
        for (int c = 0; c < 8; ++c) {
            // The three bits of c choose the sign on each axis: c = 5 is binary 101 and gives
            // (0.5, -0.5, 0.5).
            glm::vec3 p{c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f};
            glm::vec3 w(m * glm::vec4(p, 1.0f));
            e.min = glm::min(e.min, w);
            e.max = glm::max(e.max, w);
        }
    }
    return e;
}

// Counts the parts that have not been collapsed in this pose, which tells shapes apart where the
// box alone would not.
std::size_t shown_parts(const Model& model, const PoseInput& in) {
    const auto joints = model.pose(in);
    std::size_t n = 0;
    for (const auto& part : model.parts) n += shown(model.part_matrix(part, joints)) ? 1 : 0;
    return n;
}

TEST(ModelLibraryTest, EveryModelIsWellFormed) {
    // The content is checked against the same names the library builds.
    EXPECT_EQ(ModelLibrary::names().size(), ModelNames::canonical().size());
    // With the two counts equal and no name repeated, finding every canonical name here also rules
    // out a surplus one in the library.
    for (const std::string& name : ModelNames::canonical()) {
        EXPECT_NE(std::find(ModelLibrary::names().begin(), ModelLibrary::names().end(), name),
                  ModelLibrary::names().end())
            << name;
    }
    for (const std::string& name : ModelLibrary::names()) {
        SCOPED_TRACE(name);
        bool known = false;
        // known starts false, so the check below passes only if get sets it.
        const Model& m = ModelLibrary::get(name, &known);
        EXPECT_TRUE(known);
        EXPECT_EQ(m.name, name);
        EXPECT_FALSE(m.parts.empty());
        // A parent must come before its children, so one forward pass over the joints finds each
        // parent finished, and no cycle can form. Joint 0 can only meet this with a negative
        // parent, which marks a root.
        for (std::size_t j = 0; j < m.joints.size(); ++j)
            EXPECT_LT(m.joints[j].parent, static_cast<int>(j));
        for (const auto& p : m.parts) {
            // Only the upper end is checked, since a negative index is allowed and means that the
            // part hangs on no joint.
            EXPECT_LT(p.joint, static_cast<int>(m.joints.size()));
            EXPECT_GE(p.look.slot, -1);
            // A side of zero would collapse the part's matrix, and shown() would take it for
            // hidden.
            EXPECT_GT(p.size.x * p.size.y * p.size.z, 0.0f);
        }
        // The default pose must show something with volume. With nothing shown, three negative
        // sizes multiply to a negative number and the check fails.
        const Extent e = extent(m, PoseInput{});
        EXPECT_GT(e.size().x * e.size().y * e.size().z, 0.0f);
    }
}

TEST(ModelLibraryTest, NamesMatchLooselyAndUnknownOnesGetACrate) {
    struct Case {
        const char* asked;
        const char* model;
        bool known;
    };
    // Case, spaces, hyphens, underscores and trailing numbers do not matter. Longer names must win
    // over the words inside them: "traffic_car_3" is not a car, and "enemy_jet" is neither an
    // enemy nor a jet.
    const Case cases[] = {
        {"Robot", "robot", true},
        {"robot_rivet", "robot", true},
        {"FireTruck", "fire_engine", true},
        {"fire-engine", "fire_engine", true},
        {"transferRobo", "robot_car_morph", true},
        {"convertedcar", "car_jet_morph", true},
        {"traffic_car_3", "traffic_car", true},
        {"Pickup Spot", "pickup_spot", true},
        {"robotDeathScene", "robot_wreck", true},
        {"criminal", "enemy", true},
        {"enemy_jet", "enemy_aircraft", true},
        {"no such thing", "crate", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // Starts as the opposite of the expected answer, so a get that leaves it alone fails in
        // either case.
        bool known = !c.known;
        EXPECT_EQ(ModelLibrary::get(c.asked, &known).name, c.model);
        EXPECT_EQ(known, c.known);
    }
}

TEST(ModelLibraryTest, ModelsHaveBelievableSizes) {
    struct Case {
        const char* name;
        int axis;  // 0 width, 1 height, 2 length
        float min, max;
    };
    const Case cases[] = {
        {"robot", 1, 2.5f, 3.0f},       {"person", 1, 1.6f, 1.9f},
        {"enemy", 1, 1.6f, 1.9f},       {"car", 2, 4.0f, 5.0f},
        {"car", 0, 1.8f, 2.2f},         {"jet", 0, 5.0f, 7.0f},
        {"traffic_car", 2, 4.0f, 5.0f}, {"ambulance", 2, 5.0f, 6.5f},
        {"fire_engine", 2, 7.5f, 9.5f}, {"enemy_aircraft", 0, 6.0f, 9.0f},
        {"petrol_pump", 1, 1.8f, 2.5f}, {"marker", 0, 4.5f, 5.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " axis " + std::to_string(c.axis));
        const float size = extent(ModelLibrary::get(c.name), PoseInput{}).size()[c.axis];
        EXPECT_GE(size, c.min);
        EXPECT_LE(size, c.max);
    }
    // Feet and wheels stand on the ground.
    for (const char* name : {"robot", "person", "car", "traffic_car", "ambulance", "fire_engine"}) {
        SCOPED_TRACE(name);
        // The tolerance works both ways: a model may neither hover nor sink by more than 0.06.
        EXPECT_NEAR(extent(ModelLibrary::get(name), PoseInput{}).min.y, 0.0f, 0.06f);
    }
}

TEST(ModelLibraryTest, CarryingRaisesTheRobotsArmsOverItsHead) {
    const Model& robot = ModelLibrary::get("robot");
    PoseInput idle;
    PoseInput carrying;
    carrying.carry = 1.0f;
    // The idle head is the yardstick for both poses, so the second check measures how far the arms
    // rise and not a shift of the head.
    const float head_top = extent(robot, idle, "head").max.y;
    EXPECT_LT(extent(robot, idle, "forearm").max.y, head_top - 0.8f);
    EXPECT_GT(extent(robot, carrying, "forearm").max.y, head_top);
}

// Bounds of a pose's parts (or those on joints named with `joint_word`) after `frame`.
Extent extent_in(const glm::mat4& frame, const Model& model, const PoseInput& in,
                 const std::string& joint_word = {}) {
    // Unlike extent, this does not skip collapsed parts: their corners still count, squeezed to
    // wherever their matrix puts them.
    Extent e;
    const auto joints = model.pose(in);
    for (const auto& part : model.parts) {
        // One branch is a temporary, so the expression yields a new string, and the const
        // reference keeps it alive until the end of this pass. A part on no joint gets an empty
        // name, which no joint word matches.
        const std::string& joint =
            part.joint < 0 ? std::string() : model.joints[static_cast<std::size_t>(part.joint)].name;
        if (!joint_word.empty() && joint.find(joint_word) == std::string::npos) continue;
        // The frame multiplies from the left, so it acts last, on the finished pose.
        const glm::mat4 m = frame * model.part_matrix(part, joints);
        for (int c = 0; c < 8; ++c) {
            glm::vec3 p{c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f};
            glm::vec3 w(m * glm::vec4(p, 1.0f));
            e.min = glm::min(e.min, w);
            e.max = glm::max(e.max, w);
        }
    }
    return e;
}

// The box the robot's camera keeps out of holds the robot as it stands, walks, jumps and
// flies, and the minigun in its hand.
TEST(ModelLibraryTest, TheRobotAndItsGunFitTheBoxItsCameraKeepsOutOf) {
    using velmaro::PlayerAssembly;
    PoseInput walking;
    walking.move_speed = 6.0f;
    walking.walk_phase = 1.2f;
    PoseInput flying;
    flying.fly = 1.0f;
    PoseInput jumping;
    jumping.airborne = 1.0f;
    // The minigun is a model with its own origin. Moving it by the mount offset puts it in the
    // robot's space, where the limits of the box are given.
    const glm::mat4 gun = glm::translate(glm::mat4(1.0f), PlayerAssembly::kRobotGunMount);
    struct Case {
        const char* name;
        // The member hides the function of the same name only inside this struct; the rows below
        // still call the function.
        Extent extent;
    };
    const Case cases[] = {
        {"standing", extent(ModelLibrary::get("robot"), PoseInput{})},
        {"walking", extent(ModelLibrary::get("robot"), walking)},
        {"flying", extent(ModelLibrary::get("robot"), flying)},
        {"jumping", extent(ModelLibrary::get("robot"), jumping)},
        {"minigun", extent_in(gun, ModelLibrary::get("minigun"), PoseInput{})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(c.extent.min[axis], PlayerAssembly::kRobotBodyMin[axis]) << "axis " << axis;
            EXPECT_LE(c.extent.max[axis], PlayerAssembly::kRobotBodyMax[axis]) << "axis " << axis;
        }
    }
}

TEST(ModelLibraryTest, ACarriedPersonLiesLevelAndFaceUpOnTheRaisedHands) {
    const Model& person = ModelLibrary::get("person");
    const Model& robot = ModelLibrary::get("robot");
    PoseInput carrying;
    carrying.carry = 1.0f;
    // The top of the raised forearms is the height at which the carried body is expected below.
    const float hands = extent(robot, carrying, "forearm").max.y;
    // On the carry point as the scene puts it there (rolled a quarter turn), and upright.
    struct Case {
        const char* what;
        glm::mat4 turn;
    };
    const Case cases[] = {
        {"rolled", glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1))},
        {"upright", glm::mat4(1.0f)},
        {"yawed", glm::rotate(glm::mat4(1.0f), glm::radians(40.0f), glm::vec3(0, 1, 0))},
    };
    const glm::vec3 carry_point{0.0f, 1.35f, 0.55f};  // where the robot's carry point sits
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PoseInput in;
        in.clip = "carried_lie";
        // Takes the world's up into the model's space. The fourth component is 0, so only the
        // rotation acts: for the quarter roll about z, (0, 1, 0) becomes (1, 0, 0).
        in.up = glm::vec3(glm::inverse(c.turn) * glm::vec4(0, 1, 0, 0));
        // Turns first and moves second. The other order would swing the carry point itself around
        // the origin.
        const glm::mat4 frame = glm::translate(glm::mat4(1.0f), carry_point) * c.turn;
        const Extent body = extent_in(frame, person, in);
        const Extent trunk = extent_in(frame, person, in, "torso");
        EXPECT_LT(trunk.max.y - trunk.min.y, 0.5f);                           // level
        // The body may lie along x or z depending on the turn, so the longer of the two horizontal
        // sides is taken.
        EXPECT_GT(std::max(body.max.x - body.min.x, body.max.z - body.min.z), 1.2f);
        EXPECT_NEAR(trunk.min.y, hands, 0.45f);                               // on the hands
        // Face up: the face looks up, the knees rise over the hands and the arms hang.
        EXPECT_GT(extent_in(frame, person, in, "leg").max.y,
                  extent_in(frame, person, in, "torso").max.y);
        EXPECT_LT(extent_in(frame, person, in, "forearm").min.y,
                  extent_in(frame, person, in, "torso").min.y);
        const glm::mat4 head = frame * person.pose(in)[static_cast<std::size_t>(person.joint("head"))];
        // Column 2 of the matrix is the head's own +z axis, the way the face looks. A height above
        // 0.8 keeps it within about 37 degrees of straight up.
        EXPECT_GT(glm::vec3(head[2]).y, 0.8f);
    }
    // Flying with someone overhead, the robot stays upright under them.
    PoseInput flying = carrying;
    // Copied from the carrying pose, so carry stays at 1 while fly is added. A robot that tipped
    // forward to fly would move its hands in y and z and drop the person lying on them.
    flying.fly = 1.0f;
    EXPECT_NEAR(extent(robot, flying, "forearm").max.y, hands, 0.05f);
    EXPECT_NEAR(extent(robot, flying, "forearm").max.z, extent(robot, carrying, "forearm").max.z,
                0.05f);
}

TEST(ModelLibraryTest, APassengerSitsInsideTheCarsCabin) {
    const Extent car = extent(ModelLibrary::get("car"), PoseInput{});
    PoseInput seated;
    seated.seated = true;
    // Where the vehicle levels put the boarded person.
    const glm::mat4 seat = glm::translate(glm::mat4(1.0f), {0.45f, 0.35f, -0.2f});
    const Extent passenger = extent_in(seat, ModelLibrary::get("person"), seated);
    EXPECT_LT(passenger.max.y, car.max.y + 0.05f);  // under the roof
    EXPECT_GT(passenger.min.y, 0.0f);               // above the road
    EXPECT_GT(passenger.min.x, car.min.x);
    EXPECT_LT(passenger.max.x, car.max.x);
    // The counter-check: the same person standing at the same spot sticks out through the roof, so
    // it is the seated pose that makes the passenger fit.
    EXPECT_GT(extent_in(seat, ModelLibrary::get("person"), PoseInput{}).max.y, car.max.y + 0.5f);
}

TEST(ModelLibraryTest, AKnockedOverPersonEndsOnTheGround) {
    const Model& person = ModelLibrary::get("person");
    PoseInput standing;
    PoseInput knocked;
    knocked.knocked = 1.0f;
    PoseInput lying;
    lying.clip = "lie_injured";
    EXPECT_GT(extent(person, standing).max.y, 1.6f);
    // Being knocked over and the lying clip are separate inputs, and both must bring the body down
    // to the same low height.
    EXPECT_LT(extent(person, knocked).max.y, 0.6f);
    EXPECT_LT(extent(person, lying).max.y, 0.6f);
}

TEST(ModelLibraryTest, WalkingSwingsTheLegsInTurn) {
    const Model& person = ModelLibrary::get("person");
    PoseInput a;
    a.move_speed = 3.0f;
    // The two poses lie half a cycle apart, pi/2 and -pi/2, where the same leg should be at
    // opposite ends of its swing.
    a.walk_phase = std::numbers::pi_v<float> / 2.0f;
    PoseInput b = a;
    b.walk_phase = -std::numbers::pi_v<float> / 2.0f;
    // The left foot is behind at one half of the stride and ahead at the other.
    const float left_a = extent(person, a, "shin_left").min.z;
    const float left_b = extent(person, b, "shin_left").min.z;
    EXPECT_GT(std::abs(left_a - left_b), 0.2f);
    PoseInput still;
    // Without speed the feet stand level with each other; the tolerance leaves room for rounding
    // only.
    EXPECT_NEAR(extent(person, still, "shin_left").min.z, extent(person, still, "shin_right").min.z,
                1e-4f);
}

TEST(ModelLibraryTest, MorphsFollowTheirClips) {
    const Model& car_jet = ModelLibrary::get("car_jet_morph");
    struct Case {
        const char* clip;
        float clip_time;
        bool wings_out;
    };
    // clip_time is a fraction of the clip from 0 to 1. The two clips run in opposite directions,
    // so endfly at 0 looks like startfly at 1. With no clip the model rests as a car.
    const Case cases[] = {
        {"", 0.0f, false},       {"startfly", 1.0f, true}, {"startfly", 0.0f, false},
        {"endfly", 1.0f, false}, {"endfly", 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " at " + std::to_string(c.clip_time));
        PoseInput in;
        in.clip = c.clip;
        in.clip_time = c.clip_time;
        const float width = extent(car_jet, in).size().x;
        // The limits leave a wide gap between 2.2 and 5.0, so wings stuck half way fail whichever
        // answer is expected.
        if (c.wings_out) {
            EXPECT_GT(width, 5.0f);
        } else {
            EXPECT_LT(width, 2.2f);
        }
    }
    // The jet is the same machine with its wings out at rest.
    EXPECT_GT(extent(ModelLibrary::get("jet"), PoseInput{}).size().x, 5.0f);

    const Model& robot_car = ModelLibrary::get("robot_car_morph");
    PoseInput robot_shape;
    // At 0 this clip still shows the robot and at 1 the finished car, so a single model covers
    // both shapes.
    robot_shape.clip = "converttocar";
    robot_shape.clip_time = 0.0f;
    PoseInput car_shape = robot_shape;
    car_shape.clip_time = 1.0f;
    EXPECT_GT(extent(robot_car, robot_shape).size().y, 2.5f);  // standing robot
    EXPECT_LT(extent(robot_car, car_shape).size().y, 1.6f);    // low car
    // Some of the robot's parts are collapsed in the car shape, which only a count of shown parts
    // can tell.
    EXPECT_LT(shown_parts(robot_car, car_shape), shown_parts(robot_car, robot_shape));
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
