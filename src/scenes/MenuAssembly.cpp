/*
 * Constructs the front-end of the main scene: the main menu with its dialogs, the 3D backdrop,
 * level selection and robot selection. Each section creates its objects, adds a handler component,
 * binds buttons to that handler through weak calls and stores in it the objects it works with.
 * MenuAssembly::build() checks the groups once and then runs the sections of a Builder in a fixed
 * order, because backdrop() fills in a component that main_menu() adds. Screens reach one another
 * through group handles copied into their handlers, while level, robot and link data come from
 * Content.
 */
#include "scenes/MenuAssembly.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationPlayer.hpp"
#include "engine/core/Binding.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LightSource.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "menus/AboutUsHandler.hpp"
#include "menus/DailyAwardHandler.hpp"
#include "menus/DailyAwardOpener.hpp"
#include "menus/DailyRewardManager.hpp"
#include "menus/LevelSelectionScript.hpp"
#include "menus/MainMenuHandler.hpp"
#include "menus/MainMenuLive.hpp"
#include "menus/RateUsHandler.hpp"
#include "menus/RobotSelectionHandler.hpp"
#include "menus/settings.hpp"
#include "menus/welcomebonus.hpp"
#include "scenes/ScreenMarker.hpp"
#include "scenes/UiKit.hpp"
#include "services/Consent.hpp"
#include "services/DailyNotification.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {

namespace {

using engine::GameObject;
using glm::vec2;
using glm::vec3;
using glm::vec4;

using K = UiKit;
// Offsets count from these anchors, with y growing downwards. Elements at a right or bottom anchor
// therefore need negative values to move into the screen: {-80, -40} at kBottomRight means 80 in
// from the right edge and 40 up from the bottom.
constexpr vec2 kTopLeft = K::kTopLeft, kTop = K::kTop, kTopRight = K::kTopRight, kLeft = K::kLeft,
               kRight = K::kRight, kBottomLeft = K::kBottomLeft,
               kBottomRight = K::kBottomRight, kCenter = K::kCenter;

constexpr vec4 kPanel{0.06f, 0.08f, 0.12f, 1.0f};  // opaque: menus have no world behind
constexpr vec4 kShade = K::kShade, kTrack = K::kTrack, kConfirm = K::kConfirm,
               kNeutral = K::kNeutral, kGold = K::kGold;
constexpr vec4 kScreen{0.05f, 0.07f, 0.11f, 1.0f};
constexpr vec4 kContractsScreen{0.09f, 0.06f, 0.05f, 1.0f};
constexpr vec4 kPlay{0.86f, 0.34f, 0.14f, 1.0f};
constexpr vec4 kVideo{0.55f, 0.3f, 0.8f, 1.0f};
constexpr vec4 kCard{0.18f, 0.34f, 0.58f, 1.0f};
constexpr vec4 kContractCard{0.58f, 0.3f, 0.16f, 1.0f};
// Slightly transparent, unlike the other colours defined here, so the card still shows through its
// lock.
constexpr vec4 kLock{0.1f, 0.1f, 0.12f, 0.85f};
constexpr vec4 kStamp{0.85f, 0.12f, 0.1f, 1.0f};
constexpr vec4 kMuted{0.75f, 0.8f, 0.9f, 1.0f};

// Menus draw over the HUD group; the consent dialog over every other dialog.
constexpr int kMenuCanvasOrder = 20;
constexpr int kConsentCanvasOrder = 40;

// Used both to register the clip on buttons and to tell RobotSelectionHandler its name, so the two
// sides match as long as they share this constant.
constexpr const char* kAttentionClip = "Attention";
constexpr float kAttentionSeconds = 0.8f;
// The daily-award dialog unrolls its scroll, then stamps the award.
constexpr const char* kAwardClip = "Open";
constexpr float kAwardClipSeconds = 1.2f;
// Keep the scroll moment before the stamp moment, and both inside the clip, or the two sounds lose
// their order.
constexpr float kScrollMoment = 0.15f;
constexpr float kStampMoment = 0.9f;

// A dialog over its shade, with its panel in the middle of the screen.
GameObject& dialog(engine::Scene& scene, GameObject& parent, const std::string& name,
                   const char* marker, vec2 panel_size) {
    // The panel is added before the caller adds titles and buttons. Later siblings draw over
    // earlier ones, so the contents end up on top of it.
    GameObject& o = K::dialog(scene, parent, name, marker);
    K::panel(scene, o, "Panel", kCenter, {0, 0}, panel_size, kPanel);
    return o;
}

// A looping pulse that draws the eye to a button of the robot-buying hint.
void attention(engine::Button& b) {
    // Only registers the clip. No default clip or automatic play is set, unlike in the daily-award
    // dialog, so the pulse has to be started by name elsewhere.
    auto& animation = b.game_object().add_component<engine::AnimationPlayer>();
    animation.add_clip(kAttentionClip, kAttentionSeconds, true);
}

// Leaving out the texture gives an empty name, as for the car paint, whose look then comes from
// the colour alone.
std::shared_ptr<engine::Material> material(const std::string& name, vec4 colour,
                                           std::string texture = {}) {
    return std::make_shared<engine::Material>(name, colour, std::move(texture));
}

// Sets a heading only, with pitch and roll at zero. A caller that wants a tilted model sets all
// three angles on the returned object, which replaces the yaw passed here.
GameObject& model(engine::Scene& scene, GameObject& parent, const char* name,
                  const char* model_name, std::vector<std::shared_ptr<engine::Material>> materials,
                  vec3 position, float yaw, bool active = true) {
    GameObject& o = K::child(scene, parent, name, active);
    o.add_component<engine::MeshRenderer>(model_name, std::move(materials));
    o.transform().set_local_position(position);
    o.transform().set_euler_angles({0.0f, yaw, 0.0f});
    return o;
}

GameObject& camera(engine::Scene& scene, GameObject& parent, const char* name, vec3 position,
                   vec3 target, float depth) {
    GameObject& o = K::child(scene, parent, name);
    auto& cam = o.add_component<engine::Camera>();
    cam.depth = depth;
    cam.clear_color = {0.46f, 0.62f, 0.82f, 1.0f};
    o.transform().set_local_position(position);
    // Aim after placing: the direction to the target depends on where the camera stands.
    o.transform().look_at(target);
    return o;
}

// Holds references only, so it must not outlive the arguments of build(). The bindings it creates
// do not depend on it: their lambdas capture plain values at most and get the handler as a
// parameter, so they keep working after the Builder is gone.
struct Builder {
    engine::Scene& scene;
    const GamePlayGroups& groups;
    const Content& content;

