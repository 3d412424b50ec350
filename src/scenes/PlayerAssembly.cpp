/*
 * Builds the forms the player moves in and connects them to the coordinator. The build step fills
 * two slots of the character group, one for the robot and one for the vehicles, with bodies,
 * cameras, morph models and sounds, then adds the minimap and the city's edge. The wire step comes
 * after it and finds those objects again by path, so the names given in one must match the paths
 * used in the other. Renderers start without materials and get the coordinator's in the second
 * step. Level and robot are read from GameConstants, which must be set before both.
 */
#include "scenes/PlayerAssembly.hpp"

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationController.hpp"
#include "engine/animation/AnimationPlayer.hpp"
#include "engine/audio/ClipCache.hpp"
#include "engine/audio/ClipSynth.hpp"
#include "engine/audio/SoundPlayer.hpp"
#include "engine/core/Binding.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/PostProcessProfile.hpp"
#include "gameplay/ChaseCamera.hpp"
#include "gameplay/CityEdge.hpp"
#include "gameplay/FlightSystem.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "gameplay/GroundCarController.hpp"
#include "gameplay/HeroControllerExtension.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "gameplay/JetController.hpp"
#include "gameplay/JetToRobotConversionTriger.hpp"
#include "gameplay/MiniMap.hpp"
#include "gameplay/OrbitCamera.hpp"
#include "gameplay/ShakeCamera.hpp"
#include "gameplay/screenRotation.hpp"
#include "level/GpUiManager.hpp"
#include "platform/car/RaycastCarPhysics.hpp"
#include "scenes/HudAssembly.hpp"
#include "scenes/RobotPlayValues.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

