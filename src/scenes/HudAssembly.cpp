/*
 * Builds the HUD of the main scene: glow, touch controls, status bars, dialogs and loading
 * overlays, with their buttons bound to the managers. A Builder carries the shared references; its
 * methods create the parts and store references to many of them in GpUiManager, where later parts
 * pick them up again. The order of the calls in build therefore carries data as well as drawing
 * order. The level record is looked up once per build, so whatever depends on the level keeps that
 * choice until the scene is built again.
 */
#include "scenes/HudAssembly.hpp"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/Binding.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "gameplay/SoundManager.hpp"
#include "level/GpUiManager.hpp"
#include "level/LevelEndHandler.hpp"
#include "level/ObjectiveDialogueHandler.hpp"
#include "level/PauseHandler.hpp"
#include "level/ShowReasonOnOpen.hpp"
#include "level/TutorialOverlay.hpp"
#include "scenes/RobotPlayValues.hpp"
#include "scenes/ScreenMarker.hpp"
#include "scenes/UiKit.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

namespace {

using engine::GameObject;
using glm::vec2;
using glm::vec4;
using K = UiKit;
constexpr vec2 kTopLeft = K::kTopLeft, kTopRight = K::kTopRight, kRight = K::kRight,
               kBottomRight = K::kBottomRight, kBottom = K::kBottom, kCenter = K::kCenter;
constexpr vec4 kPanel = K::kPanel, kShade = K::kShade, kConfirm = K::kConfirm,
               kNeutral = K::kNeutral, kGold = K::kGold, kBarBack = K::kTrack;

// A bar: a dark track and, on a child, the filled image the HUD drives.
engine::Image& bar(engine::Scene& scene, GameObject& parent, const char* name, vec2 offset,
                   vec2 size, vec4 colour, float fill) {
    // Track and fill are siblings with the same offset and size. The track is created first so
    // that the fill is drawn over it, and the part the fill leaves uncovered reads as the empty
    // end of the bar.
    K::panel(scene, parent, std::string(name) + "Track", kTopLeft, offset, size, kBarBack);
    auto& image = K::panel(scene, parent, name, kTopLeft, offset, size, colour);
    image.filled = true;
    image.set_fill_amount(fill);
    return image;
}


constexpr vec4 kControl{0.16f, 0.42f, 0.78f, 0.85f};
constexpr vec2 kStickOffset{40.0f, -40.0f}, kStickSize{180.0f, 180.0f}, kKnobSize{76.0f, 76.0f};
constexpr vec4 kAction{0.82f, 0.28f, 0.18f, 0.9f};
constexpr vec4 kStamp{0.85f, 0.12f, 0.1f, 1.0f};

// Level-end panels sit left of centre: the large banner takes the right of the screen.
constexpr vec2 kLevelEndOffset{-170.0f, 0.0f};

void click_sound() {
    // Without a registered sound manager the click is silent and the button's action still goes
    // ahead.
    if (SoundManager* s = SoundManager::instance.get()) s->PlayButtonClickSound();
}

// Returns null for an index outside the loaded levels: with 10 records, 0 to 9 are found and -1 or
// 10 are not. The callers take null as a level without features: no timer, no kill counter, no
// weapon or rescue controls, and the plain title "MISSION". The pointer leads into content.levels,
// so it is good only while that container is left unchanged.
const LevelRecord* current_level(const Content& content) {
    const int level = GameConstants::currentLevel;
    if (level < 0 || static_cast<std::size_t>(level) >= content.levels.size()) return nullptr;
    return &content.levels[static_cast<std::size_t>(level)];
}

// Lives only for the length of HudAssembly::build and owns nothing. The button callbacks outlast
// it, so they capture nothing from it: weak_call is given the manager or handler, and the lambda
// receives that object as its argument. Keep to this when adding a button, since a captured this
// would dangle after the build.
struct Builder {
    engine::Scene& scene;
    const GamePlayGroups& groups;
    const Content& content;
    GameObject& root;
    GpUiManager& hud;

