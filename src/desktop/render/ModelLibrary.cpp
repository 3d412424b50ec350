/*
 * Builds the game's models in code from primitive shapes, for use by name. A lookup normalises and
 * resolves the name, then runs the matching build function from the registry once and keeps the
 * result for later calls. The build functions fill a Builder with joints and with parts hung on
 * them, sharing helpers for robots, people, wheels, the flying car and light bars. Sizes are in
 * metres with y up, the front towards +z and the right side at +x, and most models rest on y = 0.
 * Joint roles and the rig type tell the posing code what may move.
 */
#include "desktop/render/ModelLibrary.hpp"

#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <utility>

#include "scenes/ModelNames.hpp"

namespace velmaro::desktop {

namespace {

using glm::vec3;
using glm::vec4;

// Our palette.
const vec4 kDarkMetal{0.17f, 0.18f, 0.2f, 1.0f};
const vec4 kChrome{0.78f, 0.79f, 0.82f, 1.0f};
const vec4 kTyre{0.06f, 0.06f, 0.07f, 1.0f};
const vec4 kGlass{0.1f, 0.16f, 0.24f, 1.0f};
const vec4 kSkin{0.92f, 0.74f, 0.6f, 1.0f};
const vec4 kHair{0.24f, 0.15f, 0.08f, 1.0f};
const vec4 kWhite{0.95f, 0.95f, 0.93f, 1.0f};
const vec4 kRed{0.82f, 0.08f, 0.06f, 1.0f};
// Lamp colours have three components because they are emissions; light() adds the alpha when it
// derives the surface colour.
const vec3 kHeadlight{1.0f, 0.95f, 0.8f};
const vec3 kTaillight{0.9f, 0.05f, 0.04f};

// With slot left at -1 the part keeps this colour whatever materials the renderer has, which suits
// tyres, skin and chrome.
PartLook own(vec4 color, float gloss = 0.2f, std::string texture = {}) {
    PartLook l;
    l.color = color;
    l.gloss = gloss;
    l.texture = std::move(texture);
    return l;
}

// `fallback` becomes the part's own colour, shown when the slot has no material. `shade` lets two
// looks share one slot yet differ in brightness, as body and body_dark do in build_robot.
PartLook slot(int index, vec4 fallback, float shade = 1.0f, float gloss = 0.35f,
              std::string texture = {}) {
    PartLook l = own(fallback, gloss, std::move(texture));
    l.slot = index;
    l.shade = shade;
    return l;
}

// The surface colour is 60% of the emission, so the lamp keeps its hue: the robot's visor {0.35,
// 0.95, 1.0} gets the colour {0.21, 0.57, 0.6}. Shadows are off by default, so lamps and flames
// don't darken what is around them.
PartLook light(vec3 emission, bool shadow = false) {
    PartLook l = own(vec4(emission * 0.6f, 1.0f), 0.5f);
    l.emission = emission;
    l.casts_shadow = shadow;
    return l;
}

PartLook glass() { return own(kGlass, 0.95f, "glass"); }

class Builder {
public:
    Builder(std::string name, Rig rig) {
        model_.name = std::move(name);
        model_.rig = rig;
    }