    // ---- Main menu -------------------------------------------------------------------------

    void main_menu() {
        // Dereferenced directly, here and at the start of the other sections, because build() has
        // already returned if one of the four menu groups is missing.
        GameObject& root = *groups.mainMenu.get();
        root.add_component<engine::Canvas>().sort_order = kMenuCanvasOrder;
        // These components are created before the dialogs, since each dialog reference below has
        // to be stored in one of them.
        auto& handler = root.add_component<MainMenuHandler>();
        auto& live = root.add_component<MainMenuLive>();
        auto& opener = root.add_component<DailyAwardOpener>();
        auto& reminder = root.add_component<DailyNotification>();
        reminder.Hours = content.reminder.hours;
        reminder.MessageText = content.reminder.message;

        handler.levelSelection = groups.levelSelection;
        handler.dummyEnvironment = groups.dummyEnvironment;
        handler.privacyPage = content.links.privacy_and_home;

        K::label(scene, root, "Title", "VELMARO", kTopLeft, {64, 48}, {560, 110}, 84, true).color =
            kGold;
        K::label(scene, root, "Tagline", "Transform. Fly. Save the city.", kTopLeft, {70, 150},
              {560, 36}, 24)
            .color = kMuted;
        menu_buttons(root, handler);

        // The dialogs have different keepers. Rating, settings and about-us go to the menu
        // handler, the daily award to DailyAwardOpener and the welcome bonus to MainMenuLive. The
        // consent dialog returns nothing, because no component on the menu root refers to it.
        handler.rateUsDialogue = rate_us_dialog(root);
        handler.settingsDialogue = settings_dialog(root);
        handler.aboutUsDialogue = about_us_dialog(root);
        opener.dailyAwardDialogue = daily_award_dialog(root);
        live.welcome_bonus = welcome_bonus_dialog(root);
        consent_dialog(root);
    }

    void menu_buttons(GameObject& root, MainMenuHandler& handler) {
        auto& play =
            K::button(scene, root, "PlayButton", "PLAY", kRight, {-80, -150}, {320, 96}, kPlay);
        // The first string names the handler method and the second gives its argument as text,
        // empty when there is none. The lambda makes the actual call, so renaming a method or
        // changing its argument means editing both the text and the lambda.
        play.add_binding(
            "MainMenuHandler.PlayButtonClicked", "",
            engine::weak_call(handler, [](MainMenuHandler& h) { h.PlayButtonClicked(); }));
        auto& options = K::button(scene, root, "SettingsButton", "SETTINGS", kRight, {-80, -30},
                               {320, 72}, kNeutral);
        options.add_binding(
            "MainMenuHandler.SettingsClicked", "",
            engine::weak_call(handler, [](MainMenuHandler& h) { h.SettingsClicked(); }));
        auto& about = K::button(scene, root, "AboutUsButton", "ABOUT US", kRight, {-80, 60}, {320, 72},
                             kNeutral);
        about.add_binding(
            "MainMenuHandler.AboutUsClicked", "",
            engine::weak_call(handler, [](MainMenuHandler& h) { h.AboutUsClicked(); }));
        auto& privacy = K::button(scene, root, "PrivacyButton", "PRIVACY", kBottomRight, {-80, -40},
                               {200, 52}, kNeutral);
        privacy.add_binding(
            "MainMenuHandler.OpenPrivacy", "",
            engine::weak_call(handler, [](MainMenuHandler& h) { h.OpenPrivacy(); }));
    }

    GameObject& rate_us_dialog(GameObject& root) {
        GameObject& o = dialog(scene, root, "RateUsDialog", "rate-us", {560, 360});
        // Each of the three answers has its own method on the handler, so what the player chose is
        // known from the method called and no argument is needed.
        auto& handler = o.add_component<RateUsHandler>();
        K::label(scene, o, "Title", "ENJOYING VELMARO?", kCenter, {0, -120}, {520, 50}, 34, true);
        K::label(scene, o, "Text",
              "If you like the game, please take a moment to rate it. It helps us a lot!", kCenter,
              {0, -45}, {500, 80}, 22);
        auto& rate =
            K::button(scene, o, "RateButton", "RATE NOW", kCenter, {0, 50}, {260, 64}, kConfirm);
        rate.add_binding("RateUsHandler.RateUsClicked", "",
                         engine::weak_call(handler, [](RateUsHandler& h) { h.RateUsClicked(); }));
        auto& later =
            K::button(scene, o, "NotNowButton", "NOT NOW", kCenter, {-110, 130}, {200, 52}, kNeutral);
        later.add_binding("RateUsHandler.NotNowClicked", "",
                          engine::weak_call(handler, [](RateUsHandler& h) { h.NotNowClicked(); }));
        auto& never =
            K::button(scene, o, "NeverButton", "NEVER", kCenter, {110, 130}, {200, 52}, kNeutral);
        never.add_binding("RateUsHandler.NeverClicked", "",
                          engine::weak_call(handler, [](RateUsHandler& h) { h.NeverClicked(); }));
        return o;
    }