namespace {

using engine::GameObject;
using glm::vec3;

// Both slots are positions among the character group's children, so reordering that group would
// put the forms into the wrong parents.
constexpr std::size_t kRobotSlot = 4;
constexpr std::size_t kVehicleSlot = 1;

// The robot: a capsule 2.3 m tall, centred 1.15 m above its feet.
constexpr float kRobotRadius = 0.45f;
constexpr float kRobotHeight = 2.3f;
// The car's body box over its wheels, and the flying car's.
constexpr vec3 kCarBox{1.9f, 0.9f, 4.4f};
// With a height of 0.9 m this centre makes the box span 0.4 m to 1.3 m above the car's origin,
// which leaves the space below it to the wheels.
constexpr vec3 kCarBoxCentre{0.0f, 0.85f, 0.0f};
constexpr vec3 kJetBox{2.0f, 1.0f, 4.4f};
// Spans 0.2 m to 1.2 m above the flying car's origin, lower than the ground car's box.
constexpr vec3 kJetBoxCentre{0.0f, 0.7f, 0.0f};
constexpr float kZoneSensorRadius = 2.5f;

GameObject& child(engine::Scene& scene, GameObject& parent, const std::string& name,
                  bool active = true) {
    GameObject& o = scene.create_object(name, &parent);
    o.set_active(active);
    return o;
}

// Gives null when the character group is missing, and build then skips that slot's forms.
GameObject* slot(const GamePlayGroups& groups, std::size_t index) {
    GameObject* character = groups.character.get();
    return character != nullptr ? character->child(index) : nullptr;
}

// The marker is written as a local position and a local yaw in degrees about the vertical axis. It
// matches the marker's place in the world only while the parents stand unturned at the origin.
void place(GameObject& o, const Marker& at) {
    o.transform().set_local_position(at.position);
    o.transform().set_local_rotation(glm::angleAxis(glm::radians(at.yaw), vec3(0.0f, 1.0f, 0.0f)));
}

// Where the player starts the level being built; the level's start broadcast moves it there
// again 5 s in, so a level without a record still starts somewhere sensible.
Marker start_of_level(const Content& content) {
    // A negative level, or one past the end of the list, gets a default Marker: with 10 levels, 9
    // is the last one that has a start of its own.
    const int level = GameConstants::currentLevel;
    if (level >= 0 && static_cast<std::size_t>(level) < content.levels.size()) {
        return content.levels[static_cast<std::size_t>(level)].startPosition;
    }
    return {};
}

// One synthesizer for all sounds, made on first use and kept until the program ends, so a deferred
// clip can still use it long after build has returned.
const engine::ClipSynth& synth() {
    static const engine::ClipSynth s;
    return s;
}

engine::SoundPlayer& sound(engine::Scene& scene, GameObject& parent, const char* name,
                           const char* clip_name,
                           const std::function<engine::ClipSynth::Samples()>& make) {
    // The samples are not made here but when the deferred clip calls the lambda. It captures
    // clip_name as a bare pointer, so the name must outlive the call; the callers pass string
    // literals. The generator is copied into the lambda for the same reason.
    auto clip = engine::ClipCache::get_deferred(
        clip_name, [clip_name, make] { return synth().make(clip_name, make()); });
    return child(scene, parent, name).add_component<engine::SoundPlayer>(clip);
}

engine::SoundPlayer& conversion_sound(engine::Scene& scene, GameObject& parent) {
    using Wave = engine::ClipSynth::Wave;
    return sound(scene, parent, "ConversionSound", "fx.conversion", [] {
        const engine::ClipSynth& s = synth();
        // The parts are heard in the order they are appended: a sweep up, a sweep down and a burst
        // of noise. The second sweep starts at 660, where the first one ends, so the pitch does
        // not jump between them.
        engine::ClipSynth::Samples whirr = s.sweep(220.0f, 660.0f, 0.5f, Wave::square, 0.3f);
        engine::ClipSynth::append(whirr, s.sweep(660.0f, 180.0f, 0.4f, Wave::saw, 0.35f));
        engine::ClipSynth::append(whirr,
                                  s.noise(0.25f, 0.4f, {0.001f, 0.05f, 0.2f, 0.1f}, 0.8f, 23));
        return whirr;
    });
}

engine::SoundPlayer& boost_sound(engine::Scene& scene, GameObject& parent) {
    return sound(scene, parent, "BoostSound", "fx.boost", [] {
        return synth().noise(1.2f, 0.7f, {0.05f, 0.3f, 0.6f, 0.5f}, 0.35f, 29);
    });
}

engine::ParticleSystem& effect(engine::Scene& scene, GameObject& parent, const char* name,
                               const char* kind, vec3 at, bool active) {
    // The position is local to the parent, so the effect moves with it. The active flag belongs to
    // the effect's object, and the particle system is returned so that a caller can still change
    // it, as the robot's dust does.
    GameObject& o = child(scene, parent, name, active);
    o.transform().set_local_position(at);
    return o.add_component<engine::ParticleSystem>(kind);
}

engine::Camera& camera(GameObject& o) {
    // The settings shared by the robot's, the cars', the jet's and the end-of-level camera, so the
    // sky colour and the view distance do not change when the view passes from one to another.
    auto& cam = o.add_component<engine::Camera>();
    cam.clear_color = {0.55f, 0.7f, 0.88f, 1.0f};
    cam.far_clip = 1500.0f;
    return cam;
}

// A morph model: the group the coordinator moves and shows, and its first child, which plays
// the morph clips over the conversion time.
GameObject& morph_model(engine::Scene& scene, GameObject& parent, const char* name,
                        const char* model, std::vector<const char*> clips, float seconds) {
    // Returns the outer group, which starts hidden, not the child with the renderer. That child
    // must keep the name Morph, because wire looks for it under that name to give it its
    // materials.
    GameObject& group = child(scene, parent, name, false);
    GameObject& morph = child(scene, group, "Morph");
    morph.add_component<engine::MeshRenderer>(model,
                                              std::vector<std::shared_ptr<engine::Material>>{});
    auto& player = morph.add_component<engine::AnimationPlayer>();
    // The clips of one model get the same length, so turning one way takes as long as turning
    // back. No default clip is set, so something else has to play them.
    for (const char* clip : clips) player.add_clip(clip, seconds);
    return group;
}

// Makes one form a method, each into the slot it is given. It only borrows the scene and the
// content, so it must not outlive the build that creates it.
struct Builder {
    engine::Scene& scene;
    const Content& content;