    void glow() {
        GameObject& o = K::child(scene, root, "GlowImage", false);
        auto& image = o.add_component<engine::Image>(vec4{0.9f, 0.05f, 0.05f, 0.28f});
        image.stretch_to_screen();
        // The glow covers the whole screen, so it must let presses through to the controls beneath
        // or beside it.
        image.raycast_target = false;
        hud.GlowImage = o;
    }

    void status_bars(const LevelRecord* level) {
        GameObject& bars = K::child(scene, root, "StatusBars", false);
        K::panel(scene, bars, "Back", kTopLeft, {16, 16}, {392, 118}, kShade);
        const Tuning& tuning = content.tuning;
        // Contract levels have no timer, so they show no timer bar.
        const bool timed =
            level && level->timer_seconds && !GameConstants::is_contract_level(level->index);
        // The row is created even for a level without a timer, only inactive. That way
        // hud.timerFiller refers to a real image on every level, and level_end can pass it on
        // without asking whether the level is timed.
        GameObject& timer_row = K::child(scene, bars, "TimerRow", timed);
        K::label(scene, timer_row, "Label", "TIME", kTopLeft, {28, 22}, {90, 26}, 18, true);
        // The three rows are 36 units apart, at 22, 58 and 94. A bar starts 4 units below its
        // label because (26 - 18) / 2 = 4 centres the 18 unit bar on the 26 unit label.
        hud.timerFiller = bar(scene, timer_row, "TimerFiller", {118, 26}, {276, 18}, kGold,
                              tuning.level_timer.start_fill);
        if (timed)
            hud.timeDecreaseAmount = tuning.level_timer.timeDecreaseAmount(*level->timer_seconds);

        K::label(scene, bars, "HealthLabel", "HEALTH", kTopLeft, {28, 58}, {90, 26}, 18, true);
        hud.healthBarFiller = bar(scene, bars, "HealthFiller", {118, 62}, {276, 18},
                                  {0.25f, 0.85f, 0.3f, 1.0f}, 1.0f);

        K::label(scene, bars, "EnergyLabel", "ENERGY", kTopLeft, {28, 94}, {90, 26}, 18, true);
        hud.staminaFiller = bar(scene, bars, "StaminaFiller", {118, 98}, {276, 18},
                                {0.3f, 0.75f, 1.0f, 1.0f}, tuning.stamina.start_fill);
        // The drain rate belongs to the robot that is current during the build, while the refill
        // rate below is the same for all robots. A later change of currentRobot does not reach the
        // HUD until the scene is built again.
        hud.staminaDecreaseAmount =
            RobotPlayValues::of(content, GameConstants::currentRobot).staminaDecreaseAmount;
        hud.staminaIncreaseAmount = tuning.stamina.staminaIncreaseAmount;
        hud.commonControls.emplace_back(bars);
    }

    // Only a level that sets a kill target shows the counter: the story's shooting and dual
    // levels, and the arena's waves. A rescue or a gang contract would read "0/0" all along.
    static bool keeps_kill_count(const LevelRecord* level) {
        // The arena test comes before the contract test, so an arena level counts kills whatever
        // its index. For the others a rescue flag wins over the shooting and dual flags: a dual
        // level that is also marked as rescue gets no counter, while a dual level without that
        // mark does.
        if (level == nullptr) return false;
        if (level->arena) return true;
        return !GameConstants::is_contract_level(level->index) && !level->isRescueLevel &&
               (level->isShootingLevel || level->isDualLevel);
    }

    void enemy_counter(const LevelRecord* level) {
        // Leaving here means that hud.criminalCount is not assigned and commonControls gets no
        // entry for the counter, so both must be treated as optional by whoever uses them.
        if (!keeps_kill_count(level)) return;
        // Top right beside the pause button: the top middle is where the jet's gunsight and
        // the mission's arrow show.
        GameObject& counter = K::child(scene, root, "EnemyCounter", false);
        K::panel(scene, counter, "Back", kTopRight, {-104, 16}, {200, 70}, kShade);
        K::label(scene, counter, "Label", "TARGETS", kTopRight, {-104, 20}, {200, 22}, 16, true);
        const int target = level ? level->criminalCount : 0;
        // The text starts at zero kills, for example "0/8" for a criminalCount of 8. The label is
        // kept in the HUD so that the number can be replaced during play.
        hud.criminalCount = K::label(scene, counter, "CriminalCount", "0/" + std::to_string(target),
                                     kTopRight, {-104, 42}, {200, 38}, 30, true);
        hud.commonControls.emplace_back(counter);
    }

