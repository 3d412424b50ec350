/*
 * Holds the level being built and makes its rescue: the pick-up spot, the lying person, the
 * destination and the carried person. One site serves all levels in turn, so begin must run before
 * anything else for each level; only the shared gang model outlives it. The person changes hands
 * through SwitchPersons on the common switcher. For the robot that call comes from the pick-up
 * clip's event set in MissionAssembly, for a vehicle from the spot's own reached list.
 */
#include "scenes/MissionSite.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/MeshRenderer.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "gameplay/HeroCtrl.hpp"
#include "level/GpUiManager.hpp"
#include "level/HudGroups.hpp"
#include "missions/FinalSpotHandler.hpp"
#include "missions/PassengerSeat.hpp"
#include "missions/PersonSwitchingHandler.hpp"
#include "missions/PickUpHandler.hpp"
#include "scenes/MissionKit.hpp"

namespace velmaro {

using engine::GameObject;
using glm::vec3;
using Kit = MissionKit;
using Materials = MissionKit::Materials;

MissionSite::MissionSite(engine::Scene& s, const Content& c, GamePlayManager& g,
                         PersonSwitchingHandler& p,
                         std::shared_ptr<const platform::StreetMap> street_map)
    : scene(s), content(c), coordinator(&g), switcher(p), streets(std::move(street_map)) {}

// The record, mission and group are kept as plain pointers, so they must stay alive while the
// level is built. The results of the previous level are cleared here, but gangCarried_ is kept on
// purpose for the next gang level.
void MissionSite::begin(const LevelRecord& r, const LevelMission& m, GameObject& group) {
    record = &r;
    mission = &m;
    level = &group;
    pickUpSpot = {};
    destination = {};
    lyingPersons.clear();
    spotRevealed = opening_reveals_spot(m.opening);
}

// True makes build_rescue create the pick-up spot and the lying person inactive, leaving it to the
// opening to show them. A new opening falls under default, so its rescue is visible from the start
// unless it is listed here.
bool MissionSite::opening_reveals_spot(Opening o) {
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

float MissionSite::spot_radius() const {
    return vehicle() ? Kit::kVehicleSpotRadius : Kit::kSpotRadius;
}

GameObject& MissionSite::opening_object(const char* name) {
    return Kit::object(scene, *level, name, record->startPosition.position);
}

// Gives null when the level has no combat entry or its group is not in the level, so callers have
// to check.
GameObject* MissionSite::combat_group() const {
    for (const LevelCombat& c : content.combat.levels) {
        if (c.level == record->index) return level->find(c.group);
    }
    return nullptr;
}

// The limit itself does not count: a marker exactly one pad radius away is treated as outside the
// hospital.
bool MissionSite::at_hospital(const Marker& m) const {
    const HospitalPad& pad = content.city.hospital_pad;
    return glm::distance(m.position, pad.position) < pad.radius;
}

// Both positions are read without a check, so this may be called only when rescue() holds, as
// MissionAssembly does. The destination starts inactive in every case.
void MissionSite::build_rescue() {
    const Marker& pick = *record->pickingPosition;
    const Marker& goal = *record->destination;
    // A goal on the pad takes the pad's size; elsewhere the size depends on whether the level is
    // played with a vehicle.
    const float radius = at_hospital(goal) ? content.city.hospital_pad.radius : spot_radius();
    GameObject& dest =
        Kit::spot(scene, *level, "Destination", goal.position, radius, "destination", false);
    auto& arrival = dest.add_component<FinalSpotHandler>();
    // The robot completes a rescue only with the person in its hands; the vehicles take the
    // person aboard at the spot itself.
    if (!vehicle()) arrival.rescuer = robot();
    destination = dest;
    // Away from the hospital an ambulance waits to the side of the marker, its centre 3 metres
    // beyond the trigger's edge: radius 4 and yaw 0 put it 7 metres along +X.
    if (!at_hospital(goal)) {
        Kit::prop(
            scene, *level, "WaitingAmbulance", "ambulance",
            {goal.position + Kit::yaw_of(goal.yaw) * vec3(radius + 3.0f, 0.0f, 0.0f), goal.yaw});
    }

    GameObject& pick_spot = pick_up_spot("PickUpSpot", pick, !spotRevealed);
    pickUpSpot = pick_spot;
    const bool gang = mission->opening == Opening::gangShooting;
    // The person lies 1.5 metres ahead of the spot's centre, well inside its trigger, and shares
    // the spot's active state so that the two appear together.
    GameObject& lying =
        Kit::person(scene, *level, "LyingPerson", {Kit::ahead(pick, Kit::kPersonAhead), pick.yaw},
                    Kit::kLyingClip, !spotRevealed);
    lyingPersons.emplace_back(lying);
    // In a gang level the pick-up spot is not linked to the destination here, though the
    // destination is still built and kept in the site.
    if (!gang) pick_spot.get_component<PickUpHandler>()->finalSpot = dest;
    // Has to follow the lines above, because it reads the first entry of lyingPersons.
    wire_person_switch();
}

// Without a player object the reference is empty, and build_rescue passes it on as it is.
engine::Ref<HeroCtrl> MissionSite::robot() const {
    GameObject* player = coordinator->myPlayer.get();
    return player != nullptr ? engine::Ref<HeroCtrl>(player->get_component<HeroCtrl>())
                             : engine::Ref<HeroCtrl>();
}

GameObject& MissionSite::pick_up_spot(const std::string& name, const Marker& at, bool active) {
    const float radius = spot_radius();
    GameObject& s = Kit::spot(scene, *level, name, at.position, radius, "pickup_spot", active);
    auto& handler = s.add_component<PickUpHandler>();
    // Relies on MissionKit::spot creating the map point as its first child.
    handler.mapPoint = *s.child(0);
    // The robot picks the person up with its control, shown only once it is here; the
    // vehicles take the person aboard as they arrive: there is no pick-up clip.
    if (!vehicle()) {
        GpUiManager* hud = coordinator->gpUiManager.get();
        // Without a HUD or a rescue control the spot is still built, but reaching it shows no
        // control.
        if (hud != nullptr && !hud->rescueControls.empty()) {
            handler.reached.push_back(
                {"GpUiManager.rescueControls", "true",
                 [control = hud->rescueControls[0]] { hud::set_active(control, true); }});
        }
    } else {
        handler.reached.push_back(
            {"PersonSwitchingHandler.SwitchPersons", "",
             engine::weak_call(switcher, [](PersonSwitchingHandler& p) { p.SwitchPersons(); })});
    }
    return s;
}

// The carried person: in the robot's hands, or on a seat of whichever vehicle is out.
void MissionSite::wire_person_switch() {
    const PersonSwitchingHandler::Row* row = PersonSwitchingHandler::row_of(record->index);
    if (row == nullptr) return;
    // The row holds pointers to members of the switcher, so each level fills its own fields in the
    // one shared object.
    switcher.*(row->lying[0]) = lyingPersons[0];
    // The gang levels share one carried model, so the drop marker's hand-over (which hides
    // the first of them) hides it whichever of the three is played.
    const bool gang = mission->opening == Opening::gangShooting;
    // The first gang level creates the model and later ones only point their field at it.
    if (gang && gangCarried_.alive()) {
        switcher.*(row->inHand) = gangCarried_;
        return;
    }
    // Outside the gang levels the name carries the level index, for example PersonInHand3 for
    // level 3.
    GameObject& carried =
        carried_person(gang ? "PersonInHandGang" : "PersonInHand" + std::to_string(record->index));
    switcher.*(row->inHand) = carried;
    if (gang) {
        gangCarried_ = carried;
        switcher.level14PersonInHand = carried;
    }
}

GameObject& MissionSite::carried_person(const std::string& name) {
    // A seated person has no parent in the scene, since either the ground car or the jet may be
    // carrying; PassengerSeat gets both and the offset of the seat.
    if (vehicle()) {
        GameObject& seat = scene.create_object(name);
        seat.set_active(false);
        seat.add_component<engine::MeshRenderer>("person", Materials{});
        Kit::looping_clip(seat, Kit::kIdleClip);
        auto& passenger = seat.add_component<PassengerSeat>();
        passenger.vehicles = {coordinator->groundCar, coordinator->jet};
        passenger.seatOffset = {0.45f, 0.35f, -0.2f};
        return seat;
    }
    GameObject* robot = coordinator->myPlayer.get();
    GameObject* hands = robot != nullptr ? robot->find("CarryPoint") : nullptr;
    // If the robot or its CarryPoint is not found, the person is created without a parent, so the
    // switcher still gets an object to refer to.
    GameObject& held =
        hands != nullptr ? scene.create_object(name, hands) : scene.create_object(name);
    held.set_active(false);
    // A quarter turn about Z tips the upright model onto its side, so its up axis points along -X
    // of the hands and it lies across them.
    held.transform().set_local_rotation(glm::angleAxis(glm::radians(90.0f), vec3(0, 0, 1)));
    held.add_component<engine::MeshRenderer>("person", Materials{});
    Kit::looping_clip(held, Kit::kCarriedClip);
    return held;
}

}  // namespace velmaro
