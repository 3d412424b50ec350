#include "scenes/MissionAssembly.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimationController.hpp"
#include "engine/AnimationPlayer.hpp"
#include "engine/BoxCollider.hpp"
#include "engine/Camera.hpp"
#include "engine/Canvas.hpp"
#include "engine/Image.hpp"
#include "engine/Log.hpp"
#include "engine/Material.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/ParticleSystem.hpp"
#include "engine/PhysicsWorld.hpp"
#include "engine/Text.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "level/CutScene1.hpp"
#include "level/CutScene5Script.hpp"
#include "level/CutSceneHandler.hpp"
#include "level/GpUiManager.hpp"
#include "level/HudGroups.hpp"
#include "level/LoadingOverlay.hpp"
#include "level/RobotBattleCutSceneHandler.hpp"
#include "level/cutscene6Script.hpp"
#include "missions/AccidentHandler.hpp"
#include "missions/AmbulanceHandler.hpp"
#include "missions/ArenaWaveKeeper.hpp"
#include "missions/DropPerson.hpp"
#include "missions/FinalSpotHandler.hpp"
#include "missions/HiestHandler.hpp"
#include "missions/PassengerSeat.hpp"
#include "missions/PersonHitHandler.hpp"
#include "missions/PersonSwitchingHandler.hpp"
#include "missions/PickUpHandler.hpp"
#include "missions/RobotBattleHandler.hpp"
#include "missions/RoofTopFireHandler.hpp"
#include "missions/TriosLevelHandler.hpp"
#include "missions/TutorialHandler.hpp"
#include "missions/TutorialStarter.hpp"
#include "missions/TutorialWalkPoint.hpp"
#include "missions/Tutorial_Show_Enabler.hpp"
#include "missions/petrolPumpBlastHandler.hpp"
#include "platform/pathmover/SplinePathMover.hpp"
#include "scenes/CombatAssembly.hpp"
#include "scenes/LevelAssembly.hpp"
#include "scenes/UiKit.hpp"

namespace velmaro {

namespace {

using engine::GameObject;
using engine::Scene;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using K = UiKit;
using Materials = std::vector<std::shared_ptr<engine::Material>>;
using Ref = engine::Ref<GameObject>;

constexpr float kCutSceneDepth = 10.0f;  // above every gameplay camera
constexpr float kFadeCanvasOrder = 30;   // over the HUD
constexpr float kLoadingCanvasOrder = 40;
constexpr float kDummyDriveIn = 40.0f;  // metres the arriving vehicles drive before they park
constexpr const char* kLyingClip = "lie_injured";
constexpr const char* kCarriedClip = "carried_lie";
constexpr const char* kWalkClip = "walk";
constexpr const char* kIdleClip = "idle";

glm::quat yaw_of(float degrees) { return glm::angleAxis(glm::radians(degrees), vec3(0, 1, 0)); }

vec3 ahead(const Marker& m, float metres) {
    return m.position + yaw_of(m.yaw) * vec3(0.0f, 0.0f, metres);
}

GameObject& object(Scene& scene, GameObject& parent, const std::string& name, vec3 at,
                   bool active = true) {
    GameObject& o = scene.create_object(name, &parent);
    o.transform().set_position(at);
    o.set_active(active);
    return o;
}

GameObject& prop(Scene& scene, GameObject& parent, const std::string& name, const char* model,
                 const Marker& at, bool active = true, Materials looks = {}) {
    GameObject& o = object(scene, parent, name, at.position, active);
    o.transform().set_rotation(yaw_of(at.yaw));
    o.add_component<engine::MeshRenderer>(model, std::move(looks));
    return o;
}

engine::AnimationPlayer& looping_clip(GameObject& o, const char* clip) {
    auto& player = o.add_component<engine::AnimationPlayer>();
    player.add_clip(clip, 1.0f, true);
    player.default_clip = clip;
    player.play_automatically = true;
    return player;
}

// A person standing, lying or carried: the person model and the clip that poses it.
GameObject& person(Scene& scene, GameObject& parent, const std::string& name, const Marker& at,
                   const char* clip, bool active) {
    GameObject& o = prop(scene, parent, name, "person", at, active);
    looping_clip(o, clip);
    return o;
}

platform::SplinePathMover& mover(GameObject& o, const MoverRoute& route, bool on_start) {
    auto& m = o.add_component<platform::SplinePathMover>();
    m.set_route(route.points, false);
    m.speed = route.speed;
    m.move_on_start = on_start;
    return m;
}

Marker start_of(const MoverRoute& route) {
    const vec3 d = route.points[1] - route.points[0];
    return {route.points.front(), glm::degrees(std::atan2(d.x, d.z))};
}

Marker end_of(const MoverRoute& route) {
    const std::size_t n = route.points.size();
    const vec3 d = route.points[n - 1] - route.points[n - 2];
    return {route.points.back(), glm::degrees(std::atan2(d.x, d.z))};
}

engine::ParticleSystem& effect(GameObject& o, const char* kind, bool loop) {
    auto& p = o.add_component<engine::ParticleSystem>(kind);
    p.loop = loop;
    p.play_on_awake = true;
    return p;
}

GameObject& blaze(Scene& scene, GameObject& parent, const std::string& name, vec3 at,
                  bool active) {
    GameObject& o = object(scene, parent, name, at, active);
    effect(o, "fire", true);
    effect(object(scene, o, "Smoke", at + vec3(0.0f, 3.0f, 0.0f)), "smoke", true);
    return o;
}

// The camera that films an opening; it outranks the gameplay cameras while it is on.
GameObject& film(Scene& scene, GameObject& parent, const CameraShot& shot, bool active) {
    GameObject& o = object(scene, parent, "CutSceneCamera", shot.position, active);
    o.transform().look_at(shot.lookAt);
    o.add_component<engine::Camera>().depth = kCutSceneDepth;
    return o;
}

std::shared_ptr<engine::Material> paint(const char* name, vec4 colour) {
    return std::make_shared<engine::Material>(name, colour);
}

// A trigger volume standing on the ground: child 0 its minimap point, child 1 its marker.
GameObject& spot(Scene& scene, GameObject& parent, const std::string& name, vec3 at, float radius,
                 const char* marker_model, bool active) {
    GameObject& o = object(scene, parent, name, at, active);
    o.set_layer(engine::PhysicsWorld::kIgnoreRaycastLayer);
    const float side = radius * 2.0f;
    o.add_component<engine::BoxCollider>(vec3(side, MissionAssembly::kSpotHeight, side),
                                         vec3(0.0f, MissionAssembly::kSpotHeight / 2.0f, 0.0f))
        .set_trigger(true);
    GameObject& point = object(scene, o, "MapPoint", at);
    point.set_tag(MissionAssembly::kMapPointTag);
    GameObject& marker = object(scene, o, "Marker", at);
    marker.transform().local_scale = vec3(radius / MissionAssembly::kSpotRadius);
    marker.add_component<engine::MeshRenderer>(marker_model, Materials{});
    return o;
}

struct Builder {
    Scene& scene;
    const Content& content;
    GamePlayManager* coordinator;
    PersonSwitchingHandler& switcher;
    std::shared_ptr<const platform::StreetMap> streets;