    void pause_button() {
        auto& b = K::button(scene, root, "PauseButton", "II", kTopRight, {-16, 16}, {72, 72}, kNeutral,
                         false);
        b.add_binding("GpUiManager.ShowPauseDialogue", "",
                      engine::weak_call(hud, [](GpUiManager& h) { h.ShowPauseDialogue(); }));
        // The button starts inactive and joins commonControls, the same list that holds the status
        // bars and the counter, so these can be switched together.
        hud.commonControls.emplace_back(b.game_object());
        hud.pauseButton = b;
    }

    // The movement stick of a touch screen, bottom left: a base and the knob the finger moves.
    // The front end shows it while touch is in use; the name tells it which axes it drives.
    void move_stick(GameObject& parent, const char* name) {
        auto& base = K::panel(scene, parent, name, K::kBottomLeft, kStickOffset, kStickSize,
                              {1.0f, 1.0f, 1.0f, 0.16f});
        base.raycast_target = true;  // the finger takes hold of it
        GameObject& stick = base.game_object();
        stick.set_tag("TouchStick");
        stick.set_active(false);
        // Centres the knob in the base: (180 - 76) * 0.5 = 52 units remain on each side, which
        // turns the offset (40, -40) into (92, -92). The y factor is negative because offsets from
        // the bottom edge go upwards with negative values. The base's own offset is added in as
        // well, since the knob is placed from the same screen corner and not from its parent.
        auto& knob = K::panel(scene, stick, "Knob", K::kBottomLeft,
                              kStickOffset + (kStickSize - kKnobSize) * vec2{0.5f, -0.5f},
                              kKnobSize, {1.0f, 1.0f, 1.0f, 0.45f});
        knob.game_object().set_tag("TouchStick");
        // A finger that lands on the knob has to reach the base below it, which is the object that
        // takes the touch.
        knob.raycast_target = false;
    }

