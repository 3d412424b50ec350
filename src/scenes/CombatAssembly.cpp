/*
 * Builds everything that fights in a scene: enemies, spawners, meteor zones, traffic and the
 * weapons of the robot and the jet. Much of it goes through templates, small recipes that create a
 * fully wired object each time they are run. Those that need settings capture them by value or by
 * shared pointer, so a recipe can still be run after build has returned, as a spawner's is. The
 * control path starts in build, which fills the levels first, then places the aim target and
 * traffic, and arms the player last because that part needs the coordinator. Within an object,
 * components are created before the ones that refer to them, and child order matters where a
 * comment says "First child".
 */
#include "scenes/CombatAssembly.hpp"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <utility>

#include "combat/AimTarget.hpp"
#include "combat/AircraftRocket.hpp"
#include "combat/CharacterDamage.hpp"
#include "combat/DamageManager.hpp"
#include "combat/EnemyAircraft.hpp"
#include "combat/EnemyController.hpp"
#include "combat/EnemyDead.hpp"
#include "combat/HomingMissile_Launcher.hpp"
#include "combat/LauncherMechanics_Handler.hpp"
#include "combat/MiniGun_FireScript_Handler.hpp"
#include "combat/NPCAttack.hpp"
#include "combat/PlayerAircraftController.hpp"
#include "combat/RandomForceScript.hpp"
#include "combat/RocketDamage_AreaHandler.hpp"
#include "combat/ShellRemover_Handler.hpp"
#include "combat/Spawner.hpp"
#include "combat/TrafficController.hpp"
#include "combat/WeaponController.hpp"
#include "combat/spwanMeteor.hpp"
#include "engine/animation/AnimationController.hpp"
#include "engine/animation/AnimationPlayer.hpp"
#include "engine/audio/ClipCache.hpp"
#include "engine/audio/ClipSynth.hpp"
#include "engine/audio/SoundPlayer.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "gameplay/HeroControllerExtension.hpp"
#include "level/GpUiManager.hpp"
#include "level/PlayerDead.hpp"
#include "platform/particles/MeteorShower.hpp"
#include "platform/pathmover/SplinePathMover.hpp"
#include "scenes/CityNavigation.hpp"
#include "scenes/LevelAssembly.hpp"

namespace velmaro {

namespace {
using engine::GameObject;
using engine::Scene;
using glm::vec3;
using Materials = std::vector<std::shared_ptr<engine::Material>>;

// Shells and missiles stay out of every line test: the minigun, the enemies' shots, sight.
constexpr int kNoLineTests = engine::PhysicsWorld::kIgnoreRaycastLayer;

constexpr float kEnemyRadius = 0.45f;
constexpr float kEnemyHeight = 1.8f;
constexpr float kDroneRadius = 0.9f;
constexpr float kBarrelGap = 0.14f;  // either side of the gun's middle
constexpr float kBarrelTip = 0.55f;
constexpr float kGunClipSeconds = 0.6f;
constexpr float kRocketSpawnAhead = 2.2f;  // clear of the robot's own body
constexpr float kShellMass = 0.5f;
constexpr float kMissileMass = 1.0f;
constexpr float kPropMass = 40.0f;
constexpr float kPropDrag = 2.0f;
// Used for both the car's collider and the place of its stop zone, so the zone keeps starting at
// the nose if the length changes.
constexpr float kCarLength = 4.4f;
// Length of the looping wheel clip, the same for each car whatever its speed.
constexpr float kWheelSpin = 0.5f;

// Takes degrees, turns about the up axis. A positive angle swings +z towards +x, so yaw(90) makes
// a thing that faced +z face +x; the shell ejectors rely on this sign.
glm::quat yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), vec3(0.0f, 1.0f, 0.0f));
}

std::shared_ptr<engine::Material> paint(const std::string& name, glm::vec4 colour) {
    return std::make_shared<engine::Material>(name, colour);
}

// The position is in the parent's space. Callers that hold a world position leave it at zero and
// call set_position afterwards, as build_level does.
GameObject& child(Scene& scene, GameObject& parent, const char* name, vec3 at = vec3(0.0f),
                  bool active = true) {
    GameObject& o = scene.create_object(name, &parent);
    o.transform().set_local_position(at);
    o.set_active(active);
    return o;
}

// With play_now false the effect waits until some component starts it, as the muzzle flashes and
// the aircraft tracers do. The returned reference lets a caller change further settings, such as
// the particle lifetime.
engine::ParticleSystem& effect(GameObject& o, const char* kind, bool loop, float duration,
                               bool play_now) {
    auto& p = o.add_component<engine::ParticleSystem>(kind);
    p.loop = loop;
    p.duration = duration;
    p.play_on_awake = play_now;
    return p;
}

// Created on first use, which the language guarantees happens only once even if several threads
// arrive together. The clip recipes below share it.
const engine::ClipSynth& synth() {
    static const engine::ClipSynth s;
    return s;
}