    // Builds one row, caption on the left and slider on the right, at height y. The member pointer
    // says which settings method receives the new value, so music and effects share this code; the
    // rows at -60 and 10 lie 70 apart.
    engine::Slider& volume_slider(GameObject& o, const char* name, const char* caption, float y,
                                  settings& handler, const char* binding,
                                  void (settings::*changed)(float)) {
        K::label(scene, o, std::string(name) + "Label", caption, kCenter, {-170, y}, {160, 40}, 24,
              true);
        auto& slider = K::child(scene, o, name).add_component<engine::Slider>(0.0f, 1.0f, 1.0f);
        K::place(slider, kCenter, {60, y}, {300, 36});
        // The slider supplies its value as the second lambda parameter. The member pointer is
        // captured by copy, because the parameter it comes from is gone once this function
        // returns.
        slider.add_binding(binding, engine::weak_call(handler, [changed](settings& s, float v) {
                               (s.*changed)(v);
                           }));
        return slider;
    }

    GameObject& settings_dialog(GameObject& root) {
        GameObject& o = dialog(scene, root, "SettingsDialog", "settings", {600, 420});
        auto& handler = o.add_component<settings>();
        K::label(scene, o, "Title", "SETTINGS", kCenter, {0, -150}, {520, 50}, 36, true);
        // The handler keeps both sliders as well as being called by them, so it can reach a slider
        // without searching the dialog.
        handler.musicSlider =
            volume_slider(o, "MusicSlider", "MUSIC", -60, handler,
                          "settings.MusicSliderValueChanged", &settings::MusicSliderValueChanged);
        handler.soundSlider =
            volume_slider(o, "SoundSlider", "EFFECTS", 10, handler,
                          "settings.SoundSliderValueChanged", &settings::SoundSliderValueChanged);
        auto& rate =
            K::button(scene, o, "RateButton", "RATE US", kCenter, {-130, 130}, {220, 64}, kConfirm);
        rate.add_binding("settings.RateUsClicked", "",
                         engine::weak_call(handler, [](settings& s) { s.RateUsClicked(); }));
        auto& back =
            K::button(scene, o, "BackButton", "BACK", kCenter, {130, 130}, {220, 64}, kNeutral);
        back.add_binding("settings.BackButtonClicked", "",
                         engine::weak_call(handler, [](settings& s) { s.BackButtonClicked(); }));
        return o;
    }

    GameObject& about_us_dialog(GameObject& root) {
        GameObject& o = dialog(scene, root, "AboutUsDialog", "about-us", {680, 460});
        auto& handler = o.add_component<AboutUsHandler>();
        const Links& links = content.links;
        handler.facebookPage = links.facebook;
        handler.youtubeChannel = links.youtube;
        handler.googleplusPage = links.googleplus;
        handler.twitterPage = links.twitter;
        handler.developerPage = links.developer_page;
        handler.privacyPolicyPage = links.privacy_policy;

        K::label(scene, o, "Title", "ABOUT US", kCenter, {0, -180}, {600, 50}, 36, true);
        K::label(scene, o, "Text",
              "Velmaro is made by Brindlewick Games. Follow us for news and new games.", kCenter,
              {0, -115}, {600, 60}, 22);
        // One row per social button. The member pointer fixes the signature, so a method added to
        // the table must take no arguments and return nothing.
        struct Social {
            const char* name;
            const char* caption;
            const char* binding;
            void (AboutUsHandler::*open)();
        };
        const Social socials[] = {
            {"FacebookButton", "FACEBOOK", "AboutUsHandler.Fb", &AboutUsHandler::Fb},
            {"YouTubeButton", "YOUTUBE", "AboutUsHandler.Yt", &AboutUsHandler::Yt},
            {"GooglePlusButton", "GOOGLE+", "AboutUsHandler.Gplus", &AboutUsHandler::Gplus},
            {"TwitterButton", "TWITTER", "AboutUsHandler.Tw", &AboutUsHandler::Tw},
        };
        // Buttons are 146 wide and start 158 apart, which leaves gaps of 12. The four centres fall
        // at -237, -79, 79 and 237, so the row is symmetric and spans 620 of the 680 wide panel.
        // Adding a button means choosing a new start and step.
        float x = -237.0f;
        for (const Social& s : socials) {
            auto& b = K::button(scene, o, s.name, s.caption, kCenter, {x, -30}, {146, 56}, kCard);
            // The init capture copies the member pointer out of the table. The table and the loop
            // variable are local and end with this function, while the binding lives on with the
            // button.
            b.add_binding(
                s.binding, "",
                engine::weak_call(handler, [open = s.open](AboutUsHandler& h) { (h.*open)(); }));
            x += 158.0f;
        }
        auto& more = K::button(scene, o, "MoreGamesButton", "MORE GAMES", kCenter, {-150, 60},
                            {260, 60}, kConfirm);
        more.add_binding("AboutUsHandler.MoreAppsButton", "",
                         engine::weak_call(handler, [](AboutUsHandler& h) { h.MoreAppsButton(); }));
        auto& policy = K::button(scene, o, "PrivacyPolicyButton", "PRIVACY POLICY", kCenter, {150, 60},
                              {260, 60}, kNeutral);
        policy.add_binding(
            "AboutUsHandler.PrivacyPolicy", "",
            engine::weak_call(handler, [](AboutUsHandler& h) { h.PrivacyPolicy(); }));
        auto& back = K::button(scene, o, "BackButton", "BACK", kCenter, {0, 160}, {220, 60}, kNeutral);
        back.add_binding(
            "AboutUsHandler.BackButtonClicked", "",
            engine::weak_call(handler, [](AboutUsHandler& h) { h.BackButtonClicked(); }));
        return o;
    }