    Builder(Scene& s, const Content& c, GamePlayManager* g, PersonSwitchingHandler& p,
            std::shared_ptr<const platform::StreetMap> map)
        : scene(s), content(c), coordinator(g), switcher(p), streets(std::move(map)) {}

    const LevelRecord* record = nullptr;
    const LevelMission* mission = nullptr;
    GameObject* level = nullptr;

    // What the opening hides until it is over, and what the rescue is built around.
    Ref pickUpSpot;
    Ref destination;
    std::vector<Ref> lyingPersons;
    bool spotRevealed = false;  // the opening shows the spot and the person itself
    Ref gangCarried;

    bool vehicle() const { return record->form == LevelForm::Vehicle; }
    bool rescue() const { return record->pickingPosition.has_value(); }

    void build(const LevelRecord& r, const LevelMission& m, GameObject& group) {
        record = &r;
        mission = &m;
        level = &group;
        pickUpSpot = {};
        destination = {};
        lyingPersons.clear();
        spotRevealed = opening_reveals_spot(m.opening);
        if (rescue()) build_rescue();
        build_opening();
        if (!lifts_loading_overlay(m.opening)) {
            object(scene, group, "LoadingOverlayLift", r.startPosition.position)
                .add_component<LoadingOverlay>();
        }
    }

    static bool opening_reveals_spot(Opening o) {
        switch (o) {
            case Opening::streetAccident:
            case Opening::ambulanceBreakdown:
            case Opening::carCrash:
            case Opening::pumpBlast:
            case Opening::buildingFire:
            case Opening::gangShooting:
                return true;
            default:
                return false;
        }
    }

    static bool lifts_loading_overlay(Opening o) {
        return o == Opening::carToFlyingCar || o == Opening::carToRobot || o == Opening::fire;
    }

    // ---- the rescue ---------------------------------------------------------------------

    bool at_hospital(const Marker& m) const {
        const HospitalPad& pad = content.city.hospital_pad;
        return glm::distance(m.position, pad.position) < pad.radius;
    }

    void build_rescue() {
        const Marker& pick = *record->pickingPosition;
        const Marker& goal = *record->destination;
        const float radius = at_hospital(goal) ? content.city.hospital_pad.radius
                                               : (vehicle() ? MissionAssembly::kVehicleSpotRadius : MissionAssembly::kSpotRadius);
        GameObject& dest = spot(scene, *level, "Destination", goal.position, radius, "destination",
                                false);
        dest.add_component<FinalSpotHandler>();
        destination = dest;
        if (!at_hospital(goal)) {
            prop(scene, *level, "WaitingAmbulance", "ambulance",
                 {goal.position + yaw_of(goal.yaw) * vec3(radius + 3.0f, 0.0f, 0.0f), goal.yaw});
        }

        GameObject& pick_spot = pick_up_spot("PickUpSpot", pick, !spotRevealed);
        pickUpSpot = pick_spot;
        const bool gang = mission->opening == Opening::gangShooting;
        GameObject& lying = person(scene, *level, "LyingPerson", {ahead(pick, MissionAssembly::kPersonAhead), pick.yaw},
                                   kLyingClip, !spotRevealed);
        lyingPersons.emplace_back(lying);
        if (!gang) pick_spot.get_component<PickUpHandler>()->finalSpot = dest;
        wire_person_switch();
    }