std::shared_ptr<const engine::AudioClip> missile_blast_clip() {
    // The recipe captures nothing, so it can run after this function has returned. The same string
    // serves as cache key and clip name; two sounds under one key would be mixed up.
    return engine::ClipCache::get_deferred("fx.missile_blast", [] {
        using Wave = engine::ClipSynth::Wave;
        auto b = synth().noise(0.9f, 0.9f, {0.002f, 0.1f, 0.35f, 0.5f}, 0.45f, 13);
        synth().mix(b, synth().sweep(140.0f, 45.0f, 0.8f, Wave::sine, 0.6f));
        // Mixing adds the sweep, falling from 140 to 45, on top of the noise, so the sum can go
        // beyond what either layer reaches alone. The limit therefore comes after the mix and
        // before the clip is made.
        engine::ClipSynth::limit(b);
        return synth().make("fx.missile_blast", std::move(b));
    });
}

std::shared_ptr<const engine::AudioClip> enemy_death_clip() {
    return engine::ClipCache::get_deferred("fx.enemy_death", [] {
        return synth().make("fx.enemy_death",
                            synth().sweep(420.0f, 90.0f, 0.4f, engine::ClipSynth::Wave::saw, 0.4f));
    });
}

std::shared_ptr<const engine::AudioClip> aircraft_gun_clip() {
    return engine::ClipCache::get_deferred("fx.aircraft_gun", [] {
        return synth().make("fx.aircraft_gun",
                            synth().noise(0.09f, 0.6f, {0.001f, 0.02f, 0.4f, 0.05f}, 0.7f, 21));
    });
}

// Gives the sound an object of its own and returns that object, not the player. The caller fetches
// the SoundPlayer from it when it needs to wire it up, as arm_jet does.
GameObject& sound_child(Scene& scene, GameObject& parent, const char* name,
                        std::shared_ptr<const engine::AudioClip> clip) {
    GameObject& o = child(scene, parent, name);
    o.add_component<engine::SoundPlayer>(std::move(clip));
    return o;
}

// The look of an enemy killed the plain way: a body on the street, or a wreck.
engine::Template corpse(const EnemyKind& kind) {
    // Hovering kinds have no body to leave on the street, so they end in an explosion whatever
    // their model is.
    if (kind.hoverHeight > 0.0f) return CombatAssembly::explosion();
    // The kind is copied into the recipe, because the recipe is kept by the enemy's
    // CharacterDamage and may run long after the caller's reference is gone.
    return {"Dead" + kind.id, [kind](Scene& s) -> GameObject& {
                GameObject& o = s.create_object("Dead" + kind.id);
                GameObject& body = child(s, o, "Body");
                if (kind.model == "robot") {
                    body.add_component<engine::MeshRenderer>(
                        "robot_wreck", Materials{paint("EnemyWreck", kind.colour)});
                } else {
                    // The box is 0.3 high and its origin is its middle, so lifting it by 0.15 lays
                    // it on the ground instead of half in it.
                    body.transform().set_local_position({0.0f, 0.15f, 0.0f});
                    body.transform().set_local_scale({0.55f, 0.3f, 1.8f});
                    body.add_component<engine::MeshRenderer>(
                        engine::MeshKind::box, paint("DeadEnemy", kind.colour * 0.6f));
                }
                // The scale goes on the root, so it stretches the body's lift and its size
                // together. At scale 2 the box is 0.6 high and lifted by 0.3, and still lies on
                // the ground.
                o.transform().set_local_scale(vec3(kind.scale));
                return o;
            }};
}

// Limbs that lie still inside the standing body and fall apart when it dies.
void ragdoll(Scene& s, GameObject& o, const EnemyKind& kind, CharacterDamage& damage) {
    struct Limb {
        const char* name;
        vec3 at;
        vec3 size;
        float mass;
    };
    // Heights are box middles, chosen so the boxes stack without overlapping: the hips span 0.575
    // to 0.925, the torso 0.925 to 1.475, the head 1.48 to 1.76. Keep this when changing a size,
    // or neighbouring limbs start out inside each other.
    const Limb limbs[] = {{"Hips", {0.0f, 0.75f, 0.0f}, {0.5f, 0.35f, 0.3f}, 12.0f},
                          {"Torso", {0.0f, 1.2f, 0.0f}, {0.55f, 0.55f, 0.3f}, 18.0f},
                          {"Head", {0.0f, 1.62f, 0.0f}, {0.28f, 0.28f, 0.28f}, 4.0f}};
    auto skin = paint("Enemy" + kind.id, kind.colour);
    for (const Limb& l : limbs) {
        GameObject& limb = child(s, o, l.name, l.at);
        // The limbs sit inside the enemy's own collider. Kept out of line tests, they cannot take
        // a hit in place of the enemy itself.
        limb.set_layer(kNoLineTests);
        // The size is applied to a child that only carries the mesh. The limb's own transform
        // stays unscaled, since its collider is given the full size directly.
        GameObject& look = child(s, limb, "Look");
        look.transform().set_local_scale(l.size);
        look.add_component<engine::MeshRenderer>(engine::MeshKind::box, skin);
        auto& body = limb.add_component<engine::RigidBody>();
        body.set_mass(l.mass);
        // Held kinematic, so gravity does not pull the limbs out of the standing body. The list in
        // CharacterDamage is how they are found again at death.
        body.set_kinematic(true);
        limb.add_component<engine::BoxCollider>(l.size);
        damage.bodies.emplace_back(body);
    }
}