    GameObject& welcome_bonus_dialog(GameObject& root) {
        GameObject& o = dialog(scene, root, "WelcomeBonusDialog", "welcome-bonus", {560, 380});
        auto& handler = o.add_component<welcomebonus>();
        K::label(scene, o, "Title", "WELCOME, PILOT!", kCenter, {0, -130}, {520, 50}, 36, true);
        K::label(scene, o, "Text", "Here is a gift to start your career in the city.", kCenter,
              {0, -70}, {500, 40}, 22);
        // The text is built from the same constant that the welcomebonus class exposes, so
        // changing the amount there changes the label too.
        K::label(scene, o, "Amount", "+" + std::to_string(welcomebonus::kBonusCoins) + " COINS",
              kCenter, {0, 10}, {500, 70}, 52, true)
            .color = kGold;
        auto& claim =
            K::button(scene, o, "ClaimButton", "CLAIM", kCenter, {0, 120}, {240, 68}, kConfirm);
        claim.add_binding("welcomebonus.Onclaim", "",
                          engine::weak_call(handler, [](welcomebonus& w) { w.Onclaim(); }));
        return o;
    }

    GameObject& daily_award_dialog(GameObject& root) {
        GameObject& o = dialog(scene, root, "DailyAwardDialog", "daily-award", {560, 380});
        auto& handler = o.add_component<DailyAwardHandler>();
        auto& animation = o.add_component<engine::AnimationPlayer>();
        animation.add_clip(kAwardClip, kAwardClipSeconds);
        // The two sounds hang on moments of the clip and not on separate timers, so they follow
        // the animation. Both events must name the clip that was added just above.
        animation.add_event(
            kAwardClip, kScrollMoment, "DailyAwardHandler.playScrollSound",
            engine::weak_call(handler, [](DailyAwardHandler& h) { h.playScrollSound(); }));
        animation.add_event(
            kAwardClip, kStampMoment, "DailyAwardHandler.playStampSound",
            engine::weak_call(handler, [](DailyAwardHandler& h) { h.playStampSound(); }));
        // Together these two settings let the dialog play its clip without a start call, which the
        // attention pulses on the purchase buttons do not have.
        animation.default_clip = kAwardClip;
        animation.play_automatically = true;

        K::label(scene, o, "Title", "DAILY REWARD", kCenter, {0, -130}, {520, 50}, 36, true);
        K::label(scene, o, "Text", "Thanks for coming back! Here is your reward.", kCenter, {0, -70},
              {500, 40}, 22);
        // As with the welcome bonus, the amount comes from the handler's constant and not from a
        // number typed into the label.
        K::label(scene, o, "Stamp", "+" + std::to_string(DailyAwardHandler::kAwardCoins) + " COINS",
              kCenter, {0, 10}, {500, 70}, 52, true)
            .color = kStamp;
        auto& claim =
            K::button(scene, o, "ClaimButton", "CLAIM", kCenter, {0, 120}, {240, 68}, kConfirm);
        claim.add_binding(
            "DailyAwardHandler.ClaimAwardClicked", "",
            engine::weak_call(handler, [](DailyAwardHandler& h) { h.ClaimAwardClicked(); }));
        return o;
    }

    // Active as authored, so it starts with the main menu; it hides itself once answered.
    void consent_dialog(GameObject& root) {
        GameObject& o = K::child(scene, root, "ConsentDialog");
        // Put together piece by piece, not through dialog(), with a canvas order of its own: 40
        // against the menu's 20. The shade is made before the panel, and the panel before the
        // texts and buttons, so that each layer covers the one before it.
        o.add_component<engine::Canvas>().sort_order = kConsentCanvasOrder;
        o.add_component<ScreenMarker>(ScreenMarker::Kind::Dialog, "consent");
        K::cover(scene, o, "Shade", kShade);
        K::panel(scene, o, "Panel", kCenter, {0, 0}, {760, 520}, kPanel);
        auto& consent = o.add_component<Consent>();
        consent.privacyTextLink = content.links.privacyTextLink;
        consent.privacyLink = content.links.privacyLink;
        // The heading starts empty and the body shows a loading text. Consent keeps both labels,
        // so the wording can be filled in later without rebuilding the dialog.
        consent.Heading = K::label(scene, o, "Heading", "", kCenter, {0, -210}, {700, 50}, 36, true);
        auto& body = K::label(scene, o, "PolicyText", "Loading...", kCenter, {0, -40}, {680, 260}, 21);
        // A long text reads from the top of its box, so the body is aligned to the upper left and
        // not centred like a caption.
        body.alignment = engine::TextAlignment::upper_left;
        consent.mText = body;

        // The three buttons are 200 wide with centres at -220, 0 and 220. That leaves gaps of 20
        // and a row of 640 inside the 760 wide panel.
        auto& accept = K::button(scene, o, "AcceptButton", "ACCEPT", kCenter, {-220, 180}, {200, 64},
                              kConfirm, false);
        accept.add_binding("Consent.ConsentAccepted", "",
                           engine::weak_call(consent, [](Consent& c) { c.ConsentAccepted(); }));
        auto& decline = K::button(scene, o, "DeclineButton", "DECLINE", kCenter, {0, 180}, {200, 64},
                               kNeutral, false);
        decline.add_binding("Consent.ConsentDeclined", "",
                            engine::weak_call(consent, [](Consent& c) { c.ConsentDeclined(); }));
        auto& policy = K::button(scene, o, "PrivacyPolicyButton", "PRIVACY POLICY", kCenter,
                              {220, 180}, {200, 64}, kCard, false);
        policy.add_binding("Consent.PrivacyPolicy", "",
                           engine::weak_call(consent, [](Consent& c) { c.PrivacyPolicy(); }));
        // Consent stores the game objects and not the Button components, so it controls each
        // button as a whole object.
        consent.AcceptButton = accept.game_object();
        consent.DeclineButton = decline.game_object();
        consent.PrivacyPolicyButton = policy.game_object();
    }