    void robot_controls(const LevelRecord* level) {
        // The group must have been created before the HUD is built, as the reference is used
        // without a check. The same goes for jetControls, convertToJetButton and gpUiManager.
        GameObject& robot = *groups.robotControls.get();
        hud.robotCanvas = robot;
        move_stick(robot, "MoveJoystick");
        auto& fly = K::button(scene, robot, "FlyButton", "FLY", kBottomRight, {-40, -40}, {120, 120},
                           kControl);
        fly.add_binding("GpUiManager.flyButtonPressed", "",
                        engine::weak_call(hud, [](GpUiManager& h) { h.flyButtonPressed(); }));

        // The weapon group exists on every level and only its active state depends on the flags,
        // so the button references stored below are set either way. A dual level turns on both
        // this group and the rescue group further down; a level that is only a rescue turns on the
        // latter alone.
        const bool shooting = level && (level->isShootingLevel || level->isDualLevel);
        GameObject& weapons = K::child(scene, robot, "ShootingControls", shooting);
        hud.shootingControls.emplace_back(weapons);
        auto& fire = K::button(scene, weapons, "FireButton", "FIRE", kBottomRight, {-184, -40},
                            {124, 124}, kAction);
        // Firing follows the finger: the press reports true and the release reports false. Both
        // bindings are needed, because without the second the manager would never hear from this
        // button that the finger was lifted. The rocket and weapon buttons use a plain binding
        // instead, one call for a click.
        fire.add_press_binding(
            "GpUiManager.fireButtonPressed", "true",
            engine::weak_call(hud, [](GpUiManager& h) { h.fireButtonPressed(true); }));
        fire.add_release_binding(
            "GpUiManager.fireButtonPressed", "false",
            engine::weak_call(hud, [](GpUiManager& h) { h.fireButtonPressed(false); }));
        auto& rocket = K::button(scene, weapons, "RocketButton", "ROCKET", kBottomRight, {-52, -182},
                              {96, 96}, kAction);
        rocket.add_binding(
            "GpUiManager.rocketFireButtonPressed", "",
            engine::weak_call(hud, [](GpUiManager& h) { h.rocketFireButtonPressed(); }));
        // The recharge overlay must stay the button's first child.
        GameObject& overlay = K::child(scene, rocket.game_object(), "RechargeOverlay", false);
        // The overlay repeats the button's anchor, offset and size so that it covers it exactly;
        // change them together. It starts with a fill of zero, which hides nothing, and takes no
        // raycasts, so presses still arrive at the button under it.
        auto& fill = K::place(overlay.add_component<engine::Image>(vec4{0.0f, 0.0f, 0.0f, 0.6f}),
                           kBottomRight, {-52, -182}, {96, 96});
        fill.filled = true;
        fill.fill_method = engine::FillMethod::radial;
        fill.raycast_target = false;
        fill.set_fill_amount(0.0f);
        hud.rocketLauncherButton = rocket;
        auto& equip = K::button(scene, weapons, "EquipWeaponButton", "WEAPON", kBottomRight,
                             {-330, -44}, {92, 92}, kControl);
        equip.add_binding(
            "GpUiManager.equipWeaponButtonPressed", "",
            engine::weak_call(hud, [](GpUiManager& h) { h.equipWeaponButtonPressed(); }));

        const bool rescue = level && (level->isRescueLevel || level->isDualLevel);
        GameObject& rescue_group = K::child(scene, robot, "RescueControls", rescue);
        // Shown by the pick-up spot when the player reaches the person.
        auto& pick = K::button(scene, rescue_group, "PickUpButton", "PICK UP", kBottomRight,
                            {-190, -190}, {104, 104}, kConfirm, false);
        pick.add_binding("GpUiManager.pickUpButtonPressed", "",
                         engine::weak_call(hud, [](GpUiManager& h) { h.pickUpButtonPressed(); }));
        // The list receives the button itself, unlike shootingControls, which receives the whole
        // weapon group. Two switches thus have to agree before the button shows: the group, set
        // here by the kind of level, and the button, which starts inactive.
        hud.rescueControls.emplace_back(pick.game_object());
    }

    void car_controls() {
        // The car has no group of its own in GamePlayGroups, so its controls hang directly under
        // the HUD root and start hidden. The HUD reaches them through rccCanvas.
        GameObject& car = K::child(scene, root, "CarControls", false);
        K::label(scene, car, "Hint", "Steer with the stick", kBottom, {0, -24}, {360, 28}, 18);
        move_stick(car, "CarJoystick");
        hud.rccCanvas = car;
    }

    void jet_controls() {
        GameObject& jet = *groups.jetControls.get();
        hud.jetCanvas = jet;
        move_stick(jet, "JetJoystick");
        auto& boost = K::button(scene, jet, "BoostButton", "BOOST", kBottomRight, {-40, -40},
                             {120, 120}, kAction);
        // Boost lasts as long as the button is held, so start and end are bound separately, as
        // with the fire button.
        boost.add_press_binding(
            "GpUiManager.JetBoostPressed", "",
            engine::weak_call(hud, [](GpUiManager& h) { h.JetBoostPressed(); }));
        boost.add_release_binding(
            "GpUiManager.JetBoostDactive", "",
            engine::weak_call(hud, [](GpUiManager& h) { h.JetBoostDactive(); }));
    }

    // Robot levels: robot and car take turns on one spot, as only one of them can be pressed.
    void robot_car_conversion() {
        GameObject& group = *groups.convertToJetButton.get();
        // The car button is the one active at the start, which fits a level that begins as a
        // robot. Neither binding hides its own button or shows the other; they only call the
        // manager, so swapping the two is not done here.
        auto& car =
            K::button(scene, group, "CarButton", "TO CAR", kRight, {-16, -60}, {132, 64}, kConfirm);
        car.add_binding("GpUiManager.SwitchJetModePressed", "",
                        engine::weak_call(hud, [](GpUiManager& h) { h.SwitchJetModePressed(); }));
        auto& robot = K::button(scene, group, "RobotButton", "TO ROBOT", kRight, {-16, -60}, {132, 64},
                             kConfirm, false);
        robot.add_binding(
            "GpUiManager.SwitchRobotModePressed", "",
            engine::weak_call(hud, [](GpUiManager& h) { h.SwitchRobotModePressed(); }));
    }