    GameObject& pick_up_spot(const std::string& name, const Marker& at, bool active) {
        const float radius = vehicle() ? MissionAssembly::kVehicleSpotRadius : MissionAssembly::kSpotRadius;
        GameObject& s = spot(scene, *level, name, at.position, radius, "pickup_spot", active);
        auto& handler = s.add_component<PickUpHandler>();
        handler.mapPoint = *s.child(0);
        // The robot picks the person up with its control, shown only once it is here; the
        // vehicles take the person aboard as they arrive: there is no pick-up clip.
        if (!vehicle()) {
            GpUiManager* hud = coordinator->gpUiManager.get();
            if (hud != nullptr && !hud->rescueControls.empty()) {
                handler.reached.push_back({"GpUiManager.rescueControls", "true",
                                           [control = hud->rescueControls[0]] {
                                               hud::set_active(control, true);
                                           }});
            }
        } else {
            handler.reached.push_back({"PersonSwitchingHandler.SwitchPersons", "",
                                       engine::weak_call(switcher, [](PersonSwitchingHandler& p) {
                                           p.SwitchPersons();
                                       })});
        }
        return s;
    }

    // The carried person: in the robot's hands, or on a seat of whichever vehicle is out.
    void wire_person_switch() {
        const PersonSwitchingHandler::Row* row = PersonSwitchingHandler::row_of(record->index);
        if (row == nullptr) return;
        switcher.*(row->lying[0]) = lyingPersons[0];
        // The gang levels share one carried model, so the drop marker's hand-over (which hides
        // the first of them) hides it whichever of the three is played.
        const bool gang = mission->opening == Opening::gangShooting;
        if (gang && gangCarried.alive()) {
            switcher.*(row->inHand) = gangCarried;
            return;
        }
        GameObject& carried = carried_person(gang ? "PersonInHandGang" : "PersonInHand" + std::to_string(record->index));
        switcher.*(row->inHand) = carried;
        if (gang) {
            gangCarried = carried;
            switcher.level14PersonInHand = carried;
        }
    }

    GameObject& carried_person(const std::string& name) {
        if (vehicle()) {
            GameObject& seat = scene.create_object(name);
            seat.set_active(false);
            seat.add_component<engine::MeshRenderer>("person", Materials{});
            looping_clip(seat, kIdleClip);
            auto& passenger = seat.add_component<PassengerSeat>();
            passenger.vehicles = {coordinator->groundCar, coordinator->jet};
            passenger.seatOffset = {0.45f, 0.35f, -0.2f};
            return seat;
        }
        GameObject* robot = coordinator->myPlayer.get();
        GameObject* hands = robot != nullptr ? robot->find("CarryPoint") : nullptr;
        GameObject& held = hands != nullptr ? scene.create_object(name, hands)
                                            : scene.create_object(name);
        held.set_active(false);
        held.transform().local_rotation = glm::angleAxis(glm::radians(90.0f), vec3(0, 0, 1));
        held.add_component<engine::MeshRenderer>("person", Materials{});
        looping_clip(held, kCarriedClip);
        return held;
    }

    // ---- the openings -------------------------------------------------------------------

    void build_opening() {
        switch (mission->opening) {
            case Opening::none: return;
            case Opening::carToFlyingCar: return car_to_flying_car();
            case Opening::tutorial: return tutorial();
            case Opening::streetAccident: return street_accident();
            case Opening::robbery: return robbery();
            case Opening::ambulanceBreakdown: return ambulance_breakdown();
            case Opening::carCrash: return car_crash();
            case Opening::pumpBlast: return pump_blast();
            case Opening::carToRobot: return car_to_robot();
            case Opening::jetToRobot: return jet_to_robot();
            case Opening::buildingFire: return building_fire();
            case Opening::fire: return fire();
            case Opening::gangShooting: return gang_shooting();
            case Opening::robotBattle: return robot_battle();
        }
    }

    GameObject& opening_object(const char* name) {
        return object(scene, *level, name, record->startPosition.position);
    }

    GameObject* combat_group() const {
        for (const LevelCombat& c : content.combat.levels) {
            if (c.level == record->index) return level->find(c.group);
        }
        return nullptr;
    }

    void car_to_flying_car() {
        GameObject& o = opening_object("CutScene5");
        const Marker& at = mission->place("carDummy");
        auto& cut = o.add_component<CutScene5Script>();
        cut.car_dummy = prop(scene, o, "CarDummy", "car", at);
        GameObject& morph = prop(scene, o, "CarAnimated", "car_jet_morph", at, false);
        morph.add_component<engine::AnimationPlayer>().add_clip("car_to_jet", CutScene5Script::kMorph);
        auto& clips = *morph.get_component<engine::AnimationPlayer>();
        clips.default_clip = "car_to_jet";
        clips.play_automatically = true;
        cut.car_animated = morph;
        GameObject& flying = prop(scene, o, "CarFlying", "jet", at, false);
        Marker up = at;
        up.position.y += 30.0f;
        mover(flying, {{at.position + vec3(0, 1, 0), ahead(up, 60.0f)}, 14.0f}, true);
        cut.car_flying = flying;
        film(scene, o, *mission->camera, true);
        transform_hint();
    }