engine::Template aircraft_rocket_template() {
    // Unlike the homing missile, this rocket gets neither a rigid body nor a collider, so its
    // flight and its hits are left to AircraftRocket.
    return {"JetRocket", [](Scene& s) -> GameObject& {
                GameObject& o = s.create_object("JetRocket");
                o.add_component<engine::MeshRenderer>("missile", Materials{});
                GameObject& trail = child(s, o, "Trail", {0.0f, 0.0f, -0.6f});
                effect(trail, "smoke", true, 1.0f, true);
                o.add_component<AircraftRocket>().explosion = CombatAssembly::explosion();
                return o;
            }};
}
}  // namespace

// ---- templates -----------------------------------------------------------------------------

engine::Template CombatAssembly::impact_effect() {
    // The effect plays as soon as it wakes, so a user of this template only has to instantiate it
    // at the right place. The explosion below works the same way.
    return {"Impact", [](Scene& s) -> GameObject& {
                GameObject& o = s.create_object("Impact");
                auto& p = effect(o, "impact", false, 0.2f, true);
                p.start_lifetime = 0.6f;
                return o;
            }};
}

engine::Template CombatAssembly::explosion() {
    return {"Explosion", [](Scene& s) -> GameObject& {
                GameObject& o = s.create_object("Explosion");
                auto& p = effect(o, "explosion", false, 1.5f, true);
                p.start_lifetime = 2.0f;
                return o;
            }};
}

engine::Template CombatAssembly::shell() {
    return {"EmptyShell", [](Scene& s) -> GameObject& {
                GameObject& o = s.create_object("EmptyShell");
                o.set_layer(kNoLineTests);
                o.add_component<engine::MeshRenderer>("shell", Materials{});
                auto& body = o.add_component<engine::RigidBody>();
                body.set_mass(kShellMass);
                o.add_component<engine::BoxCollider>(vec3(0.05f, 0.05f, 0.12f));
                o.add_component<ShellRemover_Handler>();
                return o;
            }};
}

// The speed is fixed when the template is made. A later change to the tuning reaches only
// templates made after it.
engine::Template CombatAssembly::missile(float velocity) {
    return {"Missile", [velocity](Scene& s) -> GameObject& {
                GameObject& o = s.create_object("Missile");
                o.set_tag("Rocket");
                o.set_layer(kNoLineTests);
                // First child: the flame, put out on impact.
                GameObject& flame = child(s, o, "Flame", {0.0f, 0.0f, -0.7f});
                effect(flame, "boost_flame", true, 1.0f, true);
                o.add_component<engine::MeshRenderer>("missile", Materials{});
                auto& body = o.add_component<engine::RigidBody>();
                body.set_mass(kMissileMass);
                // The homing component steers the missile. With gravity on it would sink along the
                // way, and with rotation free a glancing contact could turn it off its heading.
                body.set_use_gravity(false);
                body.set_freeze_rotation(true);
                o.add_component<engine::BoxCollider>(vec3(0.35f, 0.35f, 1.2f));
                o.add_component<engine::SoundPlayer>(missile_blast_clip());
                auto& homing = o.add_component<HomingMissile_Launcher>();
                homing.explosion = explosion();
                homing.velocity = velocity;
                return o;
            }};
}