    void flying_conversion() {
        GameObject& group = K::child(scene, root, "FlyingConversionButtons", false);
        auto& take_off = K::button(scene, group, "FlyingCarActiveButton", "TAKE OFF", kRight,
                                {-16, -60}, {132, 64}, kConfirm);
        take_off.add_binding("GpUiManager.FlyingCarPressed", "",
                             engine::weak_call(hud, [](GpUiManager& h) { h.FlyingCarPressed(); }));
        auto& land = K::button(scene, group, "FlyingCarDeActiveButton", "LAND", kRight, {-16, -60},
                            {132, 64}, kConfirm, false);
        land.add_binding(
            "GpUiManager.GroundCarActivePressed", "",
            engine::weak_call(hud, [](GpUiManager& h) { h.GroundCarActivePressed(); }));
        // Both landing buttons end in the same manager call. The text "zone" only sets the two
        // bindings apart and is not passed to the method. This button sits lower than the other
        // two, at 20 against -60, so it can be visible together with either: -60 + 64 leaves 16
        // units between them.
        auto& zone = K::button(scene, group, "GroundCarButton", "LAND HERE", kRight, {-16, 20},
                            {132, 64}, kConfirm, false);
        zone.add_binding(
            "GpUiManager.GroundCarActivePressed", "zone",
            engine::weak_call(hud, [](GpUiManager& h) { h.GroundCarActivePressed(); }));
    }

    GameObject& tutorial(const char* name, const std::vector<std::string>& lines) {
        GameObject& o = K::dialog(scene, root, name, "tutorial");
        auto& overlay = o.add_component<TutorialOverlay>();
        K::panel(scene, o, "Panel", kCenter, {0, 0}, {640, 420}, kPanel);
        K::label(scene, o, "Title", "CONTROLS", kCenter, {0, -170}, {600, 44}, 32, true);
        // Spaced for a line of keys beneath each, as a desktop shows.
        float y = -118.0f;
        int n = 0;
        // With the start at -118 and steps of 56, four lines stand at -118, -62, -6 and 50. A
        // fifth would come to 106, close above the button centred at 160, so a longer list needs a
        // taller panel or smaller steps.
        for (const std::string& line : lines) {
            std::string line_name = "Line" + std::to_string(n++);
            K::label(scene, o, line_name.c_str(), line, kCenter, {0, y}, {580, 34}, 22);
            y += 56.0f;
        }
        auto& close =
            K::button(scene, o, "CloseButton", "GOT IT", kCenter, {0, 160}, {200, 64}, kConfirm);
        close.add_binding("TutorialOverlay.Close", "",
                          engine::weak_call(overlay, [](TutorialOverlay& t) { t.Close(); }));
        return o;
    }