    // ---- Main-menu backdrop ----------------------------------------------------------------

    void backdrop() {
        GameObject& root = *groups.dummyEnvironment.get();
        GameObject& sun = K::child(scene, root, "Sun");
        sun.add_component<engine::LightSource>();
        sun.transform().set_euler_angles({50.0f, -30.0f, 0.0f});

        // The stage stands on the city's own ground: the front-end draws the city round it.
        camera(scene, root, "MenuCamera", {-9, 7, -12}, {2, 4, 6}, 0.0f);

        const RobotRecord& robot = content.robots.front();
        // These materials are shared, not copied per model. Robot and Converter hold the same body
        // and hat, so the two look alike and a change to either material appears on both.
        const auto body = material("BackdropRobotBody", robot.body_colour, robot.body_texture);
        const auto hat = material("BackdropRobotHat", robot.hat_colour, robot.hat_texture);
        const auto paint = material("BackdropCarPaint", robot.car_colour);

        // Camera and robot sit under one parent, so the close-up can be switched or moved as a
        // unit. Its camera has depth 1 against 0 for the menu camera, which keeps the order of the
        // two views defined.
        GameObject& groundcam = K::child(scene, root, "GroundCam");
        camera(scene, groundcam, "Camera", {2.6f, 1.3f, -3.8f}, {0, 1.6f, 0}, 1.0f);
        model(scene, groundcam, "Robot", "robot", {body, hat}, {0, 0, 0}, 200.0f);
        // Created inactive, with the same local position and heading as the standing robot, so it
        // can take the robot's place without a visible jump.
        GameObject& converter = model(scene, root, "Converter", "robot_car_morph", {body, hat},
                                      {0, 0, 0}, 200.0f, false);
        // Banked as it takes off; the backdrop levels it out mid-flight.
        GameObject& flyingcar =
            model(scene, root, "FlyingCar", "car", {paint}, {0, 5, 4}, 0.0f, false);
        // Replaces the zero yaw given to model() with pitch -8, heading 70 and roll 22.
        flyingcar.transform().set_euler_angles({-8.0f, 70.0f, 22.0f});

        // Depends on main_menu() having run, because that is where MainMenuLive is added. If the
        // two sections were swapped, there would be no component here to receive the three
        // objects.
        auto* live = groups.mainMenu.get()->get_component<MainMenuLive>();
        live->converter = converter;
        live->groundcam = groundcam;
        live->flyingcar = flyingcar;

        // Here rather than in a menu group: this group wakes at every load of the main scene,
        // so the timer measures and saves whichever screen the run ends on.
        K::child(scene, root, "DailyReward").add_component<DailyRewardManager>();
    }

    // ---- Level selection -------------------------------------------------------------------

    void level_selection() {
        GameObject& root = *groups.levelSelection.get();
        root.add_component<engine::Canvas>().sort_order = kMenuCanvasOrder;
        auto& script = root.add_component<LevelSelectionScript>();
        // Level selection and robot selection hold each other's group, set here and in
        // robot_selection(), so the player can move between the two screens in either direction.
        script.robotSelection = groups.robotSelection;
        // The contracts page lies behind the ordinary page, which hides it while shown.
        contracts_page(root, script);
        GameObject& simple = K::child(scene, root, "SimpleLevels");
        script.simpleLevels = simple;
        K::cover(scene, simple, "Background", kScreen);
        K::label(scene, simple, "Title", "SELECT LEVEL", kTop, {0, 30}, {700, 60}, 44, true);
        GameObject& cards = K::child(scene, simple, "LevelCards");
        script.levelCards = cards;
        for (const LevelRecord& level : content.levels) {
            // The same test, negated, picks the cards of contracts_page(). Each level therefore
            // gets exactly one card, on one page or the other.
            if (GameConstants::is_contract_level(level.index)) continue;
            story_card(cards, script, level);
        }
        auto& back = K::button(scene, simple, "BackButton", "BACK", kBottomLeft, {40, -36}, {200, 64},
                            kNeutral);
        back.add_binding(
            "LevelSelectionScript.backButtonPressed", "",
            engine::weak_call(script, [](LevelSelectionScript& s) { s.backButtonPressed(); }));
        auto& contracts = K::button(scene, simple, "ContractsButton", "CONTRACTS", kBottomRight,
                                 {-40, -36}, {260, 64}, kContractCard);
        // Press and release are bound separately, so the script sees both halves of the touch and
        // not just a finished click.
        contracts.add_press_binding(
            "LevelSelectionScript.ContractsButtonDown", "",
            engine::weak_call(script, [](LevelSelectionScript& s) { s.ContractsButtonDown(); }));
        contracts.add_release_binding(
            "LevelSelectionScript.ContractsButtonUp", "",
            engine::weak_call(script, [](LevelSelectionScript& s) { s.ContractsButtonUp(); }));
    }

    // Lays story cards out six to a row, 200 apart across and 235 down. Index 7 gives column 1 and
    // row 1, so {-300, 140}. Cards of 180 by 210 leave gaps of 20 and 25. The place follows the
    // level index and not a running count, so a gap in the story indices would leave a hole in the
    // grid.
    static vec2 story_card_offset(int index) {
        constexpr int kColumns = 6;
        const int column = index % kColumns;
        const int row = index / kColumns;
        return {-500.0f + 200.0f * static_cast<float>(column),
                -95.0f + 235.0f * static_cast<float>(row)};
    }