    void robot(GameObject& slot) {
        // The name is part of a contract: build finds the robot again under it to attach the
        // camera.
        GameObject& o = child(scene, slot, "Player");
        o.set_tag("Player");
        o.set_layer(HeroCtrl::kPlayerLayer);
        place(o, start_of_level(content));
        auto& body = o.add_component<engine::RigidBody>();
        body.set_mass(PlayerAssembly::kRobotMass);
        // Physics must not turn the body, or the upright capsule would tip over at the first hit.
        body.set_freeze_rotation(true);
        // The same baseDrag also goes to the controller in tune, so the body starts with the drag
        // the controller knows as its normal one.
        body.set_drag(content.tuning.flight.baseDrag);
        o.add_component<engine::CapsuleCollider>(kRobotRadius, kRobotHeight,
                                                 vec3(0.0f, kRobotHeight / 2.0f, 0.0f));
        o.add_component<engine::MeshRenderer>("robot",
                                              std::vector<std::shared_ptr<engine::Material>>{});
        // The animator and the clip player are made before the references to them are handed to
        // the controller below.
        auto& animator = animation_controller(o);
        auto& clips = o.add_component<engine::AnimationPlayer>();
        auto& controller = o.add_component<HeroCtrl>();
        auto& extension = o.add_component<HeroControllerExtension>();
        tune(controller);
        controller.animCtrl = animator;
        controller.clips = clips;
        // Health comes from the chosen robot's values, the same source tune reads the speeds from,
        // so both follow GameConstants::currentRobot.
        const RobotPlayValues values = played_robot();
        extension.totalHealth = values.totalHealth;
        extension.healthLeft = values.healthLeft;
        animation_events(clips, extension);

        // The gun starts hidden, and the extension gets the reference it needs to show it.
        GameObject& gun = child(scene, o, "Gun", false);
        gun.transform().set_local_position(PlayerAssembly::kRobotGunMount);
        gun.add_component<engine::MeshRenderer>("minigun",
                                                std::vector<std::shared_ptr<engine::Material>>{});
        extension.miniGun = gun;
        child(scene, o, "CarryPoint").transform().set_local_position({0.0f, 1.35f, 0.55f});
        // One pass for each side: x is -0.22 on the left and 0.22 on the right. Both flames start
        // hidden and are collected in the extension's list.
        for (float side : {-1.0f, 1.0f}) {
            auto& flame = effect(scene, o, side < 0.0f ? "FlyFlameLeft" : "FlyFlameRight",
                                 "fly_flame", {0.22f * side, 0.15f, -0.1f}, false);
            extension.flyParticles.emplace_back(flame.game_object());
        }
        // The dust plays once per start instead of looping. It is not kept here: wire finds it by
        // name under the robot.
        effect(scene, o, "DustParticles", "dust", vec3(0.0f), false).loop = false;
        extension.metalSound = sound(scene, o, "MetalSound", "fx.metal_hit", [] {
            using Wave = engine::ClipSynth::Wave;
            engine::ClipSynth::Samples clang =
                synth().tone(1800.0f, 0.18f, Wave::triangle, 0.45f, {0.001f, 0.03f, 0.3f, 0.12f});
            // The noise is mixed into the tone, not appended, so the short burst sounds at the
            // start of the clang rather than after it.
            synth().mix(clang, synth().noise(0.08f, 0.3f, {0.001f, 0.02f, 0.1f, 0.05f}, 0.9f, 31));
            return clang;
        });
    }

    engine::AnimationController& animation_controller(GameObject& o) {
        auto& a = o.add_component<engine::AnimationController>();
        // The parameters are declared under HeroCtrl's own constants, so the names the controller
        // uses exist before it runs.
        for (const char* f : {HeroCtrl::kAxisX, HeroCtrl::kAxisY, HeroCtrl::kSpeed}) a.add_float(f);
        for (const char* b :
             {HeroCtrl::kGrounded, HeroCtrl::kJump, HeroCtrl::kPickUp, HeroCtrl::kCombatStance}) {
            a.add_bool(b);
        }
        for (const char* set :
             {HeroCtrl::kBaseC, HeroCtrl::kFly, HeroCtrl::kBaseCWithPersonInHand,
              HeroCtrl::kFlyWithPersonInHand, HeroCtrl::kClimb, HeroCtrl::kSwim}) {
            a.add_animation_set(set);
        }
        return a;
    }

    RobotPlayValues played_robot() const {
        return RobotPlayValues::of(content, GameConstants::currentRobot);
    }

    void tune(HeroCtrl& c) const {
        const Tuning& t = content.tuning;
        const RobotPlayValues values = played_robot();
        // Walking and running speed differ from robot to robot; the jump and the flight values
        // below come from the shared tuning.
        c.walkSpeed = values.walkSpeed;
        c.runSpeed = values.runSpeed;
        c.jumpHeight = t.robot.jump_height;
        c.flySpeed = t.flight.flySpeed;
        c.flyDrag = t.flight.flyDrag;
        c.baseDrag = t.flight.baseDrag;
        c.diveRotSpeed = t.flight.diveRotSpeed;
        c.groundedDistance = t.flight.groundedDistance;
    }