    void objective_dialog(const LevelRecord* level) {
        GameObject& o = K::dialog(scene, root, "ObjectiveDialog", "objective");
        auto& handler = o.add_component<ObjectiveDialogueHandler>();
        K::panel(scene, o, "Panel", kCenter, {0, 0}, {660, 360}, kPanel);
        // Level indices start at zero and the player counts from one: index 4 gives "LEVEL 5: "
        // followed by the level's title.
        const std::string title =
            level ? "LEVEL " + std::to_string(level->index + 1) + ": " + level->title : "MISSION";
        K::label(scene, o, "Title", title, kCenter, {0, -130}, {620, 44}, 30, true);
        // The text is left empty and handed to the handler, which is the only holder of a
        // reference to it here.
        auto& text = K::label(scene, o, "ObjectiveText", "", kCenter, {0, -20}, {600, 170}, 24);
        handler.objectiveTextField = text;
        auto& ok = K::button(scene, o, "OkButton", "LET'S GO", kCenter, {0, 122}, {220, 64}, kConfirm);
        ok.add_binding(
            "ObjectiveDialogueHandler.OkButtonClicked", "",
            engine::weak_call(handler, [](ObjectiveDialogueHandler& h) { h.OkButtonClicked(); }));
        // This takes the list as it stands now, so the status bars, the counter and the pause
        // button have to be built first. A control added to hud.commonControls after this point
        // would be missing from the dialog's list.
        handler.commoncontrols = hud.commonControls;
        // Both tutorials are created under the root after the objective dialog, so they are drawn
        // over it when they open.
        handler.tutorial = tutorial(
            "Tutorial",
            {"Steer the car with the stick.", "Press TAKE OFF to turn into the flying car.",
             "Hold BOOST for a burst of speed.", "Press LAND to drive on the road again."});
        handler.tutorial1 =
            tutorial("Tutorial1", {"Walk with the stick, look around by dragging.",
                                   "Press FLY to take off and again to land.",
                                   "The energy bar drains while you fly.",
                                   "Press PICK UP next to a person to carry them."});
        hud.objectiveDialogue = o;
    }

    void pause_dialog() {
        GameObject& o = K::dialog(scene, root, "PauseDialog", "pause");
        auto& handler = o.add_component<PauseHandler>();
        // The pause handler gets the same map group that build also stores in the HUD, so both
        // refer to one object.
        handler.jetmap = groups.map;
        K::panel(scene, o, "Panel", kCenter, {0, 0}, {420, 400}, kPanel);
        K::label(scene, o, "Title", "PAUSED", kCenter, {0, -140}, {380, 50}, 36, true);
        auto& resume =
            K::button(scene, o, "ResumeButton", "RESUME", kCenter, {0, -50}, {260, 64}, kConfirm);
        resume.add_binding("PauseHandler.ResumeClicked", "",
                           engine::weak_call(handler, [](PauseHandler& h) { h.ResumeClicked(); }));
        auto& restart =
            K::button(scene, o, "RestartButton", "RESTART", kCenter, {0, 30}, {260, 64}, kNeutral);
        restart.add_binding(
            "PauseHandler.RestartClicked", "",
            engine::weak_call(handler, [](PauseHandler& h) { h.RestartClicked(); }));
        auto& home = K::button(scene, o, "HomeButton", "HOME", kCenter, {0, 110}, {260, 64}, kNeutral);
        home.add_binding("PauseHandler.HomeClicked", "",
                         engine::weak_call(handler, [](PauseHandler& h) { h.HomeClicked(); }));
        hud.pauseDialogue = o;
    }

    void level_end() {
        GameObject& end = K::child(scene, root, "LevelEnd");
        // One handler on the parent serves all three dialogs, so their buttons share its state,
        // and it does not depend on which of the dialogs is open.
        auto& handler = end.add_component<LevelEndHandler>();
        level_complete_dialog(end, handler);
        level_fail_dialog(end, handler);
        revive_dialog(end, handler);
        // These are copied out of the HUD, so they must follow the dialog methods above, which set
        // the last three. The timer image comes from status_bars, which has to run before
        // level_end; otherwise the handler would be given an unset reference.
        handler.timeFiller = hud.timerFiller;
        handler.reviveFiller = hud.revive_filler;
        handler.revive_dilog = hud.revive_dilog;
        handler.levelFailDialogue = hud.levelFailDialogue;
        // After the reward the level goes on at once, with half the time back.
        handler.resumeAfterReward = true;
    }