engine::Template CombatAssembly::enemy(const EnemyKind& kind,
                                       std::shared_ptr<const platform::StreetMap> streets) {
    // The kind is copied and the street map is shared, so each enemy made from this recipe uses
    // the same map, and the map lives at least as long as the recipe does.
    return {kind.id, [kind, streets](Scene& s) -> GameObject& {
                GameObject& o = s.create_object(kind.id);
                o.set_tag("Enemy");
                o.transform().set_local_scale(vec3(kind.scale));
                // A hover height above zero is what makes a kind a flyer. It decides the collider,
                // the heights of chest, muzzle and eyes, and through corpse what is left behind.
                const bool flying = kind.hoverHeight > 0.0f;
                // First child: the chest, where the player's guns and missiles aim.
                child(s, o, "Chest", {0.0f, flying ? 0.4f : 1.2f, 0.0f});

                auto& body = o.add_component<engine::RigidBody>();
                // Physics does not push or drop the body; moving it is the controller's work.
                body.set_kinematic(true);
                if (flying) {
                    o.add_component<engine::SphereCollider>(kDroneRadius, vec3(0.0f, 0.4f, 0.0f));
                } else {
                    // A capsule is placed by its middle, so it is raised by half its height, 0.9
                    // for 1.8, to stand on the object's origin.
                    o.add_component<engine::CapsuleCollider>(kEnemyRadius, kEnemyHeight,
                                                             vec3(0.0f, kEnemyHeight / 2.0f, 0.0f));
                }
                auto& animator = o.add_component<engine::AnimationController>();
                // Idle is the one flag given a starting value of true here. The same animator is
                // handed to both the controller and the damage component below.
                animator.add_bool("Idle", true);
                for (const char* flag : {"Walk", "Run", "Attacking"}) animator.add_bool(flag);

                // Clear of the street: a trigger resting on the ground would meet it every step.
                GameObject& area = child(s, o, "RocketArea");
                // The centre is raised by the radius plus 0.1, so the lowest point is at 0.1 for
                // any radius. Change both uses of the radius together.
                auto& sphere = area.add_component<engine::SphereCollider>(
                    kEnemyArea, vec3(0.0f, kEnemyArea + 0.1f, 0.0f));
                sphere.set_trigger(true);
                // The tags come from the handler that reacts to them, so the trigger's filter and
                // the handler's expectations are kept in one place.
                sphere.set_heard_tags(RocketDamage_AreaHandler::kHeardTags);
                area.add_component<RocketDamage_AreaHandler>().isEnemy = true;

                GameObject& muzzle = child(
                    s, o, "Muzzle", flying ? vec3(0.0f, 0.2f, 0.9f) : vec3(0.25f, 1.35f, 0.55f));
                // Neither looping nor started on waking, because the flash belongs to single shots
                // and is played through the gun's reference to it.
                auto& flash = effect(muzzle, "muzzleflash", false, 0.1f, false);
                auto& gun = o.add_component<NPCAttack>();
                gun.damage = kind.damage;
                gun.fireRate = kind.fireRate;
                gun.range = kind.range;
                gun.inaccuracy = kind.inaccuracy;
                gun.muzzle = muzzle;
                gun.muzzleFlash = flash;

                auto& mind = o.add_component<EnemyController>();
                mind.settings.walk_speed = kind.walkSpeed;
                mind.settings.run_speed = kind.runSpeed;
                mind.settings.sight_range = kind.sightRange;
                mind.settings.attack_range = kind.attackRange;
                mind.settings.reaction_time = kind.reactionTime;
                mind.streets = streets;
                mind.animator = animator;
                mind.attack = gun;
                mind.hoverHeight = kind.hoverHeight;
                // The eye height is handed over as a plain number, so the scale has to be
                // multiplied in here: a walker at scale 1.5 gets 1.6 * 1.5 = 2.4. Chest and muzzle
                // are children and get the root's scale through their transforms.
                mind.eyeHeight = (flying ? 0.4f : 1.6f) * kind.scale;
                mind.bodyScale = vec3(kind.scale);

                auto& damage = o.add_component<CharacterDamage>();
                damage.hitPoints = kind.hitPoints;
                damage.animator = animator;
                if (kind.deathSound) damage.dieSound = enemy_death_clip();
                // The two kinds of death exclude each other. A ragdoll kind is seen through its
                // limbs and gets no replacement; any other kind gets one model mesh and a corpse
                // template to put in its place.
                if (kind.ragdoll) {
                    ragdoll(s, o, kind, damage);
                } else {
                    damage.deadReplacement = corpse(kind);
                    GameObject& look = child(s, o, "Model");
                    look.add_component<engine::MeshRenderer>(
                        kind.model, Materials{paint("Enemy" + kind.id, kind.colour)});
                }
                return o;
            }};
}

engine::Template CombatAssembly::enemy_aircraft(const AircraftTuning& tuning,
                                                const LevelCombat& level) {
    // Only the enemy's figures and the arena are copied, so the recipe does not need the tuning or
    // the level record to stay alive.
    const AircraftTuning::Enemy e = tuning.enemy;
    const vec3 center = level.arenaCenter;
    const float radius = level.arenaRadius;
    return {"EnemyAircraft", [e, center, radius](Scene& s) -> GameObject& {
                GameObject& o = s.create_object("EnemyAircraft");
                o.set_tag("Enemy");
                o.add_component<engine::MeshRenderer>("enemy_aircraft", Materials{});
                auto& body = o.add_component<engine::RigidBody>();
                body.set_kinematic(true);
                body.set_use_gravity(false);
                o.add_component<engine::BoxCollider>(vec3(7.0f, 1.6f, 6.0f));
                GameObject& muzzle = child(s, o, "Muzzle", {0.0f, 0.0f, 3.6f});
                auto& tracer = effect(muzzle, "tracer", false, 0.1f, false);
                auto& guns = o.add_component<WeaponController>();
                // The fields run name, kind, damage, interval, range, spread, rocket speed, rocket
                // template. The last two matter to rockets, so they are zero and empty here.
                guns.weapons.push_back({"Guns",
                                        AircraftWeapon::Kind::Bullets,
                                        e.gunDamage,
                                        e.gunInterval,
                                        e.gunRange,
                                        e.gunSpread,
                                        0.0f,
                                        {}});
                guns.muzzle = muzzle;
                guns.tracer = tracer;
                guns.fireSound = o.add_component<engine::SoundPlayer>(aircraft_gun_clip());
                auto& damage = o.add_component<DamageManager>();
                damage.HP = e.hitPoints;
                damage.explosion = explosion();
                o.add_component<EnemyDead>();
                auto& pilot = o.add_component<EnemyAircraft>();
                pilot.settings.arena_center = center;
                pilot.settings.arena_radius = radius;
                pilot.settings.min_altitude = e.minAltitude;
                pilot.settings.max_altitude = e.maxAltitude;
                pilot.settings.cruise_speed = e.cruiseSpeed;
                pilot.settings.attack_speed = e.attackSpeed;
                // Taken from the same range as the guns above, so the pilot's idea of firing
                // distance and the reach of the bullets stay equal.
                pilot.settings.fire_range = e.gunRange;
                pilot.turnRate = e.turnRate;
                pilot.weapons = guns;
                return o;
            }};
}