    // The zone on the highway where the car is held until the player converts.
    void transform_hint() {
        const BoxZone& zone = *mission->zone;
        GameObject& o = object(scene, *level, "TransformHint", zone.center);
        o.set_layer(engine::PhysicsWorld::kIgnoreRaycastLayer);
        o.add_component<engine::BoxCollider>(zone.size).set_trigger(true);
        auto& hint = o.add_component<Tutorial_Show_Enabler>();
        hint.car = coordinator->groundCar;
        if (GameObject* button = coordinator->flyingcarActiveButton.get()) {
            if (button->get_component<engine::AnimationController>() == nullptr) {
                button->add_component<engine::AnimationController>().set_enabled(false);
            }
            hint.transformButton = *button;
        }
    }

    void street_accident() {
        GameObject& o = opening_object("StreetAccident");
        auto& accident = o.add_component<PersonHitHandler>();
        const MoverRoute& walk = mission->route("walker");
        GameObject& walker = prop(scene, o, "WalkingPerson", "person", start_of(walk));
        mover(walker, walk, false);
        walker.add_component<engine::AnimationController>().add_bool(PersonHitHandler::kStumble);
        looping_clip(walker, kWalkClip);
        const MoverRoute& drive = mission->route("hitCar");
        GameObject& car = prop(scene, o, "HitCar", "traffic_car", start_of(drive));
        mover(car, drive, true);
        for (const vec3 at : {vec3(-0.85f, 0.35f, 1.4f), vec3(0.85f, 0.35f, 1.4f),
                              vec3(-0.85f, 0.35f, -1.4f), vec3(0.85f, 0.35f, -1.4f)}) {
            GameObject& wheel = scene.create_object("Wheel", &car);
            wheel.transform().local_position = at;
            auto& spin = looping_clip(wheel, "spin");
            accident.wheelAnims.emplace_back(spin);
        }
        accident.walkingPerson = walker;
        accident.pickingSpot = pickUpSpot;
        accident.realInjuredPerson = lyingPersons[0];
        accident.trafficCar = prop(scene, *level, "ParkedTrafficCar", "traffic_car",
                                   mission->place("trafficCar"));
        accident.cutSceneCam = film(scene, o, *mission->camera, true);
        accident.walkingDelay = mission->time("walkingDelay");
        accident.hitDelay = mission->time("hitDelay");
    }

    void robbery() {
        GameObject& o = opening_object("Robbery");
        auto& heist = o.add_component<HiestHandler>();
        if (GameObject* criminals = combat_group()) heist.realCriminals = *criminals;
        heist.pickingPosition = pickUpSpot;
    }

    void ambulance_breakdown() {
        GameObject& o = opening_object("AmbulanceBreakdown");
        auto& breakdown = o.add_component<AmbulanceHandler>();
        const MoverRoute& route = mission->route("ambulance");
        GameObject& moving = prop(scene, o, "MovingAmbulance", "ambulance", start_of(route));
        breakdown.ambulance = mover(moving, route, true);
        // The parked one stands where the moving one gives up: 5 s, two stalls of 0.2 s.
        const float driven = route.speed * (AmbulanceHandler::kDrivesFor + 0.4f);
        breakdown.dummyAmbulance = prop(scene, *level, "ParkedAmbulance", "ambulance",
                                        along(route, driven), false);
        breakdown.ambulanceDriver =
            person(scene, *level, "AmbulanceDriver", mission->place("driver"), kIdleClip, false);
        breakdown.patient = lyingPersons[0];
        breakdown.pickingSpot = pickUpSpot;
        breakdown.cutSceneCam = film(scene, o, *mission->camera, true);
    }

    // Where a mover is after `distance` metres along its straight legs, facing along them.
    static Marker along(const MoverRoute& route, float distance) {
        for (std::size_t i = 1; i < route.points.size(); ++i) {
            const vec3 a = route.points[i - 1];
            const vec3 b = route.points[i];
            const float leg = glm::distance(a, b);
            const float heading = glm::degrees(std::atan2(b.x - a.x, b.z - a.z));
            if (distance <= leg || i + 1 == route.points.size()) {
                return {a + (b - a) * std::min(1.0f, distance / leg), heading};
            }
            distance -= leg;
        }
        return end_of(route);
    }