    void story_card(GameObject& cards, LevelSelectionScript& script, const LevelRecord& level) {
        // The visible number starts at 1 while the script works with the index from 0: the first
        // card is named Card1 and shows 1, but its binding carries 0.
        const std::string number = std::to_string(level.index + 1);
        const std::string arg = std::to_string(level.index);
        const vec2 at = story_card_offset(level.index);
        auto& card = K::button(scene, cards, "Card" + number, number, kCenter, at, {180, 210}, kCard);
        // A plain copy for the lambdas below, so the bindings do not refer back to the level
        // record.
        const int index = level.index;
        card.add_binding("LevelSelectionScript.LevelCardClicked", arg,
                         engine::weak_call(script, [index](LevelSelectionScript& s) {
                             s.LevelCardClicked(index);
                         }));
        // The two locked-state elements must stay the card's first and second children.
        GameObject& cardObject = card.game_object();
        // Child offsets count from the screen centre and not from the card, which is why the
        // card's own place is added. For index 0 the card is at {-500, -95} and its lock at {-500,
        // -167}.
        auto& lock = K::button(scene, cardObject, "Lock", "LOCKED", kCenter, at + vec2{0, -72},
                            {160, 44}, kLock);
        lock.add_binding(
            "LevelSelectionScript.LockClicked", "",
            engine::weak_call(script, [](LevelSelectionScript& s) { s.LockClicked(); }));
        auto& video = K::button(scene, cardObject, "WatchVideoButton", "WATCH TO UNLOCK", kCenter,
                             at + vec2{0, 78}, {168, 44}, kVideo);
        // Takes the level index, unlike the lock's binding, because the script has to know which
        // level the video is for.
        video.add_binding("LevelSelectionScript.watchVideoToPlay", arg,
                          engine::weak_call(script, [index](LevelSelectionScript& s) {
                              s.watchVideoToPlay(index);
                          }));
        // Added after the lock and the video button, so those two keep the child places they need.
        K::label(scene, cardObject, "Title", level.title, kCenter, at + vec2{0, 38}, {170, 30}, 17);
    }

    void contracts_page(GameObject& root, LevelSelectionScript& script) {
        GameObject& page = K::child(scene, root, "ContractsPage");
        K::cover(scene, page, "Background", kContractsScreen);
        K::label(scene, page, "Title", "CONTRACTS", kTop, {0, 30}, {700, 60}, 44, true);
        K::label(scene, page, "Subtitle", "Always open. No clock, just the job.", kTop, {0, 92},
              {700, 30}, 22)
            .color = kMuted;
        // Counts contract cards only, because level.index also numbers the story levels and would
        // leave empty places in this grid.
        int n = 0;
        for (const LevelRecord& level : content.levels) {
            if (!GameConstants::is_contract_level(level.index)) continue;
            // Three cards to a row, 320 apart across and 230 down. The fifth contract has n = 4,
            // so column 1 and row 1, which gives {0, 170} and the caption CONTRACT 5.
            const vec2 at{-320.0f + 320.0f * static_cast<float>(n % 3),
                          -60.0f + 230.0f * static_cast<float>(n / 3)};
            const std::string caption = "CONTRACT " + std::to_string(n + 1);
            auto& card = K::button(scene, page, "Contract" + std::to_string(n + 1), caption, kCenter,
                                at, {280, 190}, kContractCard);
            // The caption uses n, but the click passes the level index, so LevelCardClicked
            // receives the same kind of number from both pages. Contract cards get no lock or
            // video button, in keeping with the subtitle's promise that they are open.
            const int index = level.index;
            card.add_binding("LevelSelectionScript.LevelCardClicked", std::to_string(index),
                             engine::weak_call(script, [index](LevelSelectionScript& s) {
                                 s.LevelCardClicked(index);
                             }));
            K::label(scene, card.game_object(), "Title", level.title, kCenter, at + vec2{0, 50},
                  {260, 30}, 18);
            ++n;
        }
        auto& back = K::button(scene, page, "BackToStoryButton", "STORY LEVELS", kBottomLeft,
                            {40, -36}, {260, 64}, kNeutral);
        back.add_binding("LevelSelectionScript.BackToSimpleLevelsPressed", "",
                         engine::weak_call(script, [](LevelSelectionScript& s) {
                             s.BackToSimpleLevelsPressed();
                         }));
    }

    // ---- Robot selection -------------------------------------------------------------------

    void robot_selection() {
        GameObject& root = *groups.robotSelection.get();
        root.add_component<engine::Canvas>().sort_order = kMenuCanvasOrder;
        auto& handler = root.add_component<RobotSelectionHandler>();
        handler.levelSelection = groups.levelSelection;
        handler.attentionClip = kAttentionClip;
        K::cover(scene, root, "Background", kScreen);
        K::label(scene, root, "Title", "CHOOSE YOUR ROBOT", kTop, {0, 28}, {700, 60}, 42, true);
        K::panel(scene, root, "CoinsBack", kTopRight, {-30, 30}, {250, 56}, kTrack);
        K::label(scene, root, "CoinsLabel", "COINS", kTopRight, {-160, 30}, {110, 56}, 20, true)
            .color = kGold;
        // Aligned to the right edge of its box, so a longer balance grows leftwards towards the
        // COINS caption. The handler keeps the label in order to replace the initial 0.
        auto& balance =
            K::label(scene, root, "TotalCoinsText", "0", kTopRight, {-40, 30}, {130, 56}, 28, true);
        balance.alignment = engine::TextAlignment::middle_right;
        handler.totalCoinsText = balance;

        // The four parts fill different fields of the same handler. The dialogs come last, which
        // places them after the rest of the screen among the root's children.
        showcases(root, handler);
        ratings(root, handler);
        robot_buttons(root, handler);
        purchase_dialogs(root, handler);
    }