engine::Template CombatAssembly::jet_rocket() { return aircraft_rocket_template(); }

engine::Template CombatAssembly::traffic_car(
    std::shared_ptr<const platform::SplinePathMover::Curve> route, float speed,
    float start_fraction) {
    return {"TrafficCar",
            [route = std::move(route), speed, start_fraction](Scene& s) -> GameObject& {
                GameObject& o = s.create_object("TrafficCar");
                o.add_component<engine::MeshRenderer>("traffic_car", Materials{});
                auto& body = o.add_component<engine::RigidBody>();
                body.set_kinematic(true);
                // Raised by half its height, 0.75 of 1.5, so the box stands on the road instead of
                // reaching below it.
                o.add_component<engine::BoxCollider>(vec3(2.0f, 1.5f, kCarLength),
                                                     vec3(0.0f, 0.75f, 0.0f));
                auto& mover = o.add_component<platform::SplinePathMover>();
                mover.set_route(route);
                mover.speed = speed;
                // The length comes from the route, so set_route has to run first. On a route 200
                // long a fraction of 0.25 starts the car at 50.
                mover.start_distance = mover.length() * start_fraction;
                mover.move_on_start = true;
                std::vector<engine::Ref<engine::AnimationPlayer>> wheels;
                for (const vec3 at : {vec3(-0.85f, 0.35f, 1.4f), vec3(0.85f, 0.35f, 1.4f),
                                      vec3(-0.85f, 0.35f, -1.4f), vec3(0.85f, 0.35f, -1.4f)}) {
                    GameObject& wheel = child(s, o, "Wheel", at);
                    auto& spin = wheel.add_component<engine::AnimationPlayer>();
                    spin.add_clip("spin", kWheelSpin, true);
                    spin.default_clip = "spin";
                    spin.play_automatically = true;
                    wheels.emplace_back(spin);
                }
                // The nose is at 2.2 and the zone's middle 2.0 ahead of it, at 4.2. Being 4.0
                // deep, the zone reaches from 2.2 to 6.2, beginning right at the bumper. Its
                // height of 1.8 around 1.1 spans 0.2 to 2.0, which keeps it off the road surface.
                GameObject& stop = child(s, o, "StopZone", {0.0f, 1.1f, kCarLength / 2.0f + 2.0f});
                auto& zone = stop.add_component<engine::BoxCollider>(vec3(3.0f, 1.8f, 4.0f));
                zone.set_trigger(true);
                zone.set_heard_tags(TrafficController::kHeardTags);
                // The controller sits on the zone, not on the car, so it is given the mover and
                // the wheels to reach both from there.
                auto& controller = stop.add_component<TrafficController>();
                controller.car = mover;
                controller.wheelAnims = std::move(wheels);
                return o;
            }};
}

engine::Template CombatAssembly::meteor_shower() {
    return {"MeteorShower", [](Scene& s) -> GameObject& {
                GameObject& o = s.create_object("MeteorShower");
                auto& shower = o.add_component<platform::MeteorShower>();
                shower.duration = 8.0f;
                shower.radius = 18.0f;
                return o;
            }};
}

std::shared_ptr<const platform::StreetMap> CombatAssembly::street_map(const City& city) {
    auto map = std::make_shared<platform::StreetMap>();
    map->size = city.size;
    map->block_size = city.block_size;
    map->street_width = city.street_width;
    // The city is copied into the function, so the map does not depend on the caller's plan
    // staying alive. The ground test comes first and short-circuits, so the district is looked up
    // only for points on the ground.
    map->walkable = [city](float x, float z) {
        return city.on_ground(x, z) && city.district_at(x, z).open;
    };
    map->ground = CityNavigation::mesh(city);
    return map;
}