    void car_crash() {
        GameObject& o = opening_object("CarCrash");
        auto& crash = o.add_component<AccidentHandler>();
        const MoverRoute& slow = mission->route("slowCar");
        const MoverRoute& fast = mission->route("fastCar");
        GameObject& slow_car = prop(scene, o, "SlowCar", "traffic_car", start_of(slow));
        mover(slow_car, slow, false);
        GameObject& fast_car = prop(scene, o, "FastCar", "car", start_of(fast));
        mover(fast_car, fast, true);
        const Marker wreck = end_of(fast);
        crash.slowCar = slow_car;
        crash.fastCar = fast_car;
        crash.damagedCar = prop(scene, *level, "Wreck", "traffic_car", wreck, false,
                                Materials{paint("Burnt", {0.16f, 0.14f, 0.13f, 1.0f})});
        GameObject& impact = object(scene, o, "HitParticle", wreck.position + vec3(0, 1, 0), false);
        effect(impact, "explosion", false);
        effect(impact, "smoke", true);
        crash.hitParticle = impact;
        blaze(scene, *level, "WreckSmoke", wreck.position, true).set_active(false);
        crash.dyingPerson = lyingPersons[0];
        crash.dummySpot = pickUpSpot;
        crash.cutSceneCam = film(scene, o, *mission->camera, true);
        crash.timeDelay = mission->time("timeDelay");
        crash.timeOfHit = mission->time("timeOfHit");
    }

    void pump_blast() {
        GameObject& o = opening_object("PumpBlast");
        auto& blast = o.add_component<petrolPumpBlastHandler>();
        const Marker& pump = mission->place("pump");
        prop(scene, *level, "PetrolPump", "petrol_pump", pump);
        GameObject& boom = object(scene, *level, "Explosion", pump.position + vec3(0, 1, 0), false);
        effect(boom, "explosion", false);
        blaze(scene, boom, "PumpFire", pump.position, true);
        blast.explosionParticles = boom;
        const Marker& car = mission->place("car");
        blast.repairedCar = prop(scene, *level, "Car", "traffic_car", car);
        blast.damagedCar = prop(scene, *level, "DamagedCar", "traffic_car", car, false,
                                Materials{paint("Burnt", {0.16f, 0.14f, 0.13f, 1.0f})});
        blast.pickingSpot = pickUpSpot;
        blast.cutSceneCam = film(scene, o, *mission->camera, true);
        // The attendant is found as soon as the spot shows.
        if (!lyingPersons.empty()) {
            if (GameObject* p = lyingPersons[0].get()) p->set_active(true);
        }
    }

    void car_to_robot() {
        GameObject& o = opening_object("CutScene6");
        auto& cut = o.add_component<cutscene6Script>();
        const Marker& at = mission->place("carDummy");
        cut.car_dummy = prop(scene, o, "CarDummy", "traffic_car", at);
        GameObject& morph = prop(scene, o, "RoboAnimated", "robot_car_morph", at, false);
        auto& clips = morph.add_component<engine::AnimationPlayer>();
        clips.add_clip("car_to_robot", cutscene6Script::kMorph);
        clips.default_clip = "car_to_robot";
        clips.play_automatically = true;
        cut.robo_animated = morph;
        film(scene, o, *mission->camera, true);
    }

    void jet_to_robot() {
        GameObject& o = opening_object("JetToRobot");
        auto& cut = o.add_component<CutSceneHandler>();
        const Marker& at = mission->place("jet");
        GameObject& jet = prop(scene, o, "Jet", "jet", at);
        cut.jet = jet;
        GameObject& morph = prop(scene, o, "RoboTransform", "robot_car_morph", at, false);
        auto& clips = morph.add_component<engine::AnimationPlayer>();
        clips.add_clip("car_to_robot", 2.0f);
        clips.default_clip = "car_to_robot";
        clips.play_automatically = true;
        cut.robotransform = morph;
        // The camera goes with the jet: the object of this cutscene stays on.
        film(scene, jet, *mission->camera, true);
    }

    void building_fire() {
        GameObject& o = opening_object("BuildingFire");
        auto& fire = o.add_component<RoofTopFireHandler>();
        const float delay = mission->time("delay");
        fire.delay = delay;
        fire.dummyAmbulance = arriving(o, "DummyAmbulance", "ambulance", mission->place("ambulance"), delay);
        fire.dummyFireCar = arriving(o, "DummyFireEngine", "fire_engine", mission->place("fireEngine"), delay);
        fire.realAmbulance = prop(scene, *level, "Ambulance", "ambulance", mission->place("ambulance"), false);
        fire.realFireCar = prop(scene, *level, "FireEngine", "fire_engine", mission->place("fireEngine"), false);
        GameObject& crew = object(scene, *level, "Characters", mission->place("fireEngine").position, false);
        const Marker& engine_at = mission->place("fireEngine");
        person(scene, crew, "Firefighter", {ahead(engine_at, -4.0f) + vec3(2.5f, 0, 0), engine_at.yaw},
               kIdleClip, true);
        person(scene, crew, "Paramedic", {ahead(mission->place("ambulance"), -4.0f) + vec3(2.5f, 0, 0),
                                          engine_at.yaw}, kIdleClip, true);
        // The trapped person waits on the roof with the spot.
        if (GameObject* trapped = lyingPersons.empty() ? nullptr : lyingPersons[0].get()) {
            trapped->set_parent(&crew);
        }
        fire.characters = crew;
        fire.pickingPoint = pickUpSpot;
        blaze(scene, *level, "TowerFire", mission->place("fire").position, true);
        fire.cutSceneCam = film(scene, o, *mission->camera, true);
    }