    // The landing clip thumps down early; the pick-up hands the person over halfway and
    // gives the arms back at its end.
    static void animation_events(engine::AnimationPlayer& clips, HeroControllerExtension& e) {
        // Each clip is added before the events that sit on it. Event times are seconds, not
        // fractions, so they have to change with the clip: if the pick-up were cut to 1.0 s, its
        // event at 1.2 s would lie past the end.
        clips.add_clip(HeroCtrl::kLandClip, 0.6f);
        clips.add_event(
            HeroCtrl::kLandClip, 0.05f, "HeroControllerExtension.HandleLandingEffect",
            engine::weak_call(e, [](HeroControllerExtension& x) { x.HandleLandingEffect(); }));
        clips.add_clip(HeroCtrl::kPickUpClip, 1.2f);
        clips.add_event(HeroCtrl::kPickUpClip, 0.6f, "HeroControllerExtension.HasPickedUp",
                        engine::weak_call(e, [](HeroControllerExtension& x) { x.HasPickedUp(); }));
        clips.add_event(
            HeroCtrl::kPickUpClip, 1.2f, "HeroControllerExtension.pickupAnimHandler",
            engine::weak_call(e, [](HeroControllerExtension& x) { x.pickupAnimHandler(); }));
    }

    void robot_camera(GameObject& slot, GameObject& robot) {
        // The camera is a sibling of the robot, not its child, so it does not turn when the robot
        // turns and follows through its target instead.
        GameObject& o = child(scene, slot, "PlayerCamera");
        camera(o);
        o.add_component<ShakeCamera>();
        auto& orbit = o.add_component<OrbitCamera>();
        orbit.target = robot;
        orbit.obstacle_mask = HeroCtrl::kWorldLayers;
        orbit.body_min = PlayerAssembly::kRobotBodyMin;
        orbit.body_max = PlayerAssembly::kRobotBodyMax;
        // The link goes both ways: the camera follows the robot, and the controller knows its
        // camera. The robot must already have its HeroCtrl, because the result is used without a
        // test.
        robot.get_component<HeroCtrl>()->cam = o;
    }

    GameObject& car(GameObject& parent, const char* name, bool active, const Marker& at) {
        // Car and camera share one group, so activating it switches both. The caller chooses the
        // group's name and whether it starts visible; the names GroundCar and CarCamera are fixed,
        // as wire appends them to either parent's path.
        GameObject& group = child(scene, parent, name, active);
        GameObject& o = child(scene, group, "GroundCar");
        o.set_tag("PlayerCar");
        place(o, at);
        o.add_component<engine::RigidBody>().set_mass(PlayerAssembly::kCarMass);
        o.add_component<engine::MeshRenderer>("car",
                                              std::vector<std::shared_ptr<engine::Material>>{});
        o.add_component<platform::RaycastCarPhysics>();
        o.add_component<GroundCarController>();
        // The collider sits on a child tagged Player, while the car's root carries PlayerCar. Code
        // that looks at the object of the collider it touched therefore sees the same tag as on
        // the robot and the jet.
        GameObject& shell = child(scene, o, "Body");
        shell.set_tag("Player");
        shell.add_component<engine::BoxCollider>(kCarBox, kCarBoxCentre);

        GameObject& cam = child(scene, group, "CarCamera");
        camera(cam);
        cam.add_component<ChaseCamera>().target = o;
        return group;
    }

    void wreck(GameObject& slot) {
        // Unlike the robot, the cars and the jet, the wreck is not placed at the level's start. It
        // lies at the slot's origin, so whoever shows it has to move it first.
        GameObject& o = child(scene, slot, "RobotDeathScene", false);
        o.add_component<engine::MeshRenderer>("robot_wreck",
                                              std::vector<std::shared_ptr<engine::Material>>{});
        // Active in itself but hidden with its parent, so the sparks appear together with the
        // wreck.
        effect(scene, o, "FlareParticles", "sparks", {0.0f, 0.4f, 0.0f}, true);
    }