// Works in two passes: each corner is first shifted into the right-hand lane, then each side
// between shifted corners is filled with evenly spaced points. The result is a loop whose last
// point does not repeat the first. No corners give an empty list.
std::vector<vec3> CombatAssembly::lane_route(const TrafficRoute& route) {
    const std::size_t n = route.corners.size();
    // Indices wrap round, so the route closes on itself. The caller asks for the corner before i
    // as i + n - 1, because i - 1 would underflow the unsigned index at zero.
    auto corner = [&](std::size_t i) {
        const glm::vec2 c = route.corners[i % n];
        return vec3(c.x, 0.0f, c.y);
    };
    // Right of travel: facing +z, right is +x.
    auto right_of = [](const vec3& from, const vec3& to) {
        // Travel along +x gives (0, 0, -1), matching the rule above. Neighbouring corners must
        // differ, since a zero-length step has no direction to normalise.
        const vec3 d = glm::normalize(to - from);
        return vec3(d.z, 0.0f, -d.x);
    };
    std::vector<vec3> lane;
    for (std::size_t i = 0; i < n; ++i) {
        const vec3 before = corner(i + n - 1);
        const vec3 here = corner(i);
        const vec3 after = corner(i + 1);
        // At a right-angled corner the two rights are perpendicular, so their sum puts the point
        // on the lane line of both sides. With a lane offset of 3, coming from (0, 0, 0) to (0, 0,
        // 100) and going on to (100, 0, 100), the corner moves by (1, 0, -1) * 3 to (3, 0, 97).
        lane.push_back(here + (right_of(before, here) + right_of(here, after)) * kTrafficLane);
    }
    std::vector<vec3> points;
    for (std::size_t i = 0; i < n; ++i) {
        const vec3 a = lane[i];
        const vec3 b = lane[(i + 1) % n];
        const float length = glm::distance(a, b);
        // Rounding down keeps the gaps at or above the wanted spacing: a side of 50 with a spacing
        // of 8 gets 6 steps of about 8.33. The minimum of one keeps a side shorter than the
        // spacing from losing its starting corner.
        const int steps = std::max(1, static_cast<int>(length / kTrafficSpacing));
        // Stops before k reaches steps, because the end of this side is the first point of the
        // next one and would otherwise appear twice.
        for (int k = 0; k < steps; ++k) {
            points.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps)));
        }
    }
    return points;
}

// ---- the scene -----------------------------------------------------------------------------

void CombatAssembly::build(Scene& scene, const GamePlayGroups& groups, const Content& content) {
    // Coordinator, HUD and the group objects may each be absent. Every part below checks for what
    // it needs, so a scene with some of them missing still gets the rest.
    GamePlayManager* coordinator = nullptr;
    if (GameObject* hub = groups.gpManager.get())
        coordinator = hub->get_component<GamePlayManager>();
    GpUiManager* hud = nullptr;
    if (GameObject* h = groups.gpUiManager.get()) hud = h->get_component<GpUiManager>();

    // A map supplied with the groups is preferred; otherwise one is made from the plan. Either way
    // one map is shared by the enemies of all levels.
    const auto streets = groups.streets ? groups.streets : street_map(content.city);
    if (GameObject* levels = groups.levelHandler.get()) {
        for (const LevelCombat& combat : content.combat.levels) {
            GameObject* level = levels->find(LevelAssembly::level_name(combat.level));
            // A level with nothing to field is passed over, so it gets no empty group.
            if (level != nullptr && combat.fields_anything()) {
                build_level(scene, *level, combat, content, streets);
            }
        }
    }
    if (GameObject* npcs = groups.npcManager.get()) {
        build_target(scene, *npcs, coordinator, content);
        build_traffic(scene, *npcs, content);
    }
    // Checked only now, because enemies, target and traffic can be built without a coordinator.
    // The weapons cannot, since the robot and the jet are reached through it.
    if (coordinator == nullptr) {
        engine::Log::write("CombatAssembly: no coordinator, the player goes unarmed");
        return;
    }
    arm_robot(scene, *coordinator, content);
    arm_jet(scene, *coordinator, content, hud);
}

void CombatAssembly::build_level(Scene& scene, GameObject& level, const LevelCombat& combat,
                                 const Content& content,
                                 const std::shared_ptr<const platform::StreetMap>& streets) {
    // What the level fields hangs under this one group, which itself belongs to the level object.
    GameObject& group = child(scene, level, combat.group.c_str());
    for (const EnemyPlacement& e : combat.enemies) {
        const EnemyKind* kind = content.combat.find_enemy(e.enemy);
        // An enemy name that is not in the content skips that one placement and the rest of the
        // level is still built. The spawner below treats an unknown name the same way.
        if (kind == nullptr) continue;
        scene.instantiate(enemy(*kind, streets), e.position, yaw(e.yaw), &group);
    }
    if (const auto& sp = combat.spawner) {
        if (const EnemyKind* kind = content.combat.find_enemy(sp->enemy)) {
            GameObject& o = child(scene, group, "Spawner");
            o.transform().set_position(sp->position);
            o.add_component<engine::MeshRenderer>("marker", Materials{});
            auto& spawner = o.add_component<Spawner>();
            // The spawner keeps the recipe and runs it later, which is why enemy captures its kind
            // and street map and not references to them.
            spawner.Objectman = enemy(*kind, streets);
            spawner.ObjectmanTag = "Enemy";
            spawner.timeSpawnMax = sp->timeSpawnMax;
            spawner.enemyCount = static_cast<float>(sp->enemyCount);
            spawner.radiun = sp->radiun;
        }
    }
    if (const auto& zone = combat.meteorZone) {
        GameObject& o = child(scene, group, "MeteorZone");
        o.transform().set_position(zone->center);
        auto& box = o.add_component<engine::BoxCollider>(zone->size);
        box.set_trigger(true);
        box.set_heard_tags(spwanMeteor::kHeardTags);
        GameObject& source = child(scene, o, "MeteorSource");
        // The source is a child of the zone, yet its point is given in world space. Setting it
        // after the zone has been placed keeps the zone's centre from being added to it; moving
        // the zone afterwards would carry the source along.
        source.transform().set_position(zone->spawnPoint);
        auto& trigger = o.add_component<spwanMeteor>();
        trigger.meteor = meteor_shower();
        trigger.spawnPoint = source;
    }
    for (const PushedPropRecord& p : combat.props) {
        GameObject& o = child(scene, group, "RunawayCart");
        // Half the height of the 1.0 high collider set below, so a cart recorded at ground level
        // starts out resting on the ground and not sunk into it.
        o.transform().set_position(p.position + vec3(0.0f, 0.5f, 0.0f));
        o.transform().set_rotation(yaw(p.yaw));
        o.add_component<engine::MeshRenderer>("crate", Materials{});
        auto& body = o.add_component<engine::RigidBody>();
        body.set_mass(kPropMass);
        body.set_drag(kPropDrag);
        o.add_component<engine::BoxCollider>(vec3(1.2f, 1.0f, 1.8f));
        o.add_component<RandomForceScript>().rb = body;
    }
    if (!combat.aircraft.empty()) {
        // Made once for the level, because all its aircraft share the same tuning and arena. Only
        // position and heading differ per placement.
        const engine::Template plane = enemy_aircraft(content.combat.aircraft, combat);
        for (const AircraftPlacement& a : combat.aircraft) {
            scene.instantiate(plane, a.position, yaw(a.yaw), &group);
        }
    }
}