    // A vehicle that drives the last stretch to where it parks, arriving at `seconds`.
    GameObject& arriving(GameObject& parent, const char* name, const char* model, const Marker& park,
                         float seconds) {
        const MoverRoute route{{ahead(park, -kDummyDriveIn), park.position},
                               kDummyDriveIn / std::max(seconds, 0.5f)};
        GameObject& o = prop(scene, parent, name, model, start_of(route));
        mover(o, route, true);
        return o;
    }

    void fire() {
        GameObject& o = opening_object("CutScene1");
        auto& cut = o.add_component<CutScene1>();
        cut.fire = blaze(scene, *level, "Fire", mission->place("fire").position, false);
        cut.delay = mission->time("delay");
        film(scene, o, *mission->camera, true);
    }

    void gang_shooting() {
        GameObject& o = opening_object("GangShooting");
        auto& gang = o.add_component<TriosLevelHandler>();
        gang.cutSceneCam = film(scene, o, *mission->camera, false);

        GameObject& criminals = object(scene, o, "DummyCriminals", record->startPosition.position, false);
        for (const char* name : {"criminal1", "criminal2"}) {
            const MoverRoute& route = mission->route(name);
            GameObject& c = prop(scene, criminals, name, "criminal", start_of(route));
            mover(c, route, false);
            auto& clips = c.add_component<engine::AnimationPlayer>();
            clips.add_clip(TriosLevelHandler::kRunClip, 0.6f, true);
        }
        gang.dummyCriminals = criminals;
        GameObject& civilians = object(scene, o, "DummyCivilians", record->startPosition.position);
        GameObject& shot = prop(scene, civilians, "Civilian", "person", mission->place("civilian"));
        shot.add_component<engine::AnimationPlayer>().add_clip(TriosLevelHandler::kGotShotClip, 1.0f);
        gang.dummyCivilians = civilians;

        gang.pickingPosition1 = pickUpSpot;
        gang.realCivilian = lyingPersons[0];
        if (GameObject* g = combat_group()) gang.realCriminals = *g;
        gang.delayTime = mission->time("delayTime");
        gang.fadeAmount = mission->fade->amount;
        gang.fadeDelay = mission->fade->delay;
        gang.blackImage = fade_image("GangFade");

        // The second civilian, at the spot the fade moves the pick-up position to.
        const Marker& second = *record->pickingPosition2;
        GameObject& spot2 = pick_up_spot("PickUpSpot2", second, false);
        spot2.get_component<PickUpHandler>()->finalSpot = destination;
        gang.pickingPosition2 = spot2;
        GameObject& lying2 = person(scene, *level, "LyingPerson2", {ahead(second, MissionAssembly::kPersonAhead), second.yaw},
                                    kLyingClip, false);
        gang.realCivilian2 = lying2;
        if (const auto* row = PersonSwitchingHandler::row_of(record->index)) {
            switcher.*(row->lying[1]) = lying2;
        }
        drop_marker(gang);
    }

    // The ambulance that takes the first civilian: the hand-over, the fade, the second one.
    void drop_marker(TriosLevelHandler& gang) {
        const Marker& at = mission->place("dropMarker");
        GameObject& drop = spot(scene, *level, "DropMarker", at.position, MissionAssembly::kSpotRadius, "destination", false);
        prop(scene, *level, "DropAmbulance", "ambulance",
             {at.position + yaw_of(at.yaw) * vec3(MissionAssembly::kSpotRadius + 3.0f, 0.0f, 0.0f), at.yaw});
        auto& handler = drop.add_component<DropPerson>();
        handler.mapPoint = *drop.child(0);
        if (PickUpHandler* first = pickUpSpot.get() ? pickUpSpot->get_component<PickUpHandler>() : nullptr) {
            first->finalSpot = drop;
        }
        if (GameObject* robot = coordinator->myPlayer.get()) {
            if (auto* hero = robot->get_component<HeroCtrl>()) {
                handler.reached.push_back({"HeroCtrl.GotoNormalMode", "",
                                           engine::weak_call(*hero, [](HeroCtrl& h) { h.GotoNormalMode(); })});
            }
        }
        handler.reached.push_back({"PersonSwitchingHandler.HidePersonInHand", "",
                                   engine::weak_call(switcher, [](PersonSwitchingHandler& p) {
                                       p.HidePersonInHand();
                                   })});
        handler.reached.push_back({"TriosLevelHandler.ShowCriminals", "",
                                   engine::weak_call(gang, [](TriosLevelHandler& t) { t.ShowCriminals(); })});
        handler.reached.push_back({"TriosLevelHandler.ShowPickingPosition", "",
                                   engine::weak_call(gang, [](TriosLevelHandler& t) {
                                       t.ShowPickingPosition();
                                   })});
        // The gang comes back for the second rescue.
        if (GameObject* g = combat_group()) {
            handler.reached.push_back({"Gang.SetActive", "true", [ref = Ref(*g)] {
                                           if (GameObject* o = ref.get()) o->set_active(true);
                                       }});
        }
    }