    void jet(GameObject& slot, const Marker& at) {
        GameObject& parent = child(scene, slot, "JetParent", false);
        // The parent and the jet both start hidden, so both must be activated before the jet can
        // be seen. The jet's camera has a switch of its own as well.
        GameObject& o = child(scene, parent, "Jet", false);
        o.set_tag("Player");
        o.set_layer(HeroCtrl::kPlayerLayer);
        place(o, at);
        auto& body = o.add_component<engine::RigidBody>();
        body.set_mass(PlayerAssembly::kJetMass);
        // The jet has no gravity and its body does not turn by physics, so staying up and turning
        // are left to the flight code.
        body.set_use_gravity(false);
        body.set_freeze_rotation(true);
        o.add_component<engine::BoxCollider>(kJetBox, kJetBoxCentre);
        o.add_component<engine::MeshRenderer>("jet",
                                              std::vector<std::shared_ptr<engine::Material>>{});
        // The flight system is made first, because the jet's controller and the zone sensor are
        // both given a reference to it.
        auto& flight = o.add_component<FlightSystem>();
        o.add_component<JetController>().flight = flight;

        // The children keep their order: the end-of-level camera is child 9.
        GameObject& sensor = child(scene, o, "CityZoneSensor");
        sensor.set_layer(HeroCtrl::kPlayerLayer);
        // The sensor is a trigger on a child: it notices zones within 2.5 m without pushing
        // against anything, while the box on the jet does the colliding.
        sensor.add_component<engine::SphereCollider>(kZoneSensorRadius).set_trigger(true);
        auto& zones = sensor.add_component<JetToRobotConversionTriger>();
        zones.FlightSystemhandler = flight;
        // The button is looked up once, here, so the HUD must be built before the vehicles for it
        // to be found.
        zones.groundcarbutton = scene.find(HudAssembly::Paths::groundcarbutton);
        effect(scene, o, "BoostParticles", "boost_flame", {0.0f, 0.62f, -2.6f}, false);
        effect(scene, o, "ThrusterLeft", "fly_flame", {-0.45f, 0.62f, -2.4f}, true);
        effect(scene, o, "ThrusterRight", "fly_flame", {0.45f, 0.62f, -2.4f}, true);
        child(scene, o, "GunMuzzle").transform().set_local_position({0.0f, 0.5f, 2.4f});
        child(scene, o, "RocketMuzzle").transform().set_local_position({0.0f, 0.3f, 1.8f});
        child(scene, o, "WingLightLeft").transform().set_local_position({-2.2f, 0.62f, -0.15f});
        child(scene, o, "WingLightRight").transform().set_local_position({2.2f, 0.62f, -0.15f});
        child(scene, o, "TailLight").transform().set_local_position({0.0f, 1.2f, -2.2f});
        // Nine children come before it, the sensor as 0 up to the tail light as 8. One more child
        // added above this line would move the camera off index 9; new ones belong below.
        GameObject& end = child(scene, o, "EndCamera", false);
        end.transform().set_local_position({6.0f, 2.5f, 9.0f});
        // The pitch is applied first and the yaw after it, so the camera tilts about its own
        // sideways axis. From (6, 2.5, 9) a yaw of 212 looks back at the jet, about 10.8 m away,
        // and 8 degrees down lowers the view by 1.5 m on the way, to about 1 m above the jet's
        // origin.
        end.transform().set_local_rotation(glm::angleAxis(glm::radians(212.0f), vec3(0.0f, 1.0f, 0.0f)) *
            glm::angleAxis(glm::radians(8.0f), vec3(1.0f, 0.0f, 0.0f)));
        camera(end);

        // The camera hangs under the jet's parent, not under the jet, so the chase logic alone
        // decides how it follows.
        GameObject& cam = child(scene, parent, "JetCam", false);
        camera(cam);
        cam.add_component<engine::PostProcessProfile>();
        auto& chase = cam.add_component<ChaseCamera>();
        chase.target = o;
        chase.distance = 11.0f;
        chase.height = 3.5f;
        chase.obstacle_mask = HeroCtrl::kWorldLayers;
    }