void CombatAssembly::build_target(Scene& scene, GameObject& parent,
                                  const GamePlayManager* coordinator, const Content& content) {
    GameObject& o = child(scene, parent, kTargetName);
    o.set_tag(AimTarget::kTag);
    auto& aim = o.add_component<AimTarget>();
    // The player must already be set on the coordinator when build runs; arm_robot reads the same
    // field. Without a coordinator the target is still created, but no shooter is assigned.
    if (coordinator != nullptr) aim.shooter = coordinator->myPlayer;
    aim.aimDistance = content.combat.missileAim.aimDistance;
    aim.lockRange = content.combat.missileAim.lockRange;
    aim.lockCone = content.combat.missileAim.lockCone;
}

void CombatAssembly::build_traffic(Scene& scene, GameObject& parent, const Content& content) {
    GameObject& traffic = child(scene, parent, "Traffic");
    for (const TrafficRoute& route : content.combat.traffic) {
        // One curve per route, shared by all its cars.
        const auto lane = platform::SplinePathMover::make_curve(lane_route(route), true);
        for (int car = 0; car < route.cars; ++car) {
            // Spreads the cars evenly round the loop: four cars get 0, 0.25, 0.5 and 0.75. The
            // fraction stays below 1, which on a closed route would be the first car's place
            // again. With no cars the loop does not run, so there is no division by zero.
            const float fraction = static_cast<float>(car) / static_cast<float>(route.cars);
            // All cars of a route are created at its first point; the start distance in the mover
            // is what sets them apart. The curve must have at least one point here.
            scene.instantiate(traffic_car(lane, route.speed, fraction), lane->points.front(),
                              glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &traffic);
        }
    }
}

// ---- the player's weapons ------------------------------------------------------------------