    // A black image over the whole screen, on a canvas of its own above the HUD.
    engine::Ref<engine::Image> fade_image(const char* name) {
        GameObject& canvas = object(scene, *level, std::string(name) + "Canvas", vec3(0.0f));
        canvas.add_component<engine::Canvas>().sort_order = static_cast<int>(kFadeCanvasOrder);
        engine::Image& image = K::cover(scene, canvas, name, vec4(0.0f, 0.0f, 0.0f, 0.0f));
        image.game_object().set_active(false);
        return image;
    }

    void robot_battle() {
        GameObject& o = opening_object("RobotBattle");
        auto& battle = o.add_component<RobotBattleHandler>();
        const ArenaWaves& arena = *record->arena;
        battle.minimumEnemiesToSpawn = arena.minimumEnemiesToSpawn;
        battle.maximumEnemiesToSpawn = arena.maximumEnemiesToSpawn;
        for (std::size_t i = 0; i < arena.spawnPositions.size(); ++i) {
            const Marker& m = arena.spawnPositions[i];
            GameObject& point = object(scene, o, "SpawnPoint" + std::to_string(i), m.position);
            point.transform().set_rotation(yaw_of(m.yaw));
            battle.spawnPositions.emplace_back(point);
        }
        battle.lastSpawnPosition.assign(static_cast<std::size_t>(arena.maximumEnemiesToSpawn), 0);
        // The first wave keeps off the point straight ahead of the player.
        battle.lastSpawnPosition[0] = nearest_spawn_point(arena);
        battle.newPositions.assign(static_cast<std::size_t>(arena.maximumEnemiesToSpawn), 0);
        for (const EnemyKind& kind : content.combat.enemies) {
            if (kind.model == "robot") battle.enemyPrefab = CombatAssembly::enemy(kind, streets);
        }
        battle.group2ActiveTime = mission->time("group2ActiveTime");
        battle.cutSceneLength = mission->time("cutSceneLength");

        GameObject& cut = object(scene, *level, "BattleCutScene", record->startPosition.position);
        cut.add_component<RobotBattleCutSceneHandler>();
        film(scene, cut, *mission->camera, true);
        for (std::size_t i = 0; i < arena.spawnPositions.size(); i += 2) {
            GameObject& beacon = object(scene, cut, "Arrival" + std::to_string(i),
                                        arena.spawnPositions[i].position, false);
            effect(beacon, "sparks", true);
            effect(beacon, "dust", false);
            battle.group2Objects.emplace_back(beacon);
        }
        battle.cutScene = cut;
        if (GameObject* npcs = scene.find("NpcManager/Traffic")) battle.traffic = *npcs;
        GameObject& crowd = object(scene, *level, "ArenaCrowd", record->startPosition.position);
        for (int i = 0; i < 6; ++i) {
            const float a = glm::radians(60.0f * static_cast<float>(i) + 15.0f);
            person(scene, crowd, "Spectator", {record->startPosition.position + vec3(std::sin(a), 0, std::cos(a)) * 62.0f,
                                               60.0f * static_cast<float>(i) + 195.0f},
                   kIdleClip, true);
        }
        battle.liveEnvironment = crowd;

        const Marker& exit = mission->place("exitPad");
        GameObject& pad = spot(scene, *level, "ExitPad", exit.position, MissionAssembly::kSpotRadius, "destination", false);
        pad.add_component<FinalSpotHandler>();
        auto& keeper = o.add_component<ArenaWaveKeeper>();
        keeper.battle = battle;
        keeper.wavesToClear = mission->waves;
        keeper.waveBreak = mission->time("waveBreak");
        keeper.exitPad = pad;
    }

    int nearest_spawn_point(const ArenaWaves& arena) const {
        int best = 0;
        float best_distance = 1e9f;
        const vec3 ahead_of_start = ahead(record->startPosition, 40.0f);
        for (std::size_t i = 0; i < arena.spawnPositions.size(); ++i) {
            const float d = glm::distance(arena.spawnPositions[i].position, ahead_of_start);
            if (d < best_distance) {
                best_distance = d;
                best = static_cast<int>(i);
            }
        }
        return best;
    }

    // ---- the tutorial -------------------------------------------------------------------