    // Returns the new joint's index for use as a parent or in part(). Since a parent's index must
    // exist first, building top down keeps parents ahead of their children in the list, as
    // ModelJoint requires.
    int joint(std::string name, int parent, vec3 pivot, JointRole role = JointRole::none) {
        model_.joints.push_back({std::move(name), parent, pivot, role});
        return static_cast<int>(model_.joints.size() - 1);
    }
    // `joint` may be -1, which places the part relative to the model's origin with no joint to
    // move it.
    void part(int joint, Shape shape, vec3 position, vec3 size, const PartLook& look,
              vec3 rotation = vec3(0.0f)) {
        model_.parts.push_back({shape, joint, position, rotation, size, look});
    }
    // The same part on both sides of the model's centre plane, mirrored in x.
    void pair(int joint_right, int joint_left, Shape shape, vec3 position, vec3 size,
              const PartLook& look, vec3 rotation = vec3(0.0f)) {
        // A mirror in x keeps pitch but reverses yaw and roll: a roll of -15 on the right becomes
        // 15 on the left. The mirroring happens in joint space, so the two joints must themselves
        // be mirrored, or be one joint on the centre line. Size stays as it is, so the shape must
        // look the same from both sides.
        part(joint_right, shape, position, size, look, rotation);
        part(joint_left, shape, {-position.x, position.y, position.z}, size, look,
             {rotation.x, -rotation.y, -rotation.z});
    }
    Model& model() { return model_; }
    // Moves the model out and leaves the builder spent, so this comes last, after the final part
    // and joint lookup.
    Model take() { return std::move(model_); }

private:
    Model model_;
};

// Both joints of a limb on each side: [right, left].
struct Limbs {
    // Index 0 is right and 1 is left, matching the loops that fill these arrays with s == 0 giving
    // a positive x.
    int arm[2], forearm[2], leg[2], shin[2];
};

// The transforming robot. Its chest is a car's bonnet and windscreen, with the car's
// wheels on its back, so the morph reads as the same machine.
void build_robot(Builder& b, int root) {
    // Slots 0, 1 and 2 are the body, the head and the bare metal. robot_wreck uses the same
    // numbers, so the wreck can wear the same materials.
    const PartLook body = slot(0, {0.86f, 0.55f, 0.16f, 1.0f}, 1.0f, 0.45f, "panel");
    const PartLook body_dark = slot(0, {0.86f, 0.55f, 0.16f, 1.0f}, 0.8f, 0.45f, "panel");
    const PartLook hat = slot(1, {0.22f, 0.23f, 0.26f, 1.0f}, 1.0f, 0.5f, "panel");
    const PartLook hat_dark = slot(1, {0.22f, 0.23f, 0.26f, 1.0f}, 0.8f, 0.5f, "panel");
    const PartLook trim = slot(2, kDarkMetal, 1.0f, 0.4f, "metal");
    const PartLook visor = light({0.35f, 0.95f, 1.0f});

    // Pivots are relative to the parent joint, so the hip height must match the leg length: 1.32 -
    // 0.08 - 0.58 puts the shin at 0.66, and the foot's underside lies 0.67 below that, about at
    // the ground. Lengthening a leg means raising the hips by as much.
    const int hips = b.joint("hips", root, {0.0f, 1.32f, 0.0f}, JointRole::hips);
    const int torso = b.joint("torso", hips, {0.0f, 0.12f, 0.0f}, JointRole::torso);
    const int head = b.joint("head", torso, {0.0f, 0.92f, 0.0f}, JointRole::head);
    Limbs l{};
    const char* side_name[2] = {"right", "left"};
    for (int s = 0; s < 2; ++s) {
        const float x = s == 0 ? 1.0f : -1.0f;
        const std::string n = side_name[s];
        // The arms hang from the torso and the legs from the hips, so leaning the torso carries
        // the arms and head along but leaves the legs standing.
        l.arm[s] = b.joint("arm_" + n, torso, {0.66f * x, 0.78f, 0.0f},
                           s == 0 ? JointRole::arm_right : JointRole::arm_left);
        l.forearm[s] = b.joint("forearm_" + n, l.arm[s], {0.0f, -0.56f, 0.0f},
                               s == 0 ? JointRole::forearm_right : JointRole::forearm_left);
        l.leg[s] = b.joint("leg_" + n, hips, {0.24f * x, -0.08f, 0.0f},
                           s == 0 ? JointRole::leg_right : JointRole::leg_left);
        l.shin[s] = b.joint("shin_" + n, l.leg[s], {0.0f, -0.58f, 0.0f},
                            s == 0 ? JointRole::shin_right : JointRole::shin_left);
    }

    b.part(hips, Shape::box, {0.0f, 0.0f, 0.0f}, {0.72f, 0.32f, 0.42f}, trim);
    b.part(torso, Shape::box, {0.0f, 0.16f, 0.0f}, {0.58f, 0.36f, 0.38f}, trim);
    b.part(torso, Shape::box, {0.0f, 0.62f, 0.0f}, {1.05f, 0.62f, 0.58f}, body);
    b.part(torso, Shape::wedge, {0.0f, 0.5f, 0.37f}, {0.92f, 0.3f, 0.18f}, body_dark);
    // The torso box ends at z = 0.29 and the glass reaches 0.31, so the pane stands 0.02 proud.
    // Faces in the same plane would flicker against each other; thin parts elsewhere are set proud
    // in the same way.
    b.part(torso, Shape::box, {0.0f, 0.8f, 0.295f}, {0.8f, 0.24f, 0.03f}, glass());
    b.part(torso, Shape::sphere, {0.0f, 0.42f, 0.3f}, {0.15f, 0.15f, 0.08f}, visor);
    b.part(torso, Shape::box, {0.0f, 0.97f, 0.0f}, {0.44f, 0.12f, 0.36f}, trim);
    // A cylinder's length runs along y, so a roll of 90 lays its axis across the body as on an
    // axle. The hub is 0.17 long against the tyre's 0.16, which lets it show on both faces.
    b.pair(torso, torso, Shape::cylinder, {0.42f, 0.66f, -0.36f}, {0.44f, 0.16f, 0.44f},
           own(kTyre, 0.1f, "tyre"), {0.0f, 0.0f, 90.0f});
    b.pair(torso, torso, Shape::cylinder, {0.42f, 0.66f, -0.36f}, {0.24f, 0.17f, 0.24f},
           own(kChrome, 0.8f), {0.0f, 0.0f, 90.0f});
    b.pair(torso, torso, Shape::cylinder, {0.2f, 0.98f, -0.27f}, {0.09f, 0.5f, 0.09f},
           own(kChrome, 0.8f));

    b.part(head, Shape::cylinder, {0.0f, 0.04f, 0.0f}, {0.18f, 0.14f, 0.18f}, trim);
    b.part(head, Shape::box, {0.0f, 0.24f, 0.0f}, {0.38f, 0.36f, 0.38f}, hat);
    b.part(head, Shape::wedge, {0.0f, 0.47f, -0.02f}, {0.1f, 0.18f, 0.34f}, hat_dark);
    b.part(head, Shape::box, {0.0f, 0.27f, 0.19f}, {0.3f, 0.08f, 0.03f}, visor);
    b.pair(head, head, Shape::box, {0.22f, 0.26f, 0.0f}, {0.06f, 0.22f, 0.16f}, hat_dark);
    b.pair(head, head, Shape::cylinder, {0.15f, 0.46f, -0.1f}, {0.03f, 0.24f, 0.03f}, trim);

    for (int s = 0; s < 2; ++s) {
        const float x = s == 0 ? 1.0f : -1.0f;
        b.part(l.arm[s], Shape::box, {0.06f * x, 0.02f, 0.0f}, {0.4f, 0.32f, 0.52f}, body);
        b.part(l.arm[s], Shape::box, {0.0f, -0.3f, 0.0f}, {0.24f, 0.5f, 0.26f}, trim);
        b.part(l.forearm[s], Shape::box, {0.0f, -0.26f, 0.0f}, {0.3f, 0.52f, 0.32f}, body);
        b.part(l.forearm[s], Shape::box, {0.0f, -0.6f, 0.02f}, {0.2f, 0.2f, 0.22f}, trim);
        b.part(l.leg[s], Shape::box, {0.0f, -0.3f, 0.0f}, {0.3f, 0.6f, 0.34f}, trim);
        b.part(l.leg[s], Shape::box, {0.0f, -0.6f, 0.17f}, {0.3f, 0.18f, 0.14f}, hat);
        b.part(l.shin[s], Shape::box, {0.0f, -0.3f, 0.0f}, {0.36f, 0.56f, 0.42f}, body);
        b.part(l.shin[s], Shape::box, {0.0f, -0.6f, 0.1f}, {0.38f, 0.14f, 0.62f}, trim);
    }
}

// `hands` also colours the forearms, so a skin colour there gives short sleeves and a dark one
// gives long gloves. Models set these by position, so the order of the fields matters.
struct PersonLook {
    PartLook top, bottom, head, hair, hands;
    bool gun = false;
};

// The skeleton has the robot's joint names and roles at human size, so the humanoid rig can pose
// both. The hips again balance the legs: 0.95 - 0.04 - 0.44 - 0.49 puts the soles at -0.02, just
// into the ground. The top of the hair comes to about 1.87.
void build_person(Builder& b, const PersonLook& look) {
    const int hips = b.joint("hips", -1, {0.0f, 0.95f, 0.0f}, JointRole::hips);
    const int torso = b.joint("torso", hips, {0.0f, 0.05f, 0.0f}, JointRole::torso);
    const int head = b.joint("head", torso, {0.0f, 0.6f, 0.0f}, JointRole::head);
    Limbs l{};
    const char* side_name[2] = {"right", "left"};
    for (int s = 0; s < 2; ++s) {
        const float x = s == 0 ? 1.0f : -1.0f;
        const std::string n = side_name[s];
        l.arm[s] = b.joint("arm_" + n, torso, {0.25f * x, 0.52f, 0.0f},
                           s == 0 ? JointRole::arm_right : JointRole::arm_left);
        l.forearm[s] = b.joint("forearm_" + n, l.arm[s], {0.0f, -0.3f, 0.0f},
                               s == 0 ? JointRole::forearm_right : JointRole::forearm_left);
        l.leg[s] = b.joint("leg_" + n, hips, {0.1f * x, -0.04f, 0.0f},
                           s == 0 ? JointRole::leg_right : JointRole::leg_left);
        l.shin[s] = b.joint("shin_" + n, l.leg[s], {0.0f, -0.44f, 0.0f},
                            s == 0 ? JointRole::shin_right : JointRole::shin_left);
    }
    const PartLook shoes = own({0.12f, 0.1f, 0.09f, 1.0f}, 0.3f);
    b.part(hips, Shape::box, {0.0f, 0.0f, 0.0f}, {0.36f, 0.18f, 0.22f}, look.bottom);
    b.part(torso, Shape::box, {0.0f, 0.27f, 0.0f}, {0.42f, 0.56f, 0.24f}, look.top);
    b.part(torso, Shape::cylinder, {0.0f, 0.58f, 0.0f}, {0.1f, 0.08f, 0.1f}, own(kSkin));
    b.part(head, Shape::sphere, {0.0f, 0.13f, 0.0f}, {0.24f, 0.27f, 0.25f}, look.head);
    // The hair is a flatter sphere, slightly wider than the head and set higher and back, so it
    // covers the crown and leaves the face free. Giving both the same look, as enemy() does, makes
    // a closed mask.
    b.part(head, Shape::sphere, {0.0f, 0.2f, -0.015f}, {0.25f, 0.15f, 0.26f}, look.hair);
    b.pair(head, head, Shape::box, {0.05f, 0.15f, 0.118f}, {0.04f, 0.035f, 0.02f},
           own({0.05f, 0.05f, 0.06f, 1.0f}));
    for (int s = 0; s < 2; ++s) {
        b.part(l.arm[s], Shape::box, {0.0f, -0.15f, 0.0f}, {0.11f, 0.32f, 0.12f}, look.top);
        b.part(l.forearm[s], Shape::box, {0.0f, -0.14f, 0.0f}, {0.1f, 0.3f, 0.1f}, look.hands);
        b.part(l.forearm[s], Shape::sphere, {0.0f, -0.32f, 0.0f}, {0.1f, 0.1f, 0.1f}, look.hands);
        b.part(l.leg[s], Shape::box, {0.0f, -0.22f, 0.0f}, {0.15f, 0.46f, 0.17f}, look.bottom);
        b.part(l.shin[s], Shape::box, {0.0f, -0.21f, 0.0f}, {0.13f, 0.44f, 0.14f}, look.bottom);
        b.part(l.shin[s], Shape::box, {0.0f, -0.45f, 0.04f}, {0.14f, 0.08f, 0.26f}, shoes);
    }
    if (look.gun) {
        const PartLook metal = own(kDarkMetal, 0.6f, "metal");
        // The gun hangs on the right forearm (index 0), near the hand, so it follows the arm's
        // motion without a joint of its own. It points along +z while the arm hangs down.
        b.part(l.forearm[0], Shape::box, {0.0f, -0.34f, 0.14f}, {0.06f, 0.1f, 0.36f}, metal);
        b.part(l.forearm[0], Shape::box, {0.0f, -0.42f, 0.06f}, {0.05f, 0.14f, 0.06f}, metal);
    }
}

Model person() {
    Builder b("person", Rig::humanoid);
    // Slot 0 dresses the top and slot 1 the trousers; the colours here show where a slot has no
    // material. `gun` is left out and stays false.
    build_person(b, {slot(0, {0.85f, 0.32f, 0.24f, 1.0f}, 1.0f, 0.15f, "cloth"),
                     slot(1, {0.2f, 0.25f, 0.42f, 1.0f}, 1.0f, 0.15f, "cloth"), own(kSkin),
                     own(kHair), own(kSkin)});
    Model m = b.take();
    m.stride_speed = 4.0f;
    return m;
}

Model enemy() {
    Builder b("enemy", Rig::humanoid);
    const PartLook mask = own({0.08f, 0.08f, 0.09f, 1.0f}, 0.1f, "cloth");
    build_person(b, {slot(0, {0.16f, 0.16f, 0.18f, 1.0f}, 1.0f, 0.2f, "cloth"),
                     slot(1, {0.1f, 0.1f, 0.12f, 1.0f}, 1.0f, 0.15f, "cloth"), mask, mask,
                     own({0.1f, 0.1f, 0.1f, 1.0f}), true});
    // A red scarf and a vest, so criminals read at a distance.
    b.part(b.model().joint("torso"), Shape::box, {0.0f, 0.5f, 0.0f}, {0.3f, 0.08f, 0.27f},
           own({0.75f, 0.1f, 0.08f, 1.0f}));
    // At 0.45 by 0.27 the vest is 0.015 larger than the chest on each side, enough to cover it
    // without the two surfaces meeting. It ends at y = 0.45, just under the scarf.
    b.part(b.model().joint("torso"), Shape::box, {0.0f, 0.3f, 0.0f}, {0.45f, 0.3f, 0.27f},
           own({0.3f, 0.28f, 0.18f, 1.0f}, 0.1f, "cloth"));
    Model m = b.take();
    // The running stride is set for a slightly higher ground speed than a person's 4.0.
    m.stride_speed = 4.5f;
    return m;
}

// The caller must place the pivot one radius above the ground and give the model a wheel_radius of
// half this diameter, or the wheel will float, sink or seem to slip. The traffic car has 0.55 -
// 0.22 = 0.33 for a diameter of 0.66.
void wheel(Builder& b, int parent, vec3 pivot, float diameter, float width, JointRole role,
           const std::string& name) {
    const int w = b.joint(name, parent, pivot, role);
    b.part(w, Shape::cylinder, vec3(0.0f), {diameter, width, diameter}, own(kTyre, 0.1f, "tyre"),
           {0.0f, 0.0f, 90.0f});
    b.part(w, Shape::cylinder, vec3(0.0f), {diameter * 0.58f, width * 1.06f, diameter * 0.58f},
           own(kChrome, 0.8f), {0.0f, 0.0f, 90.0f});
    // A round tyre looks the same at every angle; this flat bar across the hub makes the turning
    // visible. It is the widest of the three parts, so its ends show outside the chrome: for a
    // width of 0.28 it measures 0.308 against 0.297.
    b.part(w, Shape::box, vec3(0.0f), {width * 1.1f, diameter * 0.5f, diameter * 0.1f},
           own(kDarkMetal, 0.5f));
}

// The player's car. Its wings, tail and thrusters are folded away at morph 0 and out at 1,
// which is how the same model serves as the car, the jet and the morph between them.
// `paint_slot` and `trim_slot` say where its two materials come from.
void build_flying_car(Builder& b, int root, int paint_slot = 0, int trim_slot = 1,
                      int fallback = -1) {
    PartLook paint = slot(paint_slot, {0.05f, 0.2f, 0.85f, 1.0f}, 1.0f, 0.75f, "paint");
    PartLook trim = slot(trim_slot, {0.9f, 0.9f, 0.92f, 1.0f}, 1.0f, 0.6f, "paint");
    // When the paint slot has no material, this slot is tried before the colour above. The default
    // of -1 means there is none to try.
    paint.fallback_slot = fallback;
    const PartLook dark = own(kDarkMetal, 0.4f, "metal");
    const int body = b.joint("body", root, {0.0f, 0.62f, 0.0f});
    b.part(body, Shape::box, vec3(0.0f), {1.9f, 0.46f, 4.4f}, paint);
    b.part(body, Shape::wedge, {0.0f, 0.33f, 1.45f}, {1.8f, 0.2f, 1.2f}, paint);
    b.part(body, Shape::box, {0.0f, 0.44f, -0.3f}, {1.6f, 0.42f, 1.9f}, glass());
    b.part(body, Shape::box, {0.0f, 0.68f, -0.4f}, {1.56f, 0.08f, 1.5f}, paint);
    // The stripe runs through the body and is larger by 0.005 above and below and 0.01 at each
    // end, so one box shows as a band over the bonnet, nose and rear.
    b.part(body, Shape::box, {0.0f, 0.0f, 0.0f}, {0.36f, 0.47f, 4.42f}, trim);
    b.part(body, Shape::box, {0.0f, -0.14f, 2.22f}, {1.94f, 0.16f, 0.12f}, own(kChrome, 0.8f));
    b.part(body, Shape::box, {0.0f, -0.14f, -2.22f}, {1.94f, 0.16f, 0.12f}, own(kChrome, 0.8f));
    b.pair(body, body, Shape::box, {0.62f, 0.08f, 2.21f}, {0.42f, 0.14f, 0.05f}, light(kHeadlight));
    b.pair(body, body, Shape::box, {0.62f, 0.08f, -2.21f}, {0.46f, 0.12f, 0.05f},
           light(kTaillight));
    b.part(body, Shape::box, {0.0f, 0.55f, -2.0f}, {1.8f, 0.06f, 0.4f}, trim);
    b.pair(body, body, Shape::box, {0.6f, 0.37f, -2.0f}, {0.06f, 0.3f, 0.1f}, dark);
    b.pair(body, body, Shape::box, {0.96f, -0.18f, 0.0f}, {0.06f, 0.14f, 3.0f}, dark);

    const char* names[4] = {"wheel_front_right", "wheel_front_left", "wheel_rear_right",
                            "wheel_rear_left"};
    for (int i = 0; i < 4; ++i) {
        // Even indices are on the right and the first two at the front, in step with the order of
        // `names`. The other four-wheeled cars use the same scheme.
        const float x = i % 2 == 0 ? 0.86f : -0.86f;
        const float z = i < 2 ? 1.38f : -1.38f;
        wheel(b, body, {x, -0.26f, z}, 0.72f, 0.28f, JointRole::hover_wheel, names[i]);
        // wheel() returns no index, so the new joint is looked up by name, which needs wheel names
        // to be unique in the model. As a child of the wheel, the glow disc follows it when it
        // folds flat.
        const int glow = b.joint(std::string(names[i]) + "_glow", b.model().joint(names[i]),
                                 vec3(0.0f), JointRole::thruster);
        // The offset puts the disc on the wheel's inner side: it spans 0.15 to 0.19 from the
        // centre, while the tyre ends at 0.14.
        b.part(glow, Shape::cylinder, {x > 0.0f ? -0.17f : 0.17f, 0.0f, 0.0f},
               {0.56f, 0.04f, 0.56f}, light({0.3f, 0.85f, 1.0f}), {0.0f, 0.0f, 90.0f});
    }

    // The wing pivots lie on the body's flanks at x = 0.95 and -0.95. Each wing panel is 2.2 wide
    // and centred 1.1 out, so its root sits exactly at the pivot and the wing extends away from
    // the car.
    const int wing_r = b.joint("wing_right", body, {0.95f, 0.02f, -0.4f}, JointRole::wing_right);
    const int wing_l = b.joint("wing_left", body, {-0.95f, 0.02f, -0.4f}, JointRole::wing_left);
    b.pair(wing_r, wing_l, Shape::box, {1.1f, 0.0f, 0.0f}, {2.2f, 0.07f, 1.3f}, trim);
    b.pair(wing_r, wing_l, Shape::wedge, {1.1f, 0.0f, 0.9f}, {2.0f, 0.07f, 0.5f}, trim,
           {0.0f, 180.0f, 0.0f});
    b.pair(wing_r, wing_l, Shape::box, {2.18f, 0.16f, -0.2f}, {0.06f, 0.36f, 0.7f}, paint);
    // The tip lights are added one by one because pair() would give both the same look. They
    // follow the custom of aircraft: green on the right, red on the left.
    b.part(wing_r, Shape::sphere, {2.2f, 0.0f, 0.25f}, {0.1f, 0.1f, 0.1f},
           light({0.1f, 1.0f, 0.2f}));
    b.part(wing_l, Shape::sphere, {-2.2f, 0.0f, 0.25f}, {0.1f, 0.1f, 0.1f},
           light({1.0f, 0.1f, 0.1f}));

    const int tail = b.joint("tail", body, {0.0f, 0.25f, -1.95f}, JointRole::tail);
    b.pair(tail, tail, Shape::box, {0.55f, 0.4f, -0.05f}, {0.07f, 0.8f, 0.8f}, trim,
           {0.0f, 0.0f, -15.0f});

    const int thrust = b.joint("thrusters", body, {0.0f, 0.0f, -2.25f}, JointRole::thruster);
    b.pair(thrust, thrust, Shape::cylinder, {0.45f, 0.0f, -0.1f}, {0.42f, 0.5f, 0.42f}, dark,
           {90.0f, 0.0f, 0.0f});
    // The pitch of -90 turns the cone's point to the rear. The flame starts at z = -0.27 while the
    // nozzle reaches -0.35, so its base is hidden inside. Both share the thruster joint and so
    // grow together.
    b.pair(thrust, thrust, Shape::cone, {0.45f, 0.0f, -0.62f}, {0.34f, 0.7f, 0.34f},
           light({1.0f, 0.55f, 0.15f}), {-90.0f, 0.0f, 0.0f});
}

// The car, the jet and the morph between them differ just in name and in `rest_morph`, the shape
// shown while no morph is running. Any change to build_flying_car reaches them all.
Model flying_car(const char* name, float rest_morph) {
    Builder b(name, Rig::flying_car);
    build_flying_car(b, -1);
    Model m = b.take();
    m.rest_morph = rest_morph;
    // Half of the 0.72 wheel diameter in build_flying_car; the two must change together.
    m.wheel_radius = 0.36f;
    return m;
}

Model robot() {
    Builder b("robot", Rig::humanoid);
    build_robot(b, -1);
    Model m = b.take();
    m.stride_speed = 7.0f;
    return m;
}

Model robot_car_morph() {
    Builder b("robot_car_morph", Rig::robot_car_morph);
    // Both machines stand at the origin under roots of their own, so the rig can scale or move one
    // half without touching the other. Their joint names don't overlap, which keeps lookups by
    // name clear.
    const int robot_root = b.joint("robot", -1, vec3(0.0f), JointRole::robot_root);
    build_robot(b, robot_root);
    const int car_root = b.joint("car", -1, vec3(0.0f), JointRole::car_root);
    // The car half wears the car's paint when the scene gives it, else the robot's own.
    build_flying_car(b, car_root, 3, -1, 0);
    Model m = b.take();
    m.stride_speed = 7.0f;
    return m;
}

// `at` is the centre of the dark base, in the joint's space. The lamps scale with the width: at
// 1.4 they are 0.504 wide and sit 0.378 either side, leaving a gap of 0.252 between them.
void light_bar(Builder& b, int joint, vec3 at, float width) {
    b.part(joint, Shape::box, at, {width, 0.12f, 0.3f}, own(kDarkMetal, 0.4f));
    PartLook red = light({1.0f, 0.08f, 0.05f});
    // Different blink groups make the two colours flash in turn; with the same number they would
    // flash together.
    red.blink = 1;
    PartLook blue = light({0.1f, 0.3f, 1.0f});
    blue.blink = 2;
    b.part(joint, Shape::box, at + vec3(width * 0.27f, 0.08f, 0.0f), {width * 0.36f, 0.14f, 0.26f},
           red);
    b.part(joint, Shape::box, at + vec3(-width * 0.27f, 0.08f, 0.0f), {width * 0.36f, 0.14f, 0.26f},
           blue);
}

Model traffic_car() {
    Builder b("traffic_car", Rig::vehicle);
    const PartLook paint = slot(0, {0.72f, 0.74f, 0.77f, 1.0f}, 1.0f, 0.65f, "paint");
    // The body joint has no role and serves as the frame for the panels and wheels, so their
    // heights are measured from 0.55 above the road.
    const int body = b.joint("body", -1, {0.0f, 0.55f, 0.0f});
    b.part(body, Shape::box, vec3(0.0f), {1.8f, 0.5f, 4.5f}, paint);
    b.part(body, Shape::box, {0.0f, 0.48f, -0.25f}, {1.62f, 0.48f, 2.3f}, glass());
    b.part(body, Shape::box, {0.0f, 0.74f, -0.3f}, {1.58f, 0.07f, 1.9f}, paint);
    b.part(body, Shape::box, {0.0f, 0.02f, 2.26f}, {1.2f, 0.2f, 0.04f}, own(kDarkMetal, 0.3f));
    b.part(body, Shape::box, {0.0f, -0.17f, 2.27f}, {1.84f, 0.14f, 0.1f}, own(kChrome, 0.8f));
    b.part(body, Shape::box, {0.0f, -0.17f, -2.27f}, {1.84f, 0.14f, 0.1f}, own(kChrome, 0.8f));
    b.pair(body, body, Shape::box, {0.66f, 0.1f, 2.25f}, {0.34f, 0.14f, 0.04f}, light(kHeadlight));
    b.pair(body, body, Shape::box, {0.66f, 0.1f, -2.25f}, {0.38f, 0.12f, 0.04f}, light(kTaillight));
    const char* names[4] = {"wheel_front_right", "wheel_front_left", "wheel_rear_right",
                            "wheel_rear_left"};
    for (int i = 0; i < 4; ++i) {
        wheel(b, body, {i % 2 == 0 ? 0.82f : -0.82f, -0.22f, i < 2 ? 1.45f : -1.45f}, 0.66f, 0.26f,
              JointRole::wheel, names[i]);
    }
    Model m = b.take();
    m.wheel_radius = 0.33f;
    return m;
}

Model ambulance() {
    Builder b("ambulance", Rig::vehicle);
    const PartLook paint = slot(0, kWhite, 1.0f, 0.55f, "paint");
    const PartLook stripe = own({0.85f, 0.08f, 0.08f, 1.0f}, 0.5f);
    const int body = b.joint("body", -1, {0.0f, 0.7f, 0.0f});
    b.part(body, Shape::box, {0.0f, 0.75f, -0.9f}, {2.1f, 2.0f, 3.8f}, paint);
    b.part(body, Shape::box, {0.0f, 0.4f, 1.95f}, {2.0f, 1.3f, 1.9f}, paint);
    b.part(body, Shape::box, {0.0f, 0.78f, 2.9f}, {1.8f, 0.5f, 0.05f}, glass());
    b.pair(body, body, Shape::box, {1.005f, 0.78f, 2.1f}, {0.03f, 0.45f, 1.0f}, glass());
    // The stripe is one box around both the cab and the rear body. They run from z = -2.8 to 2.9
    // together and the stripe from -2.81 to 2.91, so it shows 0.01 proud at both ends.
    b.part(body, Shape::box, {0.0f, 0.3f, 0.05f}, {2.12f, 0.24f, 5.72f}, stripe);
    // Two bars at the same place, one 0.8 tall and one 0.8 long, form a cross on each side.
    b.pair(body, body, Shape::box, {1.06f, 1.15f, -0.9f}, {0.03f, 0.8f, 0.24f}, stripe);
    b.pair(body, body, Shape::box, {1.06f, 1.15f, -0.9f}, {0.03f, 0.24f, 0.8f}, stripe);
    light_bar(b, body, {0.0f, 1.12f, 2.2f}, 1.4f);
    b.part(body, Shape::box, {0.0f, -0.2f, 2.92f}, {2.04f, 0.2f, 0.12f}, own(kChrome, 0.8f));
    b.part(body, Shape::box, {0.0f, -0.2f, -2.82f}, {2.04f, 0.2f, 0.12f}, own(kChrome, 0.8f));
    b.pair(body, body, Shape::box, {0.7f, 0.0f, 2.91f}, {0.34f, 0.16f, 0.04f}, light(kHeadlight));
    b.pair(body, body, Shape::box, {0.85f, 0.1f, -2.81f}, {0.22f, 0.3f, 0.04f}, light(kTaillight));
    const char* names[4] = {"wheel_front_right", "wheel_front_left", "wheel_rear_right",
                            "wheel_rear_left"};
    for (int i = 0; i < 4; ++i) {
        wheel(b, body, {i % 2 == 0 ? 0.9f : -0.9f, -0.3f, i < 2 ? 1.9f : -1.9f}, 0.8f, 0.3f,
              JointRole::wheel, names[i]);
    }
    Model m = b.take();
    // Matches the wheels: a diameter of 0.8, with centres at 0.7 - 0.3 = 0.4 above the road.
    m.wheel_radius = 0.4f;
    return m;
}

Model fire_engine() {
    Builder b("fire_engine", Rig::vehicle);
    const PartLook paint = slot(0, kRed, 1.0f, 0.6f, "paint");
    const PartLook chrome = own(kChrome, 0.8f, "metal");
    const int body = b.joint("body", -1, {0.0f, 0.85f, 0.0f});
    b.part(body, Shape::box, {0.0f, 0.65f, 3.0f}, {2.4f, 1.7f, 2.2f}, paint);
    b.part(body, Shape::box, {0.0f, 1.0f, 4.11f}, {2.2f, 0.7f, 0.05f}, glass());
    b.pair(body, body, Shape::box, {1.205f, 1.0f, 3.2f}, {0.03f, 0.6f, 1.1f}, glass());
    b.part(body, Shape::box, {0.0f, 0.55f, -1.1f}, {2.5f, 1.6f, 5.8f}, paint);
    // The cab begins at z = 1.9 and the rear body ends at 1.8; this band runs past both from -4.1
    // to 4.1 and bridges the gap.
    b.part(body, Shape::box, {0.0f, 0.15f, 0.0f}, {2.52f, 0.18f, 8.2f}, own(kWhite, 0.4f));
    b.pair(body, body, Shape::box, {1.265f, 0.7f, -1.1f}, {0.03f, 0.9f, 4.6f}, chrome);
    b.pair(body, body, Shape::box, {0.35f, 1.55f, -0.6f}, {0.08f, 0.08f, 6.5f}, chrome);
    for (int i = 0; i < 12; ++i) {
        // Twelve rungs at steps of 0.55 run from z = -3.6 to 2.45, inside the rails, which reach
        // from -3.85 to 2.65. Their width of 0.7 equals the distance between the rail centres.
        b.part(body, Shape::box, {0.0f, 1.55f, -3.6f + 0.55f * static_cast<float>(i)},
               {0.7f, 0.05f, 0.06f}, chrome);
    }
    b.part(body, Shape::cylinder, {0.0f, 1.42f, -3.4f}, {1.0f, 0.2f, 1.0f}, own(kDarkMetal, 0.4f));
    b.part(body, Shape::cylinder, {0.0f, 0.55f, -4.05f}, {0.9f, 1.8f, 0.9f}, own(kWhite, 0.3f),
           {0.0f, 0.0f, 90.0f});
    light_bar(b, body, {0.0f, 1.56f, 3.3f}, 1.8f);
    b.part(body, Shape::box, {0.0f, -0.25f, 4.15f}, {2.44f, 0.24f, 0.14f}, chrome);
    b.pair(body, body, Shape::box, {0.8f, 0.05f, 4.12f}, {0.34f, 0.18f, 0.04f}, light(kHeadlight));
    b.pair(body, body, Shape::box, {1.0f, 0.0f, -4.01f}, {0.26f, 0.3f, 0.04f}, light(kTaillight));
    const float zs[3] = {3.0f, -1.6f, -2.9f};
    for (int i = 0; i < 6; ++i) {
        // Integer division gives each axle two wheels: 0 and 1 at z = 3.0, 2 and 3 at -1.6, 4 and
        // 5 at -2.9. The even one is on the right. Six wheels must stay matched to the three
        // entries of `zs`.
        wheel(b, body, {i % 2 == 0 ? 1.05f : -1.05f, -0.35f, zs[i / 2]}, 1.0f, 0.36f,
              JointRole::wheel, "wheel_" + std::to_string(i));
    }
    Model m = b.take();
    m.wheel_radius = 0.5f;
    return m;
}

Model petrol_pump() {
    // Nothing on the pump moves, so it has no joints and its parts hang on the origin, with the
    // base resting on the ground.
    Builder b("petrol_pump", Rig::none);
    const PartLook paint = slot(0, {0.85f, 0.15f, 0.12f, 1.0f}, 1.0f, 0.5f, "paint");
    b.part(-1, Shape::box, {0.0f, 0.1f, 0.0f}, {1.0f, 0.2f, 0.7f},
           own({0.6f, 0.6f, 0.58f, 1.0f}, 0.1f, "concrete"));
    b.part(-1, Shape::box, {0.0f, 1.05f, 0.0f}, {0.8f, 1.7f, 0.5f}, paint);
    b.part(-1, Shape::box, {0.0f, 1.2f, 0.0f}, {0.82f, 0.5f, 0.52f}, own(kWhite, 0.4f));
    // The screens lie at 0.262 and reach 0.272, just outside the white band's face at 0.26. There
    // is one at the front and one at the back, so the pump reads from both sides.
    b.part(-1, Shape::box, {0.0f, 1.45f, 0.262f}, {0.5f, 0.2f, 0.02f}, light({0.3f, 1.0f, 0.55f}));
    b.part(-1, Shape::box, {0.0f, 1.45f, -0.262f}, {0.5f, 0.2f, 0.02f}, light({0.3f, 1.0f, 0.55f}));
    PartLook sign = paint;
    // Copying the paint keeps its slot, so the sign follows the pump's colour and adds a faint
    // light of its own.
    sign.emission = {0.35f, 0.08f, 0.04f};
    b.part(-1, Shape::box, {0.0f, 2.05f, 0.0f}, {0.9f, 0.3f, 0.55f}, sign);
    b.part(-1, Shape::box, {0.46f, 1.0f, 0.1f}, {0.12f, 0.28f, 0.14f}, own(kDarkMetal, 0.4f));
    b.part(-1, Shape::cylinder, {0.5f, 0.62f, 0.16f}, {0.05f, 0.8f, 0.05f},
           own({0.05f, 0.05f, 0.05f, 1.0f}, 0.2f));
    return b.take();
}

Model enemy_aircraft() {
    Builder b("enemy_aircraft", Rig::aircraft);
    const PartLook hull = slot(0, {0.26f, 0.28f, 0.31f, 1.0f}, 1.0f, 0.5f, "metal");
    const PartLook hull_dark = slot(0, {0.26f, 0.28f, 0.31f, 1.0f}, 0.8f, 0.5f, "metal");
    const PartLook accent = slot(1, {0.72f, 0.1f, 0.1f, 1.0f}, 1.0f, 0.5f, "paint");
    // One joint at the origin carries the whole craft, so part positions read directly as model
    // positions while the rig can still tilt everything together.
    const int body = b.joint("body", -1, vec3(0.0f));
    b.part(body, Shape::capsule, vec3(0.0f), {2.0f, 5.2f, 2.0f}, hull, {90.0f, 0.0f, 0.0f});
    PartLook canopy = glass();
    // The canopy starts as ordinary glass and gains a dim red light from within.
    canopy.emission = {0.25f, 0.02f, 0.02f};
    b.part(body, Shape::sphere, {0.0f, 0.36f, 0.9f}, {0.62f, 0.46f, 1.4f}, canopy);
    b.part(body, Shape::cone, {0.0f, 0.0f, 2.85f}, {0.86f, 1.0f, 0.86f}, accent,
           {90.0f, 0.0f, 0.0f});
    // The yaw turns the wings out of square with the hull; pair() reverses it for the left one.
    // The accent tips below use the same 22 degrees and must be turned along with the wings.
    b.pair(body, body, Shape::box, {1.8f, -0.05f, -0.5f}, {3.4f, 0.12f, 1.5f}, hull_dark,
           {0.0f, -22.0f, 0.0f});
    b.pair(body, body, Shape::box, {3.35f, -0.05f, -1.05f}, {0.4f, 0.14f, 0.8f}, accent,
           {0.0f, -22.0f, 0.0f});
    b.pair(body, body, Shape::box, {0.5f, 0.6f, -2.0f}, {0.1f, 1.1f, 1.0f}, accent,
           {0.0f, 0.0f, -20.0f});
    b.pair(body, body, Shape::cylinder, {1.5f, -0.22f, -0.2f}, {0.16f, 1.4f, 0.16f},
           own(kWhite, 0.4f), {90.0f, 0.0f, 0.0f});
    b.part(body, Shape::cylinder, {0.0f, 0.0f, -2.6f}, {0.72f, 0.5f, 0.72f}, own(kDarkMetal, 0.4f),
           {90.0f, 0.0f, 0.0f});
    b.part(body, Shape::cone, {0.0f, 0.0f, -3.3f}, {0.6f, 1.2f, 0.6f}, light({1.0f, 0.35f, 0.1f}),
           {-90.0f, 0.0f, 0.0f});
    return b.take();
}

Model marker(const char* name, vec4 colour) {
    Builder b(name, Rig::marker);
    PartLook ring = slot(0, colour, 1.0f, 0.3f);
    ring.glow = 0.8f;
    ring.casts_shadow = false;
    // floor and beam are copied after the glow and shadow settings, so they inherit no shadow and
    // change just the alpha and glow. The lower alpha values, 0.35 and 0.16, let the street show
    // through.
    PartLook floor = ring;
    floor.color.w = 0.35f;
    floor.glow = 0.5f;
    PartLook beam = ring;
    beam.color.w = 0.16f;
    beam.glow = 0.9f;
    // The ring joint sits 0.06 up so the thin disc, 0.02 high, clears the ground instead of
    // flickering against it.
    const int pulse = b.joint("ring", -1, {0.0f, 0.06f, 0.0f}, JointRole::pulse);
    b.part(pulse, Shape::torus, vec3(0.0f), {5.0f, 0.5f, 5.0f}, ring);
    b.part(pulse, Shape::cylinder, vec3(0.0f), {4.4f, 0.02f, 4.4f}, floor);
    // The beam hangs on the origin, not on the pulsing joint, so it keeps its width while the ring
    // breathes. Centred at 15 with a height of 30, it rises from the ground.
    b.part(-1, Shape::cylinder, {0.0f, 15.0f, 0.0f}, {1.5f, 30.0f, 1.5f}, beam);
    const int arrow = b.joint("arrow", -1, {0.0f, 3.4f, 0.0f}, JointRole::bob);
    // The pitch of 180 points the cone down. Its base is 0.65 above the joint and the shaft starts
    // at 0.6, so the two overlap and leave no gap.
    b.part(arrow, Shape::cone, vec3(0.0f), {1.2f, 1.3f, 1.2f}, ring, {180.0f, 0.0f, 0.0f});
    b.part(arrow, Shape::box, {0.0f, 1.05f, 0.0f}, {0.42f, 0.9f, 0.42f}, ring);
    return b.take();
}

Model arrow() {
    Builder b("arrow", Rig::marker);
    PartLook look = slot(0, {1.0f, 0.78f, 0.1f, 1.0f}, 1.0f, 0.3f);
    look.glow = 0.7f;
    look.casts_shadow = false;
    // The same pointer as in marker() but smaller and lower, without ring or beam; it uses the
    // marker rig for the bob motion.
    const int bob = b.joint("arrow", -1, {0.0f, 1.0f, 0.0f}, JointRole::bob);
    b.part(bob, Shape::cone, vec3(0.0f), {1.0f, 1.1f, 1.0f}, look, {180.0f, 0.0f, 0.0f});
    b.part(bob, Shape::box, {0.0f, 0.9f, 0.0f}, {0.36f, 0.8f, 0.36f}, look);
    return b.take();
}

Model missile() {
    Builder b("missile", Rig::none);
    // A bright body and a burning tail: the rocket must read against any street in flight.
    PartLook body = slot(0, kWhite, 1.0f, 0.5f, "metal");
    body.glow = 0.45f;
    PartLook nose = own(kRed, 0.5f);
    nose.glow = 0.6f;
    b.part(-1, Shape::cylinder, vec3(0.0f), {0.22f, 1.3f, 0.22f}, body, {90.0f, 0.0f, 0.0f});
    // The nose's base meets the body exactly: the body ends at 1.3 / 2 = 0.65 and the cone starts
    // at 0.81 - 0.16 = 0.65. Changing either length means moving the cone.
    b.part(-1, Shape::cone, {0.0f, 0.0f, 0.81f}, {0.22f, 0.32f, 0.22f}, nose,
           {90.0f, 0.0f, 0.0f});
    // Two thin plates crossing on the axis make four fins, each standing out beyond the body's
    // radius of 0.11.
    b.part(-1, Shape::box, {0.0f, 0.0f, -0.55f}, {0.52f, 0.02f, 0.22f}, own(kDarkMetal));
    b.part(-1, Shape::box, {0.0f, 0.0f, -0.55f}, {0.02f, 0.52f, 0.22f}, own(kDarkMetal));
    // The emission goes above 1 for an intense flame. The base of the cone starts at z = -0.56,
    // inside the body, which ends at -0.65.
    b.part(-1, Shape::cone, {0.0f, 0.0f, -0.86f}, {0.2f, 0.6f, 0.2f}, light({2.4f, 1.4f, 0.5f}),
           {-90.0f, 0.0f, 0.0f});
    return b.take();
}

// A spent 30 mm case: finger-long, as a heavy minigun throws them.
Model shell() {
    Builder b("shell", Rig::none);
    b.part(-1, Shape::cylinder, vec3(0.0f), {0.035f, 0.11f, 0.035f},
           slot(0, {0.78f, 0.6f, 0.2f, 1.0f}, 1.0f, 0.8f), {90.0f, 0.0f, 0.0f});
    // The tip starts at 0.0525, a little inside the case's end at 0.055, so no gap shows. It has a
    // fixed colour while the case takes slot 0.
    b.part(-1, Shape::cone, {0.0f, 0.0f, 0.07f}, {0.034f, 0.035f, 0.034f},
           own({0.7f, 0.4f, 0.25f, 1.0f}, 0.8f), {90.0f, 0.0f, 0.0f});
    return b.take();
}

Model minigun() {
    Builder b("minigun", Rig::gun);
    const PartLook metal = own(kDarkMetal, 0.65f, "metal");
    b.part(-1, Shape::box, {0.0f, 0.0f, -0.1f}, {0.3f, 0.3f, 0.5f},
           slot(0, {0.3f, 0.31f, 0.33f, 1.0f}, 1.0f, 0.5f, "metal"));
    b.part(-1, Shape::box, {0.0f, -0.22f, -0.1f}, {0.25f, 0.2f, 0.3f},
           own({0.3f, 0.35f, 0.2f, 1.0f}, 0.2f));
    // The housing and the box below it stay on the origin; just the barrel group hangs on the
    // turning joint. The pivot is at the housing's front face, -0.1 + 0.25 = 0.15.
    const int barrels = b.joint("barrels", -1, {0.0f, 0.0f, 0.15f}, JointRole::gun_barrels);
    for (int i = 0; i < 6; ++i) {
        // Steps of 60 degrees put six barrels on a circle of radius 0.1: the second lies at about
        // (0.05, 0.087). The circle must stay centred on the joint or the group would wobble as it
        // turns.
        const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 3.0f;
        b.part(barrels, Shape::cylinder, {0.1f * std::cos(a), 0.1f * std::sin(a), 0.5f},
               {0.06f, 1.0f, 0.06f}, metal, {90.0f, 0.0f, 0.0f});
    }
    b.part(barrels, Shape::torus, {0.0f, 0.0f, 0.85f}, {0.34f, 0.5f, 0.34f}, metal,
           {90.0f, 0.0f, 0.0f});
    b.part(barrels, Shape::cylinder, {0.0f, 0.0f, 0.1f}, {0.3f, 0.12f, 0.3f}, metal,
           {90.0f, 0.0f, 0.0f});
    return b.take();
}

// What is left of the robot after its last fight: its parts strewn on the ground.
Model robot_wreck() {
    Builder b("robot_wreck", Rig::none);
    // The looks repeat the robot's slots with less shade and gloss, so the remains appear scorched
    // and dull in the same colours.
    const PartLook body = slot(0, {0.86f, 0.55f, 0.16f, 1.0f}, 0.55f, 0.2f, "panel");
    const PartLook hat = slot(1, {0.22f, 0.23f, 0.26f, 1.0f}, 0.55f, 0.2f, "panel");
    const PartLook trim = slot(2, kDarkMetal, 0.7f, 0.2f, "metal");
    // The chest, hips and head have the same sizes as in build_robot; if those change, these
    // should follow so the pieces still look like the robot. Each lies at its own angle on fixed
    // places, so the wreck looks the same every time.
    b.part(-1, Shape::box, {0.0f, 0.3f, 0.0f}, {1.05f, 0.62f, 0.58f}, body, {75.0f, 20.0f, 0.0f});
    b.part(-1, Shape::box, {0.0f, 0.2f, -0.75f}, {0.72f, 0.32f, 0.42f}, trim, {10.0f, 35.0f, 5.0f});
    b.part(-1, Shape::box, {1.1f, 0.19f, 0.6f}, {0.38f, 0.36f, 0.38f}, hat, {0.0f, 50.0f, 95.0f});
    b.part(-1, Shape::box, {-0.9f, 0.15f, 0.4f}, {0.3f, 0.3f, 1.05f}, body, {0.0f, -30.0f, 12.0f});
    b.part(-1, Shape::box, {0.8f, 0.16f, -0.6f}, {0.32f, 0.32f, 1.1f}, body, {0.0f, 70.0f, 0.0f});
    b.part(-1, Shape::box, {-0.3f, 0.18f, -1.5f}, {0.36f, 0.36f, 1.1f}, trim, {0.0f, 100.0f, 8.0f});
    b.part(-1, Shape::cylinder, {-1.3f, 0.22f, -0.5f}, {0.44f, 0.16f, 0.44f},
           own(kTyre, 0.1f, "tyre"), {70.0f, 0.0f, 0.0f});
    return b.take();
}

Model tree() {
    Builder b("tree", Rig::none);
    b.part(-1, Shape::cylinder, {0.0f, 1.2f, 0.0f}, {0.35f, 2.4f, 0.35f},
           slot(1, {0.38f, 0.25f, 0.14f, 1.0f}, 1.0f, 0.05f, "bark"));
    // The crown takes slot 0 and the trunk slot 1. The crown's underside is at 3.4 - 1.3 = 2.1 and
    // the trunk reaches 2.4, so its top is hidden in the leaves.
    b.part(-1, Shape::sphere, {0.0f, 3.4f, 0.0f}, {2.8f, 2.6f, 2.8f},
           slot(0, {0.2f, 0.45f, 0.18f, 1.0f}, 1.0f, 0.05f, "leaves"));
    // A second, smaller ball set off the axis and slightly brighter breaks up the round outline.
    b.part(-1, Shape::sphere, {0.45f, 4.4f, 0.2f}, {1.9f, 1.8f, 1.9f},
           slot(0, {0.26f, 0.55f, 0.22f, 1.0f}, 1.1f, 0.05f, "leaves"));
    return b.take();
}

Model street_lamp() {
    Builder b("street_lamp", Rig::none);
    const PartLook pole = slot(0, {0.2f, 0.22f, 0.24f, 1.0f}, 1.0f, 0.4f, "metal");
    b.part(-1, Shape::cylinder, {0.0f, 3.0f, 0.0f}, {0.16f, 6.0f, 0.16f}, pole);
    b.part(-1, Shape::box, {0.6f, 5.95f, 0.0f}, {1.4f, 0.1f, 0.1f}, pole);
    // The lamp head overlaps the arm by 0.02 and hangs near its far end, 1.2 out from the pole.
    b.part(-1, Shape::box, {1.2f, 5.86f, 0.0f}, {0.5f, 0.12f, 0.3f}, light({1.0f, 0.85f, 0.55f}));
    return b.take();
}

// A crate with a question mark's worth of stripes: whatever the name was, something shows.
Model crate() {
    Builder b("crate", Rig::none);
    const PartLook wood = slot(0, {0.62f, 0.46f, 0.26f, 1.0f}, 1.0f, 0.1f, "crate");
    // A one-metre cube raised by half its height, so it stands on the ground. get() shows this
    // model for names it doesn't know.
    b.part(-1, Shape::box, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, wood);
    return b.take();
}

struct Entry {
    std::function<Model()> make;
};

// Made on the first call and shared from then on. Each name that ModelNames::resolve can return
// needs an entry here, because get() uses at(), which throws for a missing one; "crate" must stay
// for the fallback.
const std::map<std::string, Entry>& registry() {
    static const std::map<std::string, Entry> entries = {
        {"robot", {robot}},
        {"robot_car_morph", {robot_car_morph}},
        {"car", {[] { return flying_car("car", 0.0f); }}},
        {"jet", {[] { return flying_car("jet", 1.0f); }}},
        {"car_jet_morph", {[] { return flying_car("car_jet_morph", 0.0f); }}},
        {"person", {person}},
        {"enemy", {enemy}},
        {"enemy_aircraft", {enemy_aircraft}},
        {"traffic_car", {traffic_car}},
        {"ambulance", {ambulance}},
        {"fire_engine", {fire_engine}},
        {"petrol_pump", {petrol_pump}},
        {"marker", {[] {
             return marker("marker", {1.0f, 0.8f, 0.1f, 1.0f});
         }}},
        {"pickup_spot", {[] {
             return marker("pickup_spot", {0.25f, 1.0f, 0.35f, 1.0f});
         }}},
        {"destination", {[] {
             return marker("destination", {1.0f, 0.55f, 0.1f, 1.0f});
         }}},
        {"transform_zone", {[] {
             return marker("transform_zone", {0.2f, 0.6f, 1.0f, 1.0f});
         }}},
        {"arrow", {arrow}},
        {"missile", {missile}},
        {"shell", {shell}},
        {"minigun", {minigun}},
        {"robot_wreck", {robot_wreck}},
        {"tree", {tree}},
        {"street_lamp", {street_lamp}},
        {"crate", {crate}},
    };
    return entries;
}

}  // namespace

std::string ModelLibrary::normalize(std::string_view name) { return ModelNames::normalize(name); }

// The names come out in alphabetical order, as the registry is a sorted map, and no model is built
// for this.
std::vector<std::string> ModelLibrary::names() {
    std::vector<std::string> out;
    for (const auto& [name, entry] : registry()) out.push_back(name);
    return out;
}

const Model& ModelLibrary::get(std::string_view name, bool* known) {
    // Built on first use and kept for the process, so scene reloads find them ready.
    static std::map<std::string, Model, std::less<>> built;
    // Two caches in a row let many spellings share one model: this one remembers what a spelling
    // resolved to, and `built` holds one Model per resolved name. Neither is guarded by a lock, so
    // calls should come from one thread at a time.
    static std::map<std::string, std::string, std::less<>> resolved;  // normalised name -> model

    const std::string key = normalize(name);
    auto hit = resolved.find(key);
    // An unknown name is stored as an empty string, so asking for it again skips the resolving and
    // still reports it as unknown.
    if (hit == resolved.end())
        hit = resolved.emplace(key, ModelNames::resolve(key).value_or("")).first;
    if (known != nullptr) *known = !hit->second.empty();
    // The conditional makes a new string in both cases, and binding it to a const reference keeps
    // it alive to the end of the function.
    const std::string& model_name = hit->second.empty() ? std::string("crate") : hit->second;
    auto it = built.find(model_name);
    // The build function runs just on the first request for a model. Map entries stay where they
    // are when others are added and none is removed here, so callers may keep the returned
    // reference.
    if (it == built.end()) it = built.emplace(model_name, registry().at(model_name).make()).first;
    return it->second;
}

}  // namespace velmaro::desktop
