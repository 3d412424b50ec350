/*
 * Builds the incident or cutscene that opens a level. One switch on the mission's opening picks a
 * builder, which makes an opening object, adds a handler component to it and fills that
 * component's fields with props, spots, people and times. Props that only act in the scene hang
 * under the opening object, while those that have to outlast it hang under the level. The pick-up
 * spot and the lying people come from the shared site, so the rescue must be in place before an
 * opening that uses them. The staging is only prepared here; the components run it later.
 */
#include "scenes/OpeningAssembly.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <string>

#include "engine/animation/AnimationController.hpp"
#include "engine/animation/AnimationPlayer.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "level/CutScene1.hpp"
#include "level/CutScene5Script.hpp"
#include "level/CutSceneHandler.hpp"
#include "level/RobotBattleCutSceneHandler.hpp"
#include "level/cutscene6Script.hpp"
#include "missions/AccidentHandler.hpp"
#include "missions/AmbulanceHandler.hpp"
#include "missions/ArenaWaveKeeper.hpp"
#include "missions/DropPerson.hpp"
#include "missions/FinalSpotHandler.hpp"
#include "missions/HiestHandler.hpp"
#include "missions/PersonHitHandler.hpp"
#include "missions/PersonSwitchingHandler.hpp"
#include "missions/PickUpHandler.hpp"
#include "missions/RobotBattleHandler.hpp"
#include "missions/RoofTopFireHandler.hpp"
#include "missions/TriosLevelHandler.hpp"
#include "missions/petrolPumpBlastHandler.hpp"
#include "scenes/CombatAssembly.hpp"
#include "scenes/MissionKit.hpp"
#include "scenes/TutorialAssembly.hpp"