    // Columns of open ground from the street up; the flying car's sensor meets them.
    void conversion_zones(GameObject& slot) {
        GameObject& zones = child(scene, slot, "ConversionZones");
        for (const ConversionZone& z : content.city.conversion_zones) {
            GameObject& o = child(scene, zones, z.id);
            o.set_tag(JetToRobotConversionTriger::kZoneTag);
            // The zone's centre is the middle of its area at half its height, so the box stands on
            // the ground. An area of x 10 to 30 and z -5 to 5 with height 40 gives centre (20, 20,
            // 0) and size (20, 40, 10).
            o.transform().set_local_position({(z.area.min_x + z.area.max_x) / 2.0f, z.height / 2.0f,
                                            (z.area.min_z + z.area.max_z) / 2.0f});
            const vec3 size{z.area.max_x - z.area.min_x, z.height, z.area.max_z - z.area.min_z};
            o.add_component<engine::BoxCollider>(size).set_trigger(true);
        }
    }

    void mini_map(GameObject& map) {
        GameObject& rig = child(scene, map, "MiniMapRig");
        rig.add_component<MiniMap>();
        // The map turns with the view, as the player drags it round.
        rig.add_component<screenRotation>();
        // A quarter turn about x points the view straight down. It is a child of the rig, so
        // turning the rig turns the map while the view keeps looking down.
        child(scene, rig, "View").transform().set_local_rotation(glm::angleAxis(glm::radians(90.0f), vec3(1.0f, 0.0f, 0.0f)));
    }
};

template <typename T>
engine::Ref<T> component_at(const engine::Scene& scene, const char* path) {
    // A path that leads nowhere gives an empty Ref instead of an error, so a misspelt name shows
    // up only as a missing reference in the coordinator.
    GameObject* o = scene.find(path);
    return o != nullptr ? engine::Ref<T>(o->get_component<T>()) : engine::Ref<T>();
}

GamePlayManager::Group object_at(const engine::Scene& scene, const std::string& path) {
    return scene.find(path);
}

// The wall at the city's edge, holding every form the player moves in.
void city_edge(engine::Scene& scene, GameObject& character, const City& city) {
    using P = PlayerAssembly::Paths;
    auto& edge = character.add_component<CityEdge>();
    // The limits form a square around the origin, drawn in by the wall inset. A half extent of 500
    // with an inset of 10 would hold the player within -490 and 490 on both axes.
    const float half = city.ground_half_extent() - CityEdge::kWallInset;
    edge.minX = edge.minZ = -half;
    edge.maxX = edge.maxZ = half;
    for (const char* path : {P::robot, P::robotCar, P::groundCar, P::jet}) {
        // Forms are looked up by path, and one whose slot was not built is left out of the list. A
        // form added to the game later needs its path here, or this edge will not know it.
        if (GameObject* form = scene.find(path)) edge.forms.emplace_back(*form);
    }
}

void dress(GameObject* o, std::vector<std::shared_ptr<engine::Material>> materials) {
    // Accepts a missing object and one without a renderer, so wire can dress all the forms without
    // asking which were built. The list replaces what the renderer had, and its order is the order
    // of the model's material slots.
    if (o == nullptr) return;
    if (auto* renderer = o->get_component<engine::MeshRenderer>())
        renderer->materials = std::move(materials);
}

}  // namespace

void PlayerAssembly::build(engine::Scene& scene, const GamePlayGroups& groups,
                           const Content& content) {
    Builder b{scene, content};
    const Marker start = start_of_level(content);
    if (GameObject* robot_slot = slot(groups, kRobotSlot)) {
        b.robot(*robot_slot);
        // Relies on the robot having been built on the line before, as the result of find is
        // dereferenced.
        b.robot_camera(*robot_slot, *robot_slot->find("Player"));
        const float conversion = content.tuning.timeToTransform;
        // The group starts hidden. Its two clips last timeToTransform, the same tuning value the
        // vehicles' morph uses.
        morph_model(scene, *robot_slot, "TransferRobo", "robot_car_morph",
                    {"converttocar", "converttorobot"}, conversion);
        b.car(*robot_slot, "RobotCar", false, start);
        b.wreck(*robot_slot);
        // Each slot gets its own object of this name. wire later picks one of the two by the kind
        // of level.
        conversion_sound(scene, *robot_slot);
    }
    if (GameObject* vehicle_slot = slot(groups, kVehicleSlot)) {
        b.car(*vehicle_slot, "GroundCarParent", true, start);
        b.jet(*vehicle_slot, start);
        morph_model(scene, *vehicle_slot, "ConvertedCar", "car_jet_morph", {"startfly", "endfly"},
                    content.tuning.timeToTransform);
        b.conversion_zones(*vehicle_slot);
        conversion_sound(scene, *vehicle_slot);
        boost_sound(scene, *vehicle_slot);
    }
    if (GameObject* map = groups.map.get()) b.mini_map(*map);
    // Comes last because it searches the scene for the robot, the cars and the jet made above.
    if (GameObject* character = groups.character.get()) city_edge(scene, *character, content.city);
}