    // Each robot adds one showcase and one entry to each of the five detail lists, so position i
    // stands for the same robot in all six lists. Position is the order in content.robots, while
    // object names use robot.index; the two agree only if the content lists robots by index. A new
    // detail must be pushed in this same loop.
    void showcases(GameObject& root, RobotSelectionHandler& handler) {
        GameObject& stage = K::child(scene, root, "Showcases");
        K::panel(scene, stage, "Stage", kLeft, {150, 0}, {440, 420}, kTrack);
        for (const RobotRecord& robot : content.robots) {
            // All showcases occupy the same place on the stage and start inactive, so only one
            // should be switched on at a time.
            GameObject& show = K::child(scene, stage, "Robot" + std::to_string(robot.index), false);
            auto& body =
                K::panel(scene, show, "Body", kLeft, {250, 40}, {240, 250}, robot.body_colour);
            body.sprite = robot.body_texture;
            auto& head =
                K::panel(scene, show, "Head", kLeft, {300, -135}, {140, 100}, robot.hat_colour);
            head.sprite = robot.hat_texture;
            K::label(scene, show, "Name", robot.name, kLeft, {150, 185}, {440, 44}, 32, true);
            handler.robotSprites.emplace_back(show);
            handler.staminaDetails.push_back(robot.ratings.stamina);
            handler.healthDetails.push_back(robot.ratings.health);
            handler.energyDetails.push_back(robot.ratings.energy);
            handler.powerDetails.push_back(robot.ratings.power);
            handler.costDetails.push_back(robot.price);
        }
        // Both arrows call ArrowClicked; true means left and false means right. They frame the
        // stage evenly: it runs from 150 to 590, the left arrow ends at 120 and the right one
        // begins at 620, 30 away on either side.
        auto& left = K::button(scene, root, "LeftArrow", "<", kLeft, {40, 0}, {80, 120}, kNeutral);
        left.add_binding(
            "RobotSelectionHandler.ArrowClicked", "true",
            engine::weak_call(handler, [](RobotSelectionHandler& h) { h.ArrowClicked(true); }));
        auto& right = K::button(scene, root, "RightArrow", ">", kLeft, {620, 0}, {80, 120}, kNeutral);
        right.add_binding(
            "RobotSelectionHandler.ArrowClicked", "false",
            engine::weak_call(handler, [](RobotSelectionHandler& h) { h.ArrowClicked(false); }));
        handler.leftArrow = left;
        handler.rightArrow = right;
    }

    void ratings(GameObject& root, RobotSelectionHandler& handler) {
        GameObject& details = K::child(scene, root, "Details");
        K::panel(scene, details, "Back", kRight, {-60, -20}, {460, 330}, kTrack);
        // Each row pairs a bar's look with the handler field that receives its fill image. To add
        // a rating, add the field to the handler, a row here and a detail list in showcases().
        struct Bar {
            const char* name;
            const char* caption;
            engine::Ref<engine::Image> RobotSelectionHandler::*field;
            vec4 colour;
        };
        const Bar bars[] = {
            {"Stamina", "STAMINA", &RobotSelectionHandler::stamina, {0.3f, 0.75f, 1.0f, 1.0f}},
            {"Health", "HEALTH", &RobotSelectionHandler::health, {0.25f, 0.85f, 0.3f, 1.0f}},
            {"Energy", "ENERGY", &RobotSelectionHandler::energy, {1.0f, 0.82f, 0.2f, 1.0f}},
            {"Power", "POWER", &RobotSelectionHandler::power, {0.9f, 0.3f, 0.2f, 1.0f}},
        };
        // Moves down 50 per bar, through -145, -95, -45 and 5, and is left at 55 after the loop.
        // The price row below uses that value plus 10, so it lands at 65 and shifts by itself when
        // a bar is added.
        float y = -145.0f;
        for (const Bar& bar : bars) {
            K::label(scene, details, std::string(bar.name) + "Label", bar.caption, kRight, {-330, y},
                  {150, 30}, 20, true);
            K::panel(scene, details, std::string(bar.name) + "Track", kRight, {-80, y + 6}, {240, 18},
                  kTrack);
            // Same place and size as the track, and made after it, so the coloured part covers the
            // track and the rest of the track stays visible.
            auto& fill =
                K::panel(scene, details, bar.name, kRight, {-80, y + 6}, {240, 18}, bar.colour);
            fill.filled = true;
            // Writes through the member pointer: the Stamina row sets handler.stamina, the Health
            // row handler.health, and so on.
            handler.*bar.field = fill;
            y += 50.0f;
        }
        K::label(scene, details, "PriceLabel", "PRICE", kRight, {-330, y + 10}, {150, 40}, 22, true);
        auto& price =
            K::label(scene, details, "Cost", "0", kRight, {-80, y + 10}, {240, 40}, 30, true);
        price.color = kGold;
        price.alignment = engine::TextAlignment::middle_left;
        handler.cost = price;
        // Sits above the rating panel and not inside it: the panel's upper edge is at -185, and
        // this label reaches down to -190.
        auto& owned = K::label(scene, details, "SelectedImage", "OWNED", kRight, {-80, -210},
                            {240, 40}, 26, true);
        owned.color = kConfirm;
        handler.selectedImage = owned.game_object();
    }