namespace velmaro {

using engine::GameObject;
using glm::vec3;
using Kit = MissionKit;
using Materials = MissionKit::Materials;
using Ref = engine::Ref<GameObject>;

// Copies the site's record, mission and level pointers as they are now, so MissionSite::begin must
// have run first. An assembly kept across a later begin would go on building into the earlier
// level.
OpeningAssembly::OpeningAssembly(MissionSite& s)
    : site(s),
      scene(s.scene),
      content(s.content),
      coordinator(s.coordinator),
      switcher(s.switcher),
      record(s.record),
      mission(s.mission),
      level(s.level) {}

// Opening::none returns before an opening object is made. There is no default case, so a new enum
// value without a case of its own falls out of the switch and builds nothing.
void OpeningAssembly::build() {
    switch (mission->opening) {
        case Opening::none:
            return;
        case Opening::carToFlyingCar:
            return car_to_flying_car();
        case Opening::tutorial:
            return TutorialAssembly(site).build();
        case Opening::streetAccident:
            return street_accident();
        case Opening::robbery:
            return robbery();
        case Opening::ambulanceBreakdown:
            return ambulance_breakdown();
        case Opening::carCrash:
            return car_crash();
        case Opening::pumpBlast:
            return pump_blast();
        case Opening::carToRobot:
            return car_to_robot();
        case Opening::jetToRobot:
            return jet_to_robot();
        case Opening::buildingFire:
            return building_fire();
        case Opening::fire:
            return fire();
        case Opening::gangShooting:
            return gang_shooting();
        case Opening::robotBattle:
            return robot_battle();
    }
}

void OpeningAssembly::car_to_flying_car() {
    GameObject& o = site.opening_object("CutScene5");
    // The three stages of the change stand on one marker: the plain car is visible, the morph and
    // the flying car start hidden. The script gets a reference to each, so it can swap them in
    // place.
    const Marker& at = mission->place("carDummy");
    auto& cut = o.add_component<CutScene5Script>();
    cut.car_dummy = Kit::prop(scene, o, "CarDummy", "car", at);
    GameObject& morph = Kit::prop(scene, o, "CarAnimated", "car_jet_morph", at, false);
    morph.add_component<engine::AnimationPlayer>().add_clip("car_to_jet", CutScene5Script::kMorph);
    auto& clips = *morph.get_component<engine::AnimationPlayer>();
    // The default clip together with play_automatically is what starts the morph, as no call here
    // plays it. The name must match the one given to add_clip, and the clip takes its length from
    // the script's own kMorph.
    clips.default_clip = "car_to_jet";
    clips.play_automatically = true;
    cut.car_animated = morph;
    GameObject& flying = Kit::prop(scene, o, "CarFlying", "jet", at, false);
    // The flight runs from 1 m above the marker to a point 60 m ahead of a copy raised by 30 m.
    // That is a climb of 29 m and a path of about 67 m, so at speed 14 it lasts a little under 5
    // s.
    Marker up = at;
    up.position.y += 30.0f;
    Kit::mover(flying, {{at.position + vec3(0, 1, 0), Kit::ahead(up, 60.0f)}, 14.0f}, true);
    cut.car_flying = flying;
    Kit::film(scene, o, *mission->camera, true);
    TutorialAssembly(site).transform_hint();
}

void OpeningAssembly::street_accident() {
    GameObject& o = site.opening_object("StreetAccident");
    auto& accident = o.add_component<PersonHitHandler>();
    const MoverRoute& walk = mission->route("walker");
    GameObject& walker = Kit::prop(scene, o, "WalkingPerson", "person", Kit::start_of(walk));
    Kit::mover(walker, walk, false);
    // The flag is declared under the handler's own constant, so the controller and the handler
    // cannot drift apart on its name.
    walker.add_component<engine::AnimationController>().add_bool(PersonHitHandler::kStumble);
    Kit::looping_clip(walker, Kit::kWalkClip);
    const MoverRoute& drive = mission->route("hitCar");
    GameObject& car = Kit::prop(scene, o, "HitCar", "traffic_car", Kit::start_of(drive));
    Kit::mover(car, drive, true);
    // Wheel centres in the car's own space: 1.7 m apart across, 2.8 m apart along, and 0.35 m
    // above its origin. As children of the car they travel with it, and the handler keeps a
    // reference to each spin animation.
    for (const vec3 at : {vec3(-0.85f, 0.35f, 1.4f), vec3(0.85f, 0.35f, 1.4f),
                          vec3(-0.85f, 0.35f, -1.4f), vec3(0.85f, 0.35f, -1.4f)}) {
        GameObject& wheel = scene.create_object("Wheel", &car);
        wheel.transform().set_local_position(at);
        auto& spin = Kit::looping_clip(wheel, "spin");
        accident.wheelAnims.emplace_back(spin);
    }
    accident.walkingPerson = walker;
    accident.pickingSpot = site.pickUpSpot;
    // Element 0 is read without a test, so the level's rescue must already have added its lying
    // person.
    accident.realInjuredPerson = site.lyingPersons[0];
    // The parked car belongs to the level, not to the opening object, so switching the opening off
    // does not hide it.
    accident.trafficCar =
        Kit::prop(scene, *level, "ParkedTrafficCar", "traffic_car", mission->place("trafficCar"));
    accident.cutSceneCam = Kit::film(scene, o, *mission->camera, true);
    accident.walkingDelay = mission->time("walkingDelay");
    accident.hitDelay = mission->time("hitDelay");
}

void OpeningAssembly::robbery() {
    GameObject& o = site.opening_object("Robbery");
    auto& heist = o.add_component<HiestHandler>();
    // combat_group gives null on a level that fields no enemies, and realCriminals then stays
    // unset.
    if (GameObject* criminals = site.combat_group()) heist.realCriminals = *criminals;
    heist.pickingPosition = site.pickUpSpot;
}

void OpeningAssembly::ambulance_breakdown() {
    GameObject& o = site.opening_object("AmbulanceBreakdown");
    auto& breakdown = o.add_component<AmbulanceHandler>();
    const MoverRoute& route = mission->route("ambulance");
    GameObject& moving = Kit::prop(scene, o, "MovingAmbulance", "ambulance", Kit::start_of(route));
    breakdown.ambulance = Kit::mover(moving, route, true);
    // The parked one stands where the moving one gives up: 5 s, two stalls of 0.2 s.
    const float driven = route.speed * (AmbulanceHandler::kDrivesFor + 0.4f);
    // At a route speed of 10 and a drive of 5 s, driven is 10 * 5.4 = 54, so the parked ambulance
    // stands 54 m along the route; the 0.4 s of stalls is counted at full speed. It starts hidden,
    // because the moving one is still on its way to that place.
    breakdown.dummyAmbulance =
        Kit::prop(scene, *level, "ParkedAmbulance", "ambulance", Kit::along(route, driven), false);
    breakdown.ambulanceDriver = Kit::person(scene, *level, "AmbulanceDriver",
                                            mission->place("driver"), Kit::kIdleClip, false);
    breakdown.patient = site.lyingPersons[0];
    breakdown.pickingSpot = site.pickUpSpot;
    breakdown.cutSceneCam = Kit::film(scene, o, *mission->camera, true);
}

void OpeningAssembly::car_crash() {
    GameObject& o = site.opening_object("CarCrash");
    auto& crash = o.add_component<AccidentHandler>();
    const MoverRoute& slow = mission->route("slowCar");
    const MoverRoute& fast = mission->route("fastCar");
    GameObject& slow_car = Kit::prop(scene, o, "SlowCar", "traffic_car", Kit::start_of(slow));
    Kit::mover(slow_car, slow, false);
    GameObject& fast_car = Kit::prop(scene, o, "FastCar", "car", Kit::start_of(fast));
    Kit::mover(fast_car, fast, true);
    // The end of the fast car's route is taken as the place of the crash, and everything else is
    // set from it: the burnt car on the marker, its smoke 0.8 m above and the hit effect 1 m
    // above. Moving the end of the route moves them all.
    const Marker wreck = Kit::end_of(fast);
    crash.slowCar = slow_car;
    crash.fastCar = fast_car;
    // The wreck hangs under the level while the two driving cars hang under the opening object, so
    // it can stay behind when they go.
    GameObject& burnt = Kit::prop(scene, *level, "Wreck", "traffic_car", wreck, false,
                                  Materials{Kit::paint("Burnt", {0.16f, 0.14f, 0.13f, 1.0f})});
    // The wreck smokes from the moment it replaces the cars.
    Kit::blaze(scene, burnt, "WreckSmoke", wreck.position + vec3(0, 0.8f, 0), true);
    crash.damagedCar = burnt;
    // Explosion and smoke sit on one hidden object, so activating that single reference brings
    // both.
    GameObject& impact =
        Kit::object(scene, o, "HitParticle", wreck.position + vec3(0, 1, 0), false);
    Kit::effect(impact, "explosion", false);
    Kit::effect(impact, "smoke", true);
    crash.hitParticle = impact;
    crash.dyingPerson = site.lyingPersons[0];
    crash.dummySpot = site.pickUpSpot;
    crash.cutSceneCam = Kit::film(scene, o, *mission->camera, true);
    crash.timeDelay = mission->time("timeDelay");
    crash.timeOfHit = mission->time("timeOfHit");
}

void OpeningAssembly::pump_blast() {
    GameObject& o = site.opening_object("PumpBlast");
    auto& blast = o.add_component<petrolPumpBlastHandler>();
    const Marker& pump = mission->place("pump");
    Kit::prop(scene, *level, "PetrolPump", "petrol_pump", pump);
    // The fire is a child of this hidden object, so the pump does not burn until the explosion is
    // activated, and then both appear together.
    GameObject& boom =
        Kit::object(scene, *level, "Explosion", pump.position + vec3(0, 1, 0), false);
    Kit::effect(boom, "explosion", false);
    Kit::blaze(scene, boom, "PumpFire", pump.position, true);
    blast.explosionParticles = boom;
    const Marker& car = mission->place("car");
    // The intact and the burnt car share one marker. They would overlap if both were visible, so
    // the burnt one starts hidden and a swap has to hide one as it shows the other.
    blast.repairedCar = Kit::prop(scene, *level, "Car", "traffic_car", car);
    blast.damagedCar = Kit::prop(scene, *level, "DamagedCar", "traffic_car", car, false,
                                 Materials{Kit::paint("Burnt", {0.16f, 0.14f, 0.13f, 1.0f})});
    blast.pickingSpot = site.pickUpSpot;
    blast.cutSceneCam = Kit::film(scene, o, *mission->camera, true);
    // The attendant is found as soon as the spot shows.
    if (!site.lyingPersons.empty()) {
        // An empty list or a Ref that no longer points at a person skips this step.
        if (GameObject* p = site.lyingPersons[0].get()) p->set_active(true);
    }
}

void OpeningAssembly::car_to_robot() {
    GameObject& o = site.opening_object("CutScene6");
    auto& cut = o.add_component<cutscene6Script>();
    // The same pattern as car_to_flying_car with two stages: a visible car and, on the same
    // marker, a hidden morph whose clip starts by itself. The robot the player then moves is not
    // made here but by PlayerAssembly.
    const Marker& at = mission->place("carDummy");
    cut.car_dummy = Kit::prop(scene, o, "CarDummy", "traffic_car", at);
    GameObject& morph = Kit::prop(scene, o, "RoboAnimated", "robot_car_morph", at, false);
    auto& clips = morph.add_component<engine::AnimationPlayer>();
    clips.add_clip("car_to_robot", cutscene6Script::kMorph);
    clips.default_clip = "car_to_robot";
    clips.play_automatically = true;
    cut.robo_animated = morph;
    Kit::film(scene, o, *mission->camera, true);
}

void OpeningAssembly::jet_to_robot() {
    GameObject& o = site.opening_object("JetToRobot");
    auto& cut = o.add_component<CutSceneHandler>();
    const Marker& at = mission->place("jet");
    GameObject& jet = Kit::prop(scene, o, "Jet", "jet", at);
    cut.jet = jet;
    // The jet's change uses the same model and clip name as car_to_robot, here with a fixed length
    // of 2 s.
    GameObject& morph = Kit::prop(scene, o, "RoboTransform", "robot_car_morph", at, false);
    auto& clips = morph.add_component<engine::AnimationPlayer>();
    clips.add_clip("car_to_robot", 2.0f);
    clips.default_clip = "car_to_robot";
    clips.play_automatically = true;
    cut.robotransform = morph;
    // The camera goes with the jet: the object of this cutscene stays on.
    Kit::film(scene, jet, *mission->camera, true);
}

void OpeningAssembly::building_fire() {
    GameObject& o = site.opening_object("BuildingFire");
    auto& fire = o.add_component<RoofTopFireHandler>();
    // One delay feeds the handler and both drive-ins, so the dummy vehicles are timed to reach
    // their places when the delay has passed.
    const float delay = mission->time("delay");
    fire.delay = delay;
    fire.dummyAmbulance =
        arriving(o, "DummyAmbulance", "ambulance", mission->place("ambulance"), delay);
    fire.dummyFireCar =
        arriving(o, "DummyFireEngine", "fire_engine", mission->place("fireEngine"), delay);
    // The real vehicles wait, hidden, on the very markers the dummies drive to, so changing one
    // for the other at the end of the drive shows no jump in position.
    fire.realAmbulance =
        Kit::prop(scene, *level, "Ambulance", "ambulance", mission->place("ambulance"), false);
    fire.realFireCar =
        Kit::prop(scene, *level, "FireEngine", "fire_engine", mission->place("fireEngine"), false);
    // The two crew members are active children of an inactive group, so one switch on the group
    // shows them. Each stands 4 m back from its vehicle's marker along the vehicle's heading, plus
    // 2.5 m along the x axis, an offset that does not turn with the yaw.
    GameObject& crew =
        Kit::object(scene, *level, "Characters", mission->place("fireEngine").position, false);
    const Marker& engine_at = mission->place("fireEngine");
    Kit::person(scene, crew, "Firefighter",
                {Kit::ahead(engine_at, -4.0f) + vec3(2.5f, 0, 0), engine_at.yaw}, Kit::kIdleClip,
                true);
    Kit::person(scene, crew, "Paramedic",
                {Kit::ahead(mission->place("ambulance"), -4.0f) + vec3(2.5f, 0, 0), engine_at.yaw},
                Kit::kIdleClip, true);
    // The trapped person waits on the roof with the spot. Built hidden until the opening
    // reveals them, they are now hidden by the crew's group instead, which the fire shows.
    if (GameObject* trapped = site.lyingPersons.empty() ? nullptr : site.lyingPersons[0].get()) {
        // The parent is changed before the person is activated, so the person is not active
        // outside the hidden group even for a moment.
        trapped->set_parent(&crew);
        trapped->set_active(true);
    }
    fire.characters = crew;
    fire.pickingPoint = site.pickUpSpot;
    Kit::blaze(scene, *level, "TowerFire", mission->place("fire").position, true);
    fire.cutSceneCam = Kit::film(scene, o, *mission->camera, true);
}

GameObject& OpeningAssembly::arriving(GameObject& parent, const char* name, const char* model,
                                      const Marker& park, float seconds) {
    // Speed is distance over time: 40 m in 4 s gives 10 m/s. The floor of 0.5 s keeps a delay of
    // zero from dividing by zero; it caps the speed at 80 m/s, and a vehicle asked to arrive
    // sooner still takes 0.5 s.
    const MoverRoute route{{Kit::ahead(park, -kDummyDriveIn), park.position},
                           kDummyDriveIn / std::max(seconds, 0.5f)};
    GameObject& o = Kit::prop(scene, parent, name, model, Kit::start_of(route));
    Kit::mover(o, route, true);
    return o;
}

void OpeningAssembly::fire() {
    GameObject& o = site.opening_object("CutScene1");
    auto& cut = o.add_component<CutScene1>();
    // The blaze hangs under the level, so switching the cutscene's object off does not put it out.
    cut.fire = Kit::blaze(scene, *level, "Fire", mission->place("fire").position, false);
    cut.delay = mission->time("delay");
    Kit::film(scene, o, *mission->camera, true);
}

// Stages a rescue in two parts. Dummies act out the shooting under the opening object, while the
// real people and spots lie outside it and are handed to the handler. The first pick-up ends at
// the drop marker, the second at the site's destination. The mission must carry a fade and the
// record a second picking position, as both are dereferenced without a test.
void OpeningAssembly::gang_shooting() {
    GameObject& o = site.opening_object("GangShooting");
    auto& gang = o.add_component<TriosLevelHandler>();
    gang.cutSceneCam = Kit::film(scene, o, *mission->camera, false);

    GameObject& criminals =
        Kit::object(scene, o, "DummyCriminals", record->startPosition.position, false);
    for (const char* name : {"criminal1", "criminal2"}) {
        // The name serves both as the route's key in the mission and as the object's name, so the
        // mission needs routes under exactly these two names.
        const MoverRoute& route = mission->route(name);
        GameObject& c = Kit::prop(scene, criminals, name, "criminal", Kit::start_of(route));
        Kit::mover(c, route, false);
        auto& clips = c.add_component<engine::AnimationPlayer>();
        clips.add_clip(TriosLevelHandler::kRunClip, 0.6f, true);
    }
    gang.dummyCriminals = criminals;
    GameObject& civilians = Kit::object(scene, o, "DummyCivilians", record->startPosition.position);
    GameObject& shot =
        Kit::prop(scene, civilians, "Civilian", "person", mission->place("civilian"));
    shot.add_component<engine::AnimationPlayer>().add_clip(TriosLevelHandler::kGotShotClip, 1.0f);
    gang.dummyCivilians = civilians;

    gang.pickingPosition1 = site.pickUpSpot;
    gang.realCivilian = site.lyingPersons[0];
    if (GameObject* g = site.combat_group()) gang.realCriminals = *g;
    gang.delayTime = mission->time("delayTime");
    gang.fadeAmount = mission->fade->amount;
    gang.fadeDelay = mission->fade->delay;
    gang.blackImage = Kit::fade_image(scene, *level, "GangFade");

    // The second civilian, at the spot the fade moves the pick-up position to.
    const Marker& second = *record->pickingPosition2;
    // Hidden until the first rescue is over. This spot leads straight to the site's destination;
    // the first spot gets a different end in drop_marker.
    GameObject& spot2 = site.pick_up_spot("PickUpSpot2", second, false);
    spot2.get_component<PickUpHandler>()->finalSpot = site.destination;
    gang.pickingPosition2 = spot2;
    GameObject& lying2 =
        Kit::person(scene, *level, "LyingPerson2",
                    {Kit::ahead(second, Kit::kPersonAhead), second.yaw}, Kit::kLyingClip, false);
    gang.realCivilian2 = lying2;
    // row_of can give null for a level, and the switcher is then left alone. lying[1] is a pointer
    // to a member of the switcher, so the assignment stores the second person in whichever field
    // that level's row names.
    if (const auto* row = PersonSwitchingHandler::row_of(record->index)) {
        switcher.*(row->lying[1]) = lying2;
    }
    drop_marker(gang);
}

void OpeningAssembly::drop_marker(TriosLevelHandler& gang) {
    const Marker& at = mission->place("dropMarker");
    GameObject& drop = Kit::spot(scene, *level, "DropMarker", at.position, Kit::kSpotRadius,
                                 "site.destination", false);
    // The ambulance stands sideways from the marker, 3 m beyond the spot's radius, so its centre
    // is outside the circle at any yaw; at yaw 0 the offset runs along +x. It hangs under the
    // level and is visible while the marker itself is still hidden.
    Kit::prop(
        scene, *level, "DropAmbulance", "ambulance",
        {at.position + Kit::yaw_of(at.yaw) * vec3(Kit::kSpotRadius + 3.0f, 0.0f, 0.0f), at.yaw});
    auto& handler = drop.add_component<DropPerson>();
    // The spot's first child becomes the map point, so this line depends on the order in which
    // Kit::spot adds its children.
    handler.mapPoint = *drop.child(0);
    handler.rescuer = site.robot();
    if (PickUpHandler* first =
            site.pickUpSpot.get() ? site.pickUpSpot->get_component<PickUpHandler>() : nullptr) {
        // Redirects the first rescue to this marker, which leaves the site's destination to the
        // second.
        first->finalSpot = drop;
    }
    // PlayerAssembly::wire fills myPlayer, so it has to run before this opening is built. Without
    // a player or its HeroCtrl the entry is left out and the other steps are still added.
    if (GameObject* robot = coordinator->myPlayer.get()) {
        if (auto* hero = robot->get_component<HeroCtrl>()) {
            handler.reached.push_back(
                {"HeroCtrl.GotoNormalMode", "",
                 engine::weak_call(*hero, [](HeroCtrl& h) { h.GotoNormalMode(); })});
        }
    }
    // The entries that follow are the rest of the hand-over, in list order: the person in the
    // robot's hands is hidden, then the gang's handler brings on the criminals and the next
    // picking position.
    handler.reached.push_back(
        {"PersonSwitchingHandler.HidePersonInHand", "",
         engine::weak_call(switcher, [](PersonSwitchingHandler& p) { p.HidePersonInHand(); })});
    handler.reached.push_back(
        {"TriosLevelHandler.ShowCriminals", "",
         engine::weak_call(gang, [](TriosLevelHandler& t) { t.ShowCriminals(); })});
    handler.reached.push_back(
        {"TriosLevelHandler.ShowPickingPosition", "",
         engine::weak_call(gang, [](TriosLevelHandler& t) { t.ShowPickingPosition(); })});
    // The gang comes back for the second rescue.
    if (GameObject* g = site.combat_group()) {
        // The lambda keeps a Ref and asks it again when the hand-over happens, so a group that is
        // gone by then is skipped.
        handler.reached.push_back({"Gang.SetActive", "true", [ref = Ref(*g)] {
                                       if (GameObject* o = ref.get()) o->set_active(true);
                                   }});
    }
}

void OpeningAssembly::robot_battle() {
    GameObject& o = site.opening_object("RobotBattle");
    auto& battle = o.add_component<RobotBattleHandler>();
    // The record must have an arena, and its maximumEnemiesToSpawn must be at least 1, because
    // slot 0 of a list of that size is written below.
    const ArenaWaves& arena = *record->arena;
    battle.minimumEnemiesToSpawn = arena.minimumEnemiesToSpawn;
    battle.maximumEnemiesToSpawn = arena.maximumEnemiesToSpawn;
    for (std::size_t i = 0; i < arena.spawnPositions.size(); ++i) {
        const Marker& m = arena.spawnPositions[i];
        GameObject& point = Kit::object(scene, o, "SpawnPoint" + std::to_string(i), m.position);
        point.transform().set_rotation(Kit::yaw_of(m.yaw));
        // Points are added in the arena's order, so an index into arena.spawnPositions is also an
        // index into this list. The result of nearest_spawn_point relies on that.
        battle.spawnPositions.emplace_back(point);
    }
    // One slot for each enemy a wave can hold, all starting at point 0. With a maximum of 4 and
    // point 2 nearest, the list ends up as 2, 0, 0, 0.
    battle.lastSpawnPosition.assign(static_cast<std::size_t>(arena.maximumEnemiesToSpawn), 0);
    // The first wave keeps off the point straight ahead of the player.
    battle.lastSpawnPosition[0] = nearest_spawn_point(arena);
    battle.newPositions.assign(static_cast<std::size_t>(arena.maximumEnemiesToSpawn), 0);
    // Content names a known kind for every robot battle.
    const LevelCombat& fielded = *content.combat.level(record->index);
    // The kind is found in two steps: the level's combat entry names it, and the content's enemy
    // list turns that name into the data the prefab is built from.
    battle.enemyPrefab =
        CombatAssembly::enemy(*content.combat.find_enemy(fielded.waveEnemy), site.streets);
    battle.group2ActiveTime = mission->time("group2ActiveTime");
    battle.cutSceneLength = mission->time("cutSceneLength");

    GameObject& cut = Kit::object(scene, *level, "BattleCutScene", record->startPosition.position);
    cut.add_component<RobotBattleCutSceneHandler>();
    Kit::film(scene, cut, *mission->camera, true);
    // Every second spawn point gets a hidden beacon: five points give Arrival0, Arrival2 and
    // Arrival4. They hang under the cutscene's object, so they also disappear when that is
    // switched off.
    for (std::size_t i = 0; i < arena.spawnPositions.size(); i += 2) {
        GameObject& beacon = Kit::object(scene, cut, "Arrival" + std::to_string(i),
                                         arena.spawnPositions[i].position, false);
        Kit::effect(beacon, "sparks", true);
        Kit::effect(beacon, "dust", false);
        battle.group2Objects.emplace_back(beacon);
    }
    battle.cutScene = cut;
    // If no object exists under this path, the battle's traffic stays unset.
    if (GameObject* npcs = scene.find("NpcManager/Traffic")) battle.traffic = *npcs;
    GameObject& crowd = Kit::object(scene, *level, "ArenaCrowd", record->startPosition.position);
    for (int i = 0; i < 6; ++i) {
        // Six spectators stand on a circle of 62 m, 60 degrees apart and starting at 15. The yaw
        // is the same angle plus 180, which turns them to the centre: the second stands at 75
        // degrees, about (59.9, 16.0) from the start, and faces 255.
        const float a = glm::radians(60.0f * static_cast<float>(i) + 15.0f);
        Kit::person(scene, crowd, "Spectator",
                    {record->startPosition.position + vec3(std::sin(a), 0, std::cos(a)) * 62.0f,
                     60.0f * static_cast<float>(i) + 195.0f},
                    Kit::kIdleClip, true);
    }
    battle.liveEnvironment = crowd;

    const Marker& exit = mission->place("exitPad");
    // The pad starts hidden and nothing here shows it; its reference goes to the wave keeper
    // together with the number of waves to clear.
    GameObject& pad = Kit::spot(scene, *level, "ExitPad", exit.position, Kit::kSpotRadius,
                                "site.destination", false);
    pad.add_component<FinalSpotHandler>();
    // The keeper sits on the same object as the battle it refers to, so the two are switched on
    // and off together.
    auto& keeper = o.add_component<ArenaWaveKeeper>();
    keeper.battle = battle;
    keeper.wavesToClear = mission->waves;
    keeper.waveBreak = mission->time("waveBreak");
    keeper.exitPad = pad;
}

int OpeningAssembly::nearest_spawn_point(const ArenaWaves& arena) const {
    int best = 0;
    float best_distance = 1e9f;
    // Measures from a point 40 m ahead of the start, not from the start itself, so a spawn point
    // close behind the player does not win.
    const vec3 ahead_of_start = Kit::ahead(record->startPosition, 40.0f);
    for (std::size_t i = 0; i < arena.spawnPositions.size(); ++i) {
        const float d = glm::distance(arena.spawnPositions[i].position, ahead_of_start);
        // The strict comparison keeps the earlier point on a tie: distances of 30, 12 and 12 give
        // index 1. An arena without points returns 0.
        if (d < best_distance) {
            best_distance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace velmaro