// Must run after build, and after the coordinator has received its materials, since both are read
// here. Lookups that find nothing leave the coordinator's reference empty.
void PlayerAssembly::wire(engine::Scene& scene, const GamePlayGroups& groups,
                          const Content& content, GamePlayManager& coordinator) {
    using P = Paths;
    coordinator.damageScale = RobotPlayValues::of(content, GameConstants::currentRobot).damageScale;
    coordinator.myPlayer = object_at(scene, P::robot);
    coordinator.playerCam = object_at(scene, P::playerCam);
    coordinator.transferRobo = object_at(scene, P::transferRobo);
    coordinator.robotDeathScene = object_at(scene, P::robotDeathScene);
    coordinator.flareParticles =
        object_at(scene, std::string(P::robotDeathScene) + "/FlareParticles");
    coordinator.dustParticles = object_at(scene, std::string(P::robot) + "/DustParticles");
    coordinator.jetParent = object_at(scene, P::jetParent);
    coordinator.jet = object_at(scene, P::jet);
    coordinator.jetcam = object_at(scene, P::jetcam);
    coordinator.convertedcar = object_at(scene, P::convertedcar);
    coordinator.boostParticles = object_at(scene, std::string(P::jet) + "/BoostParticles");
    coordinator.miniMap = component_at<MiniMap>(scene, P::miniMap);
    if (GameObject* hud = groups.gpUiManager.get()) {
        if (const auto* h = hud->get_component<GpUiManager>())
            coordinator.healthBarFiller = h->healthBarFiller;
    }

    // One ground car per level kind: the robot's, hidden until it turns into it, or the
    // vehicle levels' own, on the road from the start.
    const bool vehicles = GameConstants::is_vehicle_level(GameConstants::currentLevel);
    // The three lookups below share this parent, so the group, the car and its camera come from
    // the same slot.
    const std::string parent = vehicles ? P::groundCarParent : P::robotCarParent;
    const std::string kind = vehicles ? "Character/Vehicles" : "Character/Robot";
    coordinator.groundcarParent = object_at(scene, parent);
    coordinator.groundCar = object_at(scene, parent + "/GroundCar");
    coordinator.car_camera = object_at(scene, parent + "/CarCamera");
    coordinator.robotConversionSound =
        component_at<engine::SoundPlayer>(scene, (kind + "/ConversionSound").c_str());
    // Taken from the vehicles' slot on either kind of level, since build makes no boost sound for
    // the robot.
    coordinator.boostSound =
        component_at<engine::SoundPlayer>(scene, "Character/Vehicles/BoostSound");
    if (MiniMap* m = coordinator.miniMap.get()) {
        // Must follow the lookups of groundCar and myPlayer above, or the map would be given an
        // empty target.
        m->set_target(vehicles ? coordinator.groundCar.get() : coordinator.myPlayer.get());
    }

    // The forms share the same material objects rather than copies, so a change of colour on one
    // of these materials shows on each form that wears it.
    const auto body = coordinator.robotBody;
    const auto hat = coordinator.robotHat;
    const auto trim = std::make_shared<engine::Material>(
        "RobotTrim", glm::vec4(0.17f, 0.18f, 0.2f, 1.0f), "metal");
    const auto paint = coordinator.carMaterial;
    const auto wigs = coordinator.wigsMaterial;
    dress(scene.find(P::robot), {body, hat, trim});
    // The morph takes the robot's three materials in the same order and the car's paint as a
    // fourth, because it shows both shapes.
    dress(scene.find(std::string(P::transferRobo) + "/Morph"), {body, hat, trim, paint});
    dress(scene.find(P::robotDeathScene), {body, hat, trim});
    dress(scene.find(P::robotCar), {paint, wigs});
    dress(scene.find(P::groundCar), {paint, wigs});
    dress(scene.find(P::jet), {paint, wigs});
    dress(scene.find(std::string(P::convertedcar) + "/Morph"), {paint, wigs});
}

}  // namespace velmaro