    // Lays out the bottom row for two or three buttons. With a next button the centres are -170, 0
    // and 170 around the panel's centre, 20 units apart at a width of 150. Without it, restart
    // moves out to 170, so the pair stays symmetrical with an empty middle.
    void end_buttons(GameObject& o, LevelEndHandler& handler, bool with_next) {
        const float y = 130.0f;
        auto& home = K::button(scene, o, "HomeButton", "HOME", kCenter,
                            kLevelEndOffset + vec2{-170, y}, {150, 64}, kNeutral);
        home.add_binding("LevelEndHandler.HomeClicked", "",
                         engine::weak_call(handler, [](LevelEndHandler& h) { h.HomeClicked(); }));
        auto& restart =
            K::button(scene, o, "RestartButton", "RESTART", kCenter,
                   kLevelEndOffset + vec2{with_next ? 0.0f : 170.0f, y}, {150, 64}, kNeutral);
        restart.add_binding(
            "LevelEndHandler.RestartClicked", "",
            engine::weak_call(handler, [](LevelEndHandler& h) { h.RestartClicked(); }));
        if (!with_next) return;
        auto& next = K::button(scene, o, "NextButton", "NEXT", kCenter, kLevelEndOffset + vec2{170, y},
                            {150, 64}, kConfirm);
        next.add_binding("LevelEndHandler.NextClicked", "",
                         engine::weak_call(handler, [](LevelEndHandler& h) { h.NextClicked(); }));
    }

    void level_complete_dialog(GameObject& end, LevelEndHandler& handler) {
        GameObject& o = K::dialog(scene, end, "LevelCompleteDialog", "level-complete");
        K::panel(scene, o, "Panel", kCenter, kLevelEndOffset, {560, 400}, kPanel);
        K::label(scene, o, "Title", "LEVEL COMPLETE", kCenter, kLevelEndOffset + vec2{0, -150},
              {520, 50}, 36, true);
        // The number is turned into text during the build, so the dialog keeps naming the level
        // that was played even if currentLevel moves on before it opens.
        K::label(scene, o, "Level", "Level " + std::to_string(GameConstants::currentLevel + 1),
              kCenter, kLevelEndOffset + vec2{0, -100}, {520, 30}, 22);
        // The coin block starts hidden inside the dialog and has its own reference in the HUD, so
        // the dialog can open with or without it. The reward is fixed text taken from the
        // manager's constant, while the balance stays empty until it is filled in.
        GameObject& coins = K::child(scene, o, "CoinField", false);
        K::label(scene, coins, "Reward", "+" + std::to_string(GpUiManager::kCoinsPerLevel) + " COINS",
              kCenter, kLevelEndOffset + vec2{0, -30}, {520, 50}, 34, true)
            .color = kGold;
        K::label(scene, coins, "BalanceLabel", "Balance", kCenter, kLevelEndOffset + vec2{-60, 30},
              {160, 34}, 22);
        hud.coinText = K::label(scene, coins, "CoinText", "", kCenter, kLevelEndOffset + vec2{60, 30},
                             {160, 34}, 26, true);
        hud.coinField = coins;
        end_buttons(o, handler, true);
        hud.levelCompleteDialogue = o;
    }

    void level_fail_dialog(GameObject& end, LevelEndHandler& handler) {
        GameObject& o = K::dialog(scene, end, "LevelFailDialog", "level-failed");
        o.add_component<ShowReasonOnOpen>();
        K::panel(scene, o, "Panel", kCenter, kLevelEndOffset, {560, 400}, kPanel);
        K::label(scene, o, "Title", "LEVEL FAILED", kCenter, kLevelEndOffset + vec2{0, -150},
              {520, 50}, 36, true);
        // The order here sets the positions in hud.reasonsOfLevelFail: 0 is time up and 1 is
        // destroyed, so code that picks a reason by index relies on it. The object name is chosen
        // by the first letter alone; a further reason that does not begin with T would also be
        // called ReasonDestroyed.
        const char* reasons[] = {"TIME'S UP", "DESTROYED"};
        for (const char* reason : reasons) {
            GameObject& r =
                K::child(scene, o, reason[0] == 'T' ? "ReasonTimeUp" : "ReasonDestroyed", false);
            auto& stamp = K::label(scene, r, "Stamp", reason, kCenter, kLevelEndOffset + vec2{0, -10},
                                {420, 80}, 48, true);
            stamp.color = kStamp;
            hud.reasonsOfLevelFail.emplace_back(r);
        }
        // A failed level offers only home and restart, so the handler's NextClicked cannot be
        // reached from this dialog.
        end_buttons(o, handler, false);
        hud.levelFailDialogue = o;
    }