    void robot_buttons(GameObject& root, RobotSelectionHandler& handler) {
        auto& select = K::button(scene, root, "SelectButton", "SELECT", kBottomRight, {-60, -40},
                              {260, 80}, kPlay);
        select.add_binding(
            "RobotSelectionHandler.SelectClicked", "",
            engine::weak_call(handler, [](RobotSelectionHandler& h) { h.SelectClicked(); }));
        // Has the same anchor, offset and size as SELECT, so the two must not be shown together.
        // Which one applies depends on the robot on display, and the handler holds both buttons to
        // switch them.
        auto& buy = K::button(scene, root, "BuyButton", "BUY", kBottomRight, {-60, -40}, {260, 80},
                           kConfirm, false);
        buy.add_binding(
            "RobotSelectionHandler.BuyClicked", "",
            engine::weak_call(handler, [](RobotSelectionHandler& h) { h.BuyClicked(); }));
        attention(buy);
        // Placed to the left of the shared SELECT and BUY spot. That spot reaches 320 in from the
        // right edge and this button begins at 340, so 20 stays free. The +100 is plain text and
        // does not follow a constant, unlike the bonus labels on the main menu, so a different
        // reward needs an edit here.
        auto& video = K::button(scene, root, "WatchVideoButton", "WATCH VIDEO  +100", kBottomRight,
                             {-340, -40}, {280, 80}, kVideo);
        video.add_binding(
            "RobotSelectionHandler.watchVideoToGetCoins", "",
            engine::weak_call(handler, [](RobotSelectionHandler& h) { h.watchVideoToGetCoins(); }));
        auto& back =
            K::button(scene, root, "BackButton", "BACK", kBottomLeft, {40, -40}, {200, 70}, kNeutral);
        back.add_binding(
            "RobotSelectionHandler.BackClicked", "",
            engine::weak_call(handler, [](RobotSelectionHandler& h) { h.BackClicked(); }));
        handler.selectButton = select;
        handler.buyButton = buy;
        handler.watchVideoButton = video;
        handler.backButton = back;
    }

    // Builds the three outcomes of pressing BUY: confirm, success and too few coins. The attention
    // pulse is registered on BUY, YES and the success OK, which together form the path of a
    // completed purchase. NO and the OK of the last dialog get none.
    void purchase_dialogs(GameObject& root, RobotSelectionHandler& handler) {
        GameObject& confirm =
            dialog(scene, root, "ConfirmationDialog", "confirm-purchase", {520, 300});
        K::label(scene, confirm, "Title", "BUY THIS ROBOT?", kCenter, {0, -90}, {480, 50}, 34, true);
        K::label(scene, confirm, "Text", "The price is taken from your coins.", kCenter, {0, -30},
              {480, 40}, 22);
        auto& yes =
            K::button(scene, confirm, "YesButton", "YES", kCenter, {-110, 70}, {190, 68}, kConfirm);
        yes.add_binding(
            "RobotSelectionHandler.YesClicked", "",
            engine::weak_call(handler, [](RobotSelectionHandler& h) { h.YesClicked(); }));
        attention(yes);
        auto& no =
            K::button(scene, confirm, "NoButton", "NO", kCenter, {110, 70}, {190, 68}, kNeutral);
        no.add_binding("RobotSelectionHandler.NoClicked", "",
                       engine::weak_call(handler, [](RobotSelectionHandler& h) { h.NoClicked(); }));
        handler.confirmationDialogue = confirm;
        handler.yesButton = yes;
        handler.noButton = no;

        GameObject& success =
            dialog(scene, root, "PurchaseSuccessfulDialog", "purchase-successful", {520, 300});
        K::label(scene, success, "Title", "CONGRATULATIONS!", kCenter, {0, -90}, {480, 50}, 34, true)
            .color = kGold;
        K::label(scene, success, "Text", "The robot is yours. Select it to take it into the city.",
              kCenter, {0, -25}, {480, 60}, 22);
        auto& ok = K::button(scene, success, "OkButton", "OK", kCenter, {0, 80}, {200, 68}, kConfirm);
        // Both OK buttons call the same method, and the flag tells it which dialog was answered:
        // false from the success dialog, true from the one about missing coins.
        ok.add_binding(
            "RobotSelectionHandler.OkButtonClicked", "false",
            engine::weak_call(handler, [](RobotSelectionHandler& h) { h.OkButtonClicked(false); }));
        attention(ok);
        handler.purchaseSuccessfulDialogue = success;
        handler.okButton = ok;

        GameObject& broke =
            dialog(scene, root, "NotEnoughCoinsDialog", "not-enough-coins", {520, 300});
        K::label(scene, broke, "Title", "NOT ENOUGH COINS", kCenter, {0, -90}, {480, 50}, 34, true)
            .color = kStamp;
        K::label(scene, broke, "Text", "Complete levels or watch a video to earn more coins.", kCenter,
              {0, -25}, {480, 60}, 22);
        auto& understood =
            K::button(scene, broke, "OkButton", "OK", kCenter, {0, 80}, {200, 68}, kNeutral);
        understood.add_binding(
            "RobotSelectionHandler.OkButtonClicked", "true",
            engine::weak_call(handler, [](RobotSelectionHandler& h) { h.OkButtonClicked(true); }));
        // Only the dialog is stored, not its OK button, because that button has no pulse for the
        // handler to run.
        handler.notEnoughCoinsDialogue = broke;
    }
};

}  // namespace

// All or nothing: if any one of the four groups is missing, no menu is built. The sections
// dereference their groups and refer to each other's, so building only some of them would not
// work. The order of the calls matters as well, since backdrop() needs the component that
// main_menu() adds.
void MenuAssembly::build(engine::Scene& scene, const GamePlayGroups& groups,
                         const Content& content) {
    if (!groups.mainMenu || !groups.dummyEnvironment || !groups.levelSelection ||
        !groups.robotSelection) {
        return;
    }
    Builder b{scene, groups, content};
    b.main_menu();
    b.backdrop();
    b.level_selection();
    b.robot_selection();
}

}  // namespace velmaro