    void tutorial() {
        GameObject& starter = opening_object("TutorialStarter");
        GameObject& o = object(scene, *level, "Tutorial", record->startPosition.position, false);
        starter.add_component<TutorialStarter>().tutorial = o;
        auto& t = o.add_component<TutorialHandler>();
        t.tutorialTexts = mission->texts;
        t.fadeAmount = mission->fade->amount;
        t.fadeDelay = mission->fade->delay;
        t.myPlayer = coordinator->myPlayer;
        if (engine::GameObject* start = level->find("StartPosition")) t.StartPosition = *start;

        GameObject& canvas = object(scene, o, "TutorialCanvas", vec3(0.0f));
        canvas.add_component<engine::Canvas>().sort_order = static_cast<int>(kFadeCanvasOrder) - 5;
        GameObject& heading = K::child(scene, canvas, "TutorialHeading", false);
        K::panel(scene, heading, "Back", K::kTop, {0, 96}, {640, 86}, K::kPanel);
        t.tutorialTextField = K::label(scene, heading, "TutorialText", mission->texts[0], K::kTop,
                                       {0, 104}, {600, 70}, 22, true);
        t.tutorialHeading = heading;
        GameObject& look = K::child(scene, canvas, "TouchPadHint", false);
        K::panel(scene, look, "Area", K::kRight, {-60, -40}, {420, 300}, {1.0f, 1.0f, 1.0f, 0.12f});
        K::label(scene, look, "Text", "DRAG HERE TO LOOK AROUND", K::kRight, {-90, -40}, {360, 40}, 20, true);
        GameObject& swipe = K::child(scene, canvas, "SwipeHint", false);
        K::label(scene, swipe, "Text", "<  SWIPE  >", K::kRight, {-150, 40}, {240, 40}, 24, true);
        t.touchDetails = {look, swipe};
        auto& fly = K::button(scene, canvas, "TutorialFlyButton", "FLY", K::kBottomRight, {-40, -40},
                              {120, 120}, K::kConfirm, false);
        GpUiManager* hud = coordinator->gpUiManager.get();
        if (hud != nullptr) {
            fly.add_binding("GpUiManager.flyButtonPressed", "",
                            engine::weak_call(*hud, [](GpUiManager& h) { h.flyButtonPressed(); }));
        }
        fly.add_binding("TutorialHandler.FlyButtonClicked", "",
                        engine::weak_call(t, [](TutorialHandler& h) { h.FlyButtonClicked(); }));
        t.FlyButton = fly.game_object();
        GameObject& pointer = K::child(scene, canvas, "PointerToFly", false);
        K::label(scene, pointer, "Arrow", "FLY  >>", K::kBottomRight, {-176, -80}, {150, 44}, 26, true);
        t.pointerToFly = pointer;
        GameObject& stick = K::child(scene, canvas, "JoyStick", false);
        K::panel(scene, stick, "Pad", K::kBottomLeft, {40, -40}, {180, 180}, {1.0f, 1.0f, 1.0f, 0.18f});
        K::label(scene, stick, "Text", "MOVE", K::kBottomLeft, {40, -110}, {180, 40}, 22, true);
        t.joyStickButton = stick;
        t.blackImage = fade_image("TutorialFade");

        const Marker walk{mission->place("walkPoint")};
        GameObject& first = walk_point(o, "WalkPoint", walk.position, false, t);
        t.playerPoint = first;
        GameObject& last = walk_point(*level, "FinalPoint", mission->place("finalPoint").position, true, t);
        last.set_active(false);
        t.secondPosition = last;
        t.mapData = *last.child(0);
    }

    GameObject& walk_point(GameObject& parent, const char* name, vec3 at, bool final_point,
                           TutorialHandler& handler) {
        GameObject& p = spot(scene, parent, name, at, MissionAssembly::kSpotRadius / 1.5f, "marker", true);
        auto& point = p.add_component<TutorialWalkPoint>();
        point.tutorialHandler = handler;
        point.isLevelComplete = final_point;
        return p;
    }
};

}  // namespace

void MissionAssembly::build(Scene& scene, const GamePlayGroups& groups, const Content& content) {
    build_loading_overlay(scene, groups);
    GameObject* levels = groups.levelHandler.get();
    GameObject* hub = groups.gpManager.get();
    GamePlayManager* coordinator = hub != nullptr ? hub->get_component<GamePlayManager>() : nullptr;
    if (levels == nullptr || coordinator == nullptr) {
        engine::Log::write("MissionAssembly: no level configuration or coordinator, no missions");
        return;
    }
    GameObject& switcher_object = scene.create_object("PersonSwitcher");
    auto& switcher = switcher_object.add_component<PersonSwitchingHandler>();
    Builder b{scene, content, coordinator, switcher, CombatAssembly::street_map(content.city)};
    for (const LevelRecord& record : content.levels) {
        const LevelMission* mission = content.missions.find(record.index);
        GameObject* group = levels->find(LevelAssembly::level_name(record.index));
        if (mission != nullptr && group != nullptr) b.build(record, *mission, *group);
    }
    // The grab moment of the pick-up clip hands the person over.
    if (GameObject* robot = coordinator->myPlayer.get()) {
        if (auto* clips = robot->get_component<engine::AnimationPlayer>()) {
            clips->add_event(HeroCtrl::kPickUpClip, kGrabMoment, "PersonSwitchingHandler.SwitchPersons",
                             engine::weak_call(switcher, [](PersonSwitchingHandler& p) {
                                 p.SwitchPersons();
                             }));
        }
    }
}

// The overlay covers the screen while a level is set up, above everything else.
void MissionAssembly::build_loading_overlay(Scene& scene, const GamePlayGroups& groups) {
    GameObject* loading = groups.loading.get();
    if (loading == nullptr) return;
    loading->add_component<engine::Canvas>().sort_order = static_cast<int>(kLoadingCanvasOrder);
    K::cover(scene, *loading, "Back", vec4(0.02f, 0.03f, 0.06f, 1.0f));
    K::label(scene, *loading, "Title", "VELMARO", K::kCenter, {0, -40}, {600, 80}, 54, true);
    K::label(scene, *loading, "Text", "LOADING...", K::kCenter, {0, 40}, {400, 50}, 28, true);
}

}  // namespace velmaro