void CombatAssembly::arm_robot(Scene& scene, GamePlayManager& coordinator, const Content& content) {
    GameObject* robot = coordinator.myPlayer.get();
    if (robot == nullptr) {
        engine::Log::write("CombatAssembly: no robot to arm");
        return;
    }
    GameObject* gun = nullptr;
    // The mount named by the robot's extension wins, and a child called "Gun" is the fallback.
    // With neither, the function returns early and the robot gets no rocket launcher either.
    if (const auto* extension = robot->get_component<HeroControllerExtension>()) {
        gun = extension->miniGun.get();
    }
    if (gun == nullptr) gun = robot->find("Gun");
    if (gun == nullptr) {
        engine::Log::write("CombatAssembly: the robot has no gun mount");
        return;
    }
    // Both barrels use the same two templates, so they are made once outside the loop.
    const engine::Template shells = shell();
    const engine::Template sparks = impact_effect();
    MiniGun_FireScript_Handler* barrels[2] = {nullptr, nullptr};
    GameObject* ejects[2] = {nullptr, nullptr};
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -kBarrelGap : kBarrelGap;
        GameObject& barrel =
            child(scene, *gun, side == 0 ? kLeftBarrel : kRightBarrel, {x, 0.0f, 0.0f});
        // First child: the far end of the line test.
        child(scene, barrel, "RangeEnd", {0.0f, 0.0f, content.tuning.minigun.range});
        GameObject& start = child(scene, barrel, "StartPosition", {0.0f, 0.0f, kBarrelTip});
        GameObject& aim = child(scene, barrel, "Aim");
        GameObject& front = child(scene, aim, "FrontSideRotator", {0.0f, 0.0f, 0.35f});
        GameObject& front_model = child(scene, front, "FrontModel");
        front_model.transform().set_local_scale({0.09f, 0.09f, 0.25f});
        front_model.add_component<engine::MeshRenderer>(
            engine::MeshKind::cylinder, paint("GunMetal", glm::vec4(0.2f, 0.2f, 0.22f, 1.0f)));
        // Relative to the barrel, which is itself off centre: 0.14 * 1.8 is 0.252 further out, or
        // 0.392 from the gun's middle. The sign of x carries the ejector to the outer side of each
        // barrel.
        GameObject& eject = child(scene, barrel, "ShellEject", {x * 1.8f, 0.05f, 0.1f});
        // Turns the ejector's +z outwards, to -x on the left barrel and +x on the right.
        eject.transform().set_local_rotation(yaw(side == 0 ? -90.0f : 90.0f));
        GameObject& tracer = child(scene, barrel, "Tracer", {0.0f, 0.0f, kBarrelTip + 0.05f});
        // The system runs from the start but emits nothing. Showing tracers is then a matter of
        // switching emission on, with no need to start the effect.
        effect(tracer, "tracer", true, 1.0f, true).emission_enabled = false;

        // Opening and closing are two clips on one player. The coordinator receives the left
        // barrel's player as Gun and the right one's as Gun1.
        auto& clips = barrel.add_component<engine::AnimationPlayer>();
        clips.add_clip("gun_open", kGunClipSeconds);
        clips.add_clip("gun_close", kGunClipSeconds);
        (side == 0 ? coordinator.Gun : coordinator.Gun1) = clips;

        auto& handler = barrel.add_component<MiniGun_FireScript_Handler>();
        handler.startPosition = start;
        handler.ParentTransform = aim;
        handler.miniGun_FrontSideRotator = front;
        handler.bulletTracer = tracer;
        handler.emptyshells = shells;
        handler.fireParticle = sparks;
        handler.gunOne = side == 0;
        barrels[side] = &handler;
        ejects[side] = &eject;
    }
    // Done after the loop because each handler needs the ejectors of both barrels, and the right
    // one does not exist yet while the left barrel is being built.
    for (MiniGun_FireScript_Handler* h : barrels) {
        h->emptyShellSpawn_location = ejects[0];
        h->emptyShellSpawn_locationForGun2 = ejects[1];
    }
    coordinator.miniGunFireHandler = *barrels[0];
    coordinator.miniGunFireHandler2 = *barrels[1];

    // Hung on the robot and not on the gun, so it does not move with the mount. The spawn point
    // ends up at (-0.5, 1.8, 2.2) in the robot's space.
    GameObject& launcher = child(scene, *robot, kLauncher, {-0.5f, 1.6f, 0.0f});
    GameObject& spawn = child(scene, launcher, "RocketSpawn", {0.0f, 0.2f, kRocketSpawnAhead});
    auto& rockets = launcher.add_component<LauncherMechanics_Handler>();
    rockets.rocketSpawn_Point = spawn;
    rockets.rocket = missile(content.tuning.rocket.velocity);
    coordinator.rocketLauncherHandler = rockets;
}

void CombatAssembly::arm_jet(Scene& scene, GamePlayManager& coordinator, const Content& content,
                             GpUiManager* hud) {
    GameObject* jet = coordinator.jet.get();
    if (jet == nullptr) {
        engine::Log::write("CombatAssembly: no jet to arm");
        return;
    }
    const AircraftTuning::Jet& t = content.combat.aircraft.jet;
    GameObject* muzzle = jet->find("GunMuzzle");
    // A jet that already has a muzzle keeps it and its position; this one is made only when none
    // is found.
    if (muzzle == nullptr) muzzle = &child(scene, *jet, "GunMuzzle", {0.0f, 0.5f, 2.4f});
    GameObject& tracer_at = child(scene, *muzzle, "Tracer");
    auto& tracer = effect(tracer_at, "tracer", false, 0.1f, false);

    auto& weapons = jet->add_component<WeaponController>();
    weapons.weapons.push_back({"Guns",
                               AircraftWeapon::Kind::Bullets,
                               t.gunDamage,
                               t.gunInterval,
                               t.gunRange,
                               t.gunSpread,
                               0.0f,
                               {}});
    // Rockets follow the guns in the list, so they have index 1. Range and spread are zero here,
    // while speed and template, left empty for the guns, are filled in.
    weapons.weapons.push_back({"Rockets", AircraftWeapon::Kind::Rockets, t.rocketDamage,
                               t.rocketInterval, 0.0f, 0.0f, t.rocketSpeed, jet_rocket()});
    weapons.muzzle = *muzzle;
    weapons.tracer = tracer;
    weapons.fireSound = sound_child(scene, *jet, "GunSound", aircraft_gun_clip())
                            .get_component<engine::SoundPlayer>();
    // The lookup is for the common collider type, so a jet that already carries a shape keeps it
    // and does not get a second one laid over it.
    if (jet->get_component<engine::Collider>() == nullptr) {
        jet->add_component<engine::BoxCollider>(vec3(6.0f, 1.6f, 5.0f));
    }
    auto& damage = jet->add_component<DamageManager>();
    damage.HP = t.hitPoints;
    damage.explosion = explosion();
    // The jet stays in the scene after its death, so the coordinator's reference to it and the
    // PlayerDead component added below remain usable.
    damage.removeOnDead = false;
    auto& dead = jet->add_component<PlayerDead>();
    dead.gpUiManager = hud;
    // Uses the weapon component filled above, so the player's controls and the weapon list work on
    // the same object.
    jet->add_component<PlayerAircraftController>().weapons = weapons;
}

}  // namespace velmaro
