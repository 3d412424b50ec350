/*
 * Creates the tutorial's objects under the level and hands them to TutorialHandler, which holds
 * references to all the parts it works with. build sets up the starter, the instruction canvas
 * with its hints and fly button, the fade and two walk points that report back to the handler.
 * transform_hint is separate and places a trigger zone linked to the ground car and the convert
 * button. Both draw their positions and texts from the level's record and mission.
 */
#include "scenes/TutorialAssembly.hpp"

#include <string>

#include "engine/animation/AnimationController.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "gameplay/GamePlayManager.hpp"
#include "level/GpUiManager.hpp"
#include "missions/TutorialHandler.hpp"
#include "missions/TutorialStarter.hpp"
#include "missions/TutorialWalkPoint.hpp"
#include "missions/Tutorial_Show_Enabler.hpp"
#include "scenes/MissionKit.hpp"
#include "scenes/UiKit.hpp"

namespace velmaro {

using engine::GameObject;
using glm::vec3;
using K = UiKit;
using Kit = MissionKit;

// Stores a reference to the site and copies of its pointers, so the site and the objects behind it
// must outlive this assembly.
TutorialAssembly::TutorialAssembly(MissionSite& s)
    : site(s),
      scene(s.scene),
      coordinator(s.coordinator),
      record(s.record),
      mission(s.mission),
      level(s.level) {}

// Needs a mission with a fade, at least one text and the places walkPoint and finalPoint, as well
// as a record, a level and a coordinator.
void TutorialAssembly::build() {
    GameObject& starter = site.opening_object("TutorialStarter");
    GameObject& o = Kit::object(scene, *level, "Tutorial", record->startPosition.position, false);
    starter.add_component<TutorialStarter>().tutorial = o;
    auto& t = o.add_component<TutorialHandler>();
    t.tutorialTexts = mission->texts;
    t.fadeAmount = mission->fade->amount;
    t.fadeDelay = mission->fade->delay;
    t.myPlayer = coordinator->myPlayer;
    // A level without a StartPosition object leaves the handler's field unset.
    if (engine::GameObject* start = level->find("StartPosition")) t.StartPosition = *start;

    GameObject& canvas = Kit::object(scene, o, "TutorialCanvas", vec3(0.0f));
    canvas.add_component<engine::Canvas>().sort_order =
        Kit::kFadeCanvasOrder - 5;  // under the fades
    // Under the status bars and clear of the minimap, the look pad beneath it.
    GameObject& heading = K::child(scene, canvas, "TutorialHeading", false);
    // Below the status bars, which it would cover at the top, and clear of the look pad.
    K::panel(scene, heading, "Back", K::kTop, {0, 146}, {560, 86}, K::kPanel);
    // The panel spans 146 to 232 from the top and this label 154 to 224, leaving 8 units above and
    // below. It opens with the first text.
    t.tutorialTextField = K::label(scene, heading, "TutorialText", mission->texts[0], K::kTop,
                                   {0, 154}, {530, 70}, 22, true);
    t.tutorialHeading = heading;
    GameObject& look = K::child(scene, canvas, "TouchPadHint", false);
    // Left of the buttons on the right (the pick-up's column included) and under the
    // heading on every screen's shape: a drag starting on a button would press it instead.
    K::panel(scene, look, "Area", K::kRight, {-310, 30}, {400, 200}, {1.0f, 1.0f, 1.0f, 0.12f});
    // Offsets on the right count from the right edge. On a 1280 wide canvas the area covers x 570
    // to 970, this label 590 to 950 and the swipe label 650 to 890, so all three share the centre
    // 770 and have to move together.
    K::label(scene, look, "Text", "DRAG HERE TO LOOK AROUND", K::kRight, {-330, 0}, {360, 40}, 20,
             true);
    GameObject& swipe = K::child(scene, canvas, "SwipeHint", false);
    K::label(scene, swipe, "Text", "<  SWIPE  >", K::kRight, {-390, 60}, {240, 40}, 24, true);
    t.touchDetails = {look, swipe};
    auto& fly = K::button(scene, canvas, "TutorialFlyButton", "FLY", K::kBottomRight, {-40, -40},
                          {120, 120}, K::kConfirm, false);
    GpUiManager* hud = coordinator->gpUiManager.get();
    // The HUD is optional: without it the button still gets the tutorial's own binding below.
    if (hud != nullptr) {
        fly.add_binding("GpUiManager.flyButtonPressed", "",
                        engine::weak_call(*hud, [](GpUiManager& h) { h.flyButtonPressed(); }));
    }
    fly.add_binding("TutorialHandler.FlyButtonClicked", "",
                    engine::weak_call(t, [](TutorialHandler& h) { h.FlyButtonClicked(); }));
    t.FlyButton = fly.game_object();
    GameObject& pointer = K::child(scene, canvas, "PointerToFly", false);
    // Ends at x 1104 on the reference canvas, 16 units short of the fly button, whose left edge is
    // at 1120.
    K::label(scene, pointer, "Arrow", "FLY  >>", K::kBottomRight, {-176, -80}, {150, 44}, 26, true);
    t.pointerToFly = pointer;
    GameObject& stick = K::child(scene, canvas, "JoyStick", false);
    K::panel(scene, stick, "Pad", K::kBottomLeft, {40, -40}, {180, 180}, {1.0f, 1.0f, 1.0f, 0.18f});
    K::label(scene, stick, "Text", "MOVE", K::kBottomLeft, {40, -110}, {180, 40}, 22, true);
    t.joyStickButton = stick;
    t.blackImage = Kit::fade_image(scene, *level, "TutorialFade");

    const Marker walk{mission->place("walkPoint")};
    GameObject& first = walk_point(o, "WalkPoint", walk.position, false, t);
    t.playerPoint = first;
    // This point hangs on the level rather than on the tutorial object, so it does not depend on
    // that object's state. It is switched off here and left to the handler.
    GameObject& last =
        walk_point(*level, "FinalPoint", mission->place("finalPoint").position, true, t);
    last.set_active(false);
    t.secondPosition = last;
    // Relies on Kit::spot giving the spot a child at index 0.
    t.mapData = *last.child(0);
}

// Both points use two thirds of the kit's usual spot radius; isLevelComplete is what marks the
// last one.
GameObject& TutorialAssembly::walk_point(GameObject& parent, const char* name, vec3 at,
                                         bool final_point, TutorialHandler& handler) {
    GameObject& p = Kit::spot(scene, parent, name, at, Kit::kSpotRadius / 1.5f, "marker", true);
    auto& point = p.add_component<TutorialWalkPoint>();
    point.tutorialHandler = handler;
    point.isLevelComplete = final_point;
    return p;
}

// Needs a mission with a zone, whose centre and size shape the box. As a trigger it detects the
// car without being a solid obstacle, and its layer keeps raycasts from hitting it.
void TutorialAssembly::transform_hint() {
    const BoxZone& zone = *mission->zone;
    GameObject& o = Kit::object(scene, *level, "TransformHint", zone.center);
    o.set_layer(engine::PhysicsWorld::kIgnoreRaycastLayer);
    o.add_component<engine::BoxCollider>(zone.size).set_trigger(true);
    auto& hint = o.add_component<Tutorial_Show_Enabler>();
    hint.car = coordinator->groundCar;
    if (GameObject* button = coordinator->flyingcarActiveButton.get()) {
        // Added only when missing, so a controller already on the button keeps its state and no
        // second one appears. The new one starts disabled.
        if (button->get_component<engine::AnimationController>() == nullptr) {
            button->add_component<engine::AnimationController>().set_enabled(false);
        }
        hint.transformButton = *button;
    }
}

}  // namespace velmaro