    void revive_dialog(GameObject& end, LevelEndHandler& handler) {
        GameObject& o = K::dialog(scene, end, "ReviveDialog", "revive");
        K::panel(scene, o, "Panel", kCenter, kLevelEndOffset, {520, 380}, kPanel);
        K::label(scene, o, "Title", "OUT OF TIME", kCenter, kLevelEndOffset + vec2{0, -140}, {480, 50},
              36, true);
        K::label(scene, o, "Offer", "Watch a video to get more time", kCenter,
              kLevelEndOffset + vec2{0, -90}, {480, 30}, 22);
        K::panel(scene, o, "CountdownBack", kCenter, kLevelEndOffset + vec2{0, 0}, {120, 120},
              kBarBack);
        // The gold disc lies exactly over the dark one and starts at zero fill, so only the dark
        // one shows until the countdown sets an amount.
        auto& countdown = K::panel(scene, o, "ReviveFiller", kCenter, kLevelEndOffset + vec2{0, 0},
                                {120, 120}, kGold);
        countdown.filled = true;
        countdown.fill_method = engine::FillMethod::radial;
        countdown.set_fill_amount(0.0f);
        hud.revive_filler = countdown;
        auto& watch = K::button(scene, o, "WatchVideoButton", "WATCH VIDEO", kCenter,
                             kLevelEndOffset + vec2{0, 100}, {260, 64}, kConfirm);
        watch.add_binding(
            "LevelEndHandler.WatchVideoClicked", "",
            engine::weak_call(handler, [](LevelEndHandler& h) { h.WatchVideoClicked(); }));
        // Declining ends the offer at once instead of waiting out the countdown.
        auto& decline = K::button(scene, o, "NoThanksButton", "NO THANKS", kCenter,
                               kLevelEndOffset + vec2{0, 165}, {200, 44}, kNeutral);
        decline.add_binding("GpUiManager.ShowLevelFailDialogue", "",
                            engine::weak_call(hud, [](GpUiManager& h) {
                                // This button goes straight to the HUD and not through the
                                // level-end handler, so it plays the click itself before the
                                // dialog changes.
                                click_sound();
                                h.ShowLevelFailDialogue();
                            }));
        hud.revive_dilog = o;
    }

    void loading_overlays() {
        // The two overlays look the same and differ only in their name and in the HUD field that
        // holds them, so one can be shown without the other. The background is fully opaque and
        // hides the scene and the rest of the HUD while it is up.
        const auto overlay = [&](const char* name) -> GameObject& {
            GameObject& o = K::child(scene, root, name, false);
            auto& back = o.add_component<engine::Image>(vec4{0.02f, 0.02f, 0.04f, 1.0f});
            back.stretch_to_screen();
            K::label(scene, o, "Text", "LOADING...", kCenter, {0, 0}, {400, 60}, 34, true);
            return o;
        };
        hud.dummyLoading = overlay("DummyLoading");
        hud.realLoading = overlay("RealLoading");
    }
};

}  // namespace

void HudAssembly::build(engine::Scene& scene, const GamePlayGroups& groups,
                        const Content& content) {
    GameObject& root = *groups.gpUiManager.get();
    root.add_component<engine::Canvas>().sort_order = 10;
    auto& hud = root.add_component<GpUiManager>();
    Builder b{scene, groups, content, root, hud};
    // The lookup may give null; the methods that take the level accept that and still build their
    // share of the HUD.
    const LevelRecord* level = current_level(content);

    // Back to front: the glow under everything, the controls, then the dialogs and the loading
    // overlays on top.
    b.glow();
    b.robot_controls(level);
    b.jet_controls();
    b.robot_car_conversion();
    b.car_controls();
    b.flying_conversion();
    b.status_bars(level);
    b.enemy_counter(level);
    b.pause_button();
    hud.jetmap = groups.map;
    b.objective_dialog(level);
    b.pause_dialog();
    b.level_end();
    b.loading_overlays();
}

}  // namespace velmaro
