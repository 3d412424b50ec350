/*
 * Checks the UI widget model without drawing anything: buttons, sliders, images, text and canvases
 * are built in an empty scene, driven through direct calls such as click, set_value and pick, and
 * then asked for their state. Handlers record what ran in a vector or a counter, so both the calls
 * and their order can be compared. A fixture gives each test its own engine and loaded scene, and
 * the widgets belong to objects made in that scene. Table-driven tests loop over cases with
 * SCOPED_TRACE, which names the failing row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widget.hpp"

namespace {

using engine::Binding;
using engine::Button;
using engine::GameObject;

class UiModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time is reached through a static call rather than through the engine member, so it is
        // reset before each test instead of carrying over from the last one.
        engine::Time::reset();
        // The scene is registered before it is loaded by the same name. Its build function is
        // empty, so a test sees just the objects it creates itself.
        eng.register_scene("T", [](engine::Scene&) {});
        eng.load_scene_now("T");
    }
    // Dereferences the current scene without a check, which relies on SetUp having loaded one.
    engine::Scene& scene() { return *eng.scene(); }
    // Names need not be unique: table-driven tests create another object of the same name on each
    // pass. Without a parent the null default is handed on to create_object.
    GameObject& object(const std::string& name, GameObject* parent = nullptr) {
        return scene().create_object(name, parent);
    }

    engine::Engine eng;
    // Handlers capture this by reference. Members are destroyed in reverse order, so it goes
    // before eng, and no handler that writes to it may run while the engine is being torn down.
    std::vector<std::string> calls;
};

// Each of the four conditions is switched off alone while the others stay true, so a failing row
// points at one condition. A refused click must return false and leave calls empty.
TEST_F(UiModelTest, ClickCallsBindingsInOrderOnlyWhenPressable) {
    struct Case {
        const char* what;
        bool parent_active, self_active, enabled, interactable, fires;
    };
    const Case cases[] = {
        {"pressable", true, true, true, true, true},
        {"not interactable", true, true, true, false, false},
        {"component disabled", true, true, false, true, false},
        {"object inactive", true, false, true, true, false},
        {"parent inactive", false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        // A new panel and button are made per case, and those of earlier cases stay in the scene.
        // State set on one button therefore cannot leak into the next row.
        GameObject& parent = object("panel");
        GameObject& o = object("button", &parent);
        auto& b = o.add_component<Button>("Play");
        b.add_binding("Menu.PlayClicked", "", [&] { calls.push_back("play"); });
        // The argument "3" is stored with the binding as text and is not passed to the handler,
        // which takes no parameters. The lambda has to carry its own value.
        b.add_binding("LevelSelectionScript.LevelCardClicked", "3",
                      [&] { calls.push_back("card 3"); });
        b.interactable = c.interactable;
        b.set_enabled(c.enabled);
        o.set_active(c.self_active);
        // The button's own active flag stays true in the last case, so its refusal shows that
        // pressable takes the parent's state into account.
        parent.set_active(c.parent_active);

        EXPECT_EQ(b.click(), c.fires);
        const std::vector<std::string> expected =
            c.fires ? std::vector<std::string>{"play", "card 3"} : std::vector<std::string>{};
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(b.pressable(), c.fires);
    }
}

TEST_F(UiModelTest, BindingsKeepNameArgumentAndMoment) {
    auto& b = object("fire").add_component<Button>();
    b.add_binding("Hud.Click", "", [] {});
    b.add_press_binding("GamePlayManager.OnFireDown", "", [] {});
    b.add_release_binding("GamePlayManager.OnFireUp", "", [] {});
    b.add_binding("LevelSelectionScript.LevelCardClicked", "12", [] {});

    // ASSERT rather than EXPECT, because the indexing below would run past the end of a shorter
    // list. Click, press and release bindings share one list in the order they were added.
    ASSERT_EQ(b.bindings().size(), 4u);
    EXPECT_EQ(b.bindings()[1].name, "GamePlayManager.OnFireDown");
    EXPECT_EQ(b.bindings()[1].on, Binding::On::press);
    EXPECT_EQ(b.bindings()[2].on, Binding::On::release);
    EXPECT_EQ(b.bindings()[3].arg, "12");
    // Name and argument must both match in full: "1" does not match the stored "12", and leaving
    // the argument out does not act as a wildcard.
    EXPECT_TRUE(b.has_binding("LevelSelectionScript.LevelCardClicked", "12"));
    EXPECT_FALSE(b.has_binding("LevelSelectionScript.LevelCardClicked", "1"));
    EXPECT_FALSE(b.has_binding("LevelSelectionScript.LevelCardClicked"));
    // An empty name and a null handler are each rejected when the binding is added, not later when
    // the button is clicked.
    EXPECT_THROW(b.add_binding("", "", [] {}), std::invalid_argument);
    EXPECT_THROW(b.add_binding("X.Y", "", nullptr), std::invalid_argument);
}

TEST_F(UiModelTest, ClickOnlyCallsClickBindingsAndSurvivesHandlersChangingTheButton) {
    GameObject& o = object("button");
    auto& b = o.add_component<Button>();
    b.add_press_binding("A.Down", "", [&] { calls.push_back("down"); });
    // The first handler changes the button while its click is still being delivered. "second" must
    // still run although the object is now inactive, and "late" must wait for a later click
    // although it was added before this one ended.
    b.add_binding("A.First", "", [&] {
        calls.push_back("first");
        o.set_active(false);  // the dialog closes itself
        b.add_binding("A.Late", "", [&] { calls.push_back("late"); });
    });
    b.add_binding("A.Second", "", [&] { calls.push_back("second"); });

    EXPECT_TRUE(b.click());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    // Refused because the first handler left the object inactive, so "late" does not get to run
    // here either.
    EXPECT_FALSE(b.click());
}

// A press and its release form a pair: a second press while held is refused, and a release without
// a press returns false. Neither runs click bindings, so "click" stays out of the record.
TEST_F(UiModelTest, HoldControlPressesOnceAndAlwaysReleases) {
    GameObject& o = object("boost");
    auto& b = o.add_component<Button>();
    b.add_press_binding("GamePlayManager.BoostActive", "", [&] { calls.push_back("down"); });
    b.add_release_binding("GamePlayManager.BoostDeActive", "", [&] { calls.push_back("up"); });
    b.add_binding("GamePlayManager.Click", "", [&] { calls.push_back("click"); });

    EXPECT_FALSE(b.release());  // nothing held
    EXPECT_TRUE(b.press());
    EXPECT_TRUE(b.held());
    EXPECT_FALSE(b.press());
    b.interactable = false;  // the control greys out while held
    // Release depends on the held state and not on interactable. Otherwise a control greyed out in
    // mid-hold would stay stuck down, with its "up" handler never called.
    EXPECT_TRUE(b.release());
    EXPECT_FALSE(b.held());
    EXPECT_FALSE(b.press());
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "up"}));

    b.interactable = true;
    calls.clear();
    EXPECT_TRUE(b.press());
    o.set_active(false);  // hidden while held: lets go without a call
    EXPECT_FALSE(b.held());
    o.set_active(true);
    // Deactivating the object already dropped the hold, so making it active again does not bring
    // it back, and calls still contains just "down".
    EXPECT_FALSE(b.release());
    EXPECT_EQ(calls, std::vector<std::string>{"down"});
}

TEST_F(UiModelTest, WeakCallDoesNothingOnceItsTargetIsGone) {
    GameObject& target = object("handler");
    auto& label = target.add_component<engine::Text>("0");
    auto& b = object("button").add_component<Button>();
    // weak_call ties the handler to the label's lifetime, while the button and slider live on
    // other objects and outlast it. A plain lambda capturing label would be left with a dangling
    // reference.
    b.add_binding("Counter.Add", "",
                  engine::weak_call(label, [](engine::Text& t) { t.text += "+"; }));
    auto& s = object("slider").add_component<engine::Slider>();
    s.add_binding("Counter.Set", engine::weak_call(label, [](engine::Text& t, float v) {
                      t.text = std::to_string(static_cast<int>(v * 10));
                  }));

    b.click();
    EXPECT_EQ(label.text, "0+");
    // 0.5 * 10 is cut to the integer 5, and the text is replaced rather than extended, so "0+"
    // becomes "5".
    s.set_value(0.5f);
    EXPECT_EQ(label.text, "5");
    scene().destroy(target);
    // A frame is run after destroy before the bindings are tried again. From here on label must
    // not be read, which is why the last two calls check no text.
    eng.frame(1.0f / 64);
    EXPECT_TRUE(b.click());  // pressed, but the dead handler is skipped
    s.set_value(0.7f);
}

TEST_F(UiModelTest, FillAmountStaysWithinZeroAndOne) {
    struct Case {
        float set, stored;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Out-of-range input is clamped, so 1.7 and infinity are stored as 1. NaN needs its own row
    // because it compares false with both limits; it must end up as 0.
    const Case cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f},
                          {1.7f, 1.0f},  {inf, 1.0f},  {-inf, 0.0f}, {std::nanf(""), 0.0f}};
    auto& image = object("timerFiller").add_component<engine::Image>();
    image.filled = true;
    EXPECT_EQ(image.fill_amount(), 1.0f);  // a bar starts full
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        image.set_fill_amount(c.set);
        EXPECT_EQ(image.fill_amount(), c.stored);
    }
}

TEST_F(UiModelTest, SliderClampsAndCallsOnEveryChange) {
    auto& s = object("musicSlider").add_component<engine::Slider>(0.0f, 1.0f, 0.6f);
    std::vector<float> got;
    s.add_binding("settings.MusicSliderValueChanged", [&](float v) { got.push_back(v); });
    struct Case {
        float set, value;
        bool calls;
    };
    // The rows depend on their order, since each starts from the value the last one left. 2.0
    // clamps to 1 and calls; 5.0 also clamps to 1, which is no change, so it stays silent. NaN
    // arrives when the value is 0 and must leave it there without a call.
    const Case cases[] = {
        {0.25f, 0.25f, true}, {0.25f, 0.25f, false}, {2.0f, 1.0f, true},
        {5.0f, 1.0f, false},  {-1.0f, 0.0f, true},   {std::nanf(""), 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        got.clear();
        s.set_value(c.set);
        EXPECT_EQ(s.value(), c.value);
        const std::vector<float> expected =
            c.calls ? std::vector<float>{c.value} : std::vector<float>{};
        EXPECT_EQ(got, expected);
    }

    got.clear();
    s.set_value_without_notify(0.8f);
    EXPECT_EQ(s.value(), 0.8f);
    EXPECT_TRUE(got.empty());

    // The value is 0.8, below the new minimum, so it moves to 2 and the bindings hear of it just
    // as with set_value.
    s.set_range(2.0f, 10.0f);  // re-clamping moves the value
    EXPECT_EQ(s.value(), 2.0f);
    EXPECT_EQ(got, std::vector<float>{2.0f});
    s.set_whole_numbers(true);
    s.set_value(4.6f);
    EXPECT_EQ(s.value(), 5.0f);
    // The position is measured within the range, not from zero: (5 - 2) / (10 - 2) = 3/8.
    EXPECT_FLOAT_EQ(s.normalized_value(), 3.0f / 8.0f);
    EXPECT_THROW(s.set_range(1.0f, 0.0f), std::invalid_argument);
}

// slide_to is the guarded path for user input. The refused attempts must not reach the binding
// either, which is why changes ends at 1 after three calls.
TEST_F(UiModelTest, UserSlidingNeedsAnActiveInteractableSlider) {
    GameObject& o = object("soundSlider");
    auto& s = o.add_component<engine::Slider>();
    int changes = 0;
    s.add_binding("settings.SoundSliderValueChanged", [&](float) { ++changes; });
    s.interactable = false;
    EXPECT_FALSE(s.slide_to(0.5f));
    s.interactable = true;
    o.set_active(false);
    EXPECT_FALSE(s.slide_to(0.5f));
    o.set_active(true);
    EXPECT_TRUE(s.slide_to(0.5f));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(s.value(), 0.5f);
}

TEST_F(UiModelTest, ScreenRectFollowsAnchorPivotOffsetAndScale) {
    struct Case {
        const char* what;
        glm::vec2 screen, anchor_min, anchor_max, pivot, offset, size;
        glm::vec2 min, extent;
    };
    // Offset and size are scaled with the screen, then pivot * size is subtracted. In the first
    // row 640 + 10 - 50 = 600 and 360 - 20 - 25 = 315. When the anchors differ, size is added to
    // the span between them: at 1920x1080 the scale is 1.5, so the width is 1920 - 40 * 1.5 =
    // 1860.
    const Case cases[] = {
        {"centred on the reference screen",
         {1280, 720},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, -20},
         {100, 50},
         {600, 315},
         {100, 50}},
        {"top-left corner, pivot top-left",
         {1280, 720},
         {0, 0},
         {0, 0},
         {0, 0},
         {20, 30},
         {200, 100},
         {20, 30},
         {200, 100}},
        {"bottom-right at twice the size",
         {2560, 1440},
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 40},
         {2560 - 20 - 200, 1440 - 20 - 80},
         {200, 80}},
        {"full-screen stretch with insets",
         {1920, 1080},
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -20},
         {30, 15},
         {1860, 1050}},
        {"stretched across the top",
         {1280, 720},
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 10},
         {0, 60},
         {0, 10},
         {1280, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& w = object(c.what).add_component<engine::Image>();
        w.anchor_min = c.anchor_min;
        w.anchor_max = c.anchor_max;
        w.pivot = c.pivot;
        w.offset = c.offset;
        w.size = c.size;
        engine::ScreenRect r = w.screen_rect(c.screen);
        EXPECT_FLOAT_EQ(r.min.x, c.min.x);
        EXPECT_FLOAT_EQ(r.min.y, c.min.y);
        EXPECT_FLOAT_EQ(r.size.x, c.extent.x);
        EXPECT_FLOAT_EQ(r.size.y, c.extent.y);
    }
}

TEST_F(UiModelTest, CanvasScaleMixesWidthAndHeight) {
    struct Case {
        glm::vec2 screen;
        float match, scale;
    };
    // Match 0 follows the width and 1 the height, measured against 1280x720. Halfway, the ratios 2
    // and 1 blend to sqrt(2), not the plain average 1.5. An empty screen falls back to 1.
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.0f}, {{2560, 1440}, 0.5f, 2.0f},           {{2560, 720}, 0.0f, 2.0f},
        {{2560, 720}, 1.0f, 1.0f}, {{2560, 720}, 0.5f, std::sqrt(2.0f)}, {{0, 0}, 0.5f, 1.0f},
    };
    auto& canvas = object("hud").add_component<engine::Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        canvas.match_width_or_height = c.match;
        EXPECT_FLOAT_EQ(canvas.scale(c.screen), c.scale);
    }
}

TEST_F(UiModelTest, DrawListFollowsCanvasOrderThenHierarchy) {
    GameObject& dialog_root = object("dialog");
    // The dialog is created first but has the higher sort order, so its image must come last in
    // the list. Creation order alone would put it first.
    dialog_root.add_component<engine::Canvas>().sort_order = 5;
    GameObject& hud_root = object("hud");
    hud_root.add_component<engine::Canvas>();
    auto& dialog_bg = dialog_root.add_component<engine::Image>();
    auto& hud_bar = object("bar", &hud_root).add_component<engine::Image>();
    GameObject& button = object("button", &hud_root);
    auto& hud_button = button.add_component<Button>();
    auto& hud_label = object("label", &button).add_component<engine::Text>("Go");
    auto& hidden = object("hidden", &hud_root).add_component<engine::Image>();
    hidden.game_object().set_active(false);
    // It ties with the HUD canvas at order 0 and follows the HUD widgets, as its object was
    // created after theirs.
    auto& loose = object("loose").add_component<engine::Image>();  // no canvas: order 0

    using List = std::vector<engine::Widget*>;
    EXPECT_EQ(engine::Widget::draw_list(scene()),
              (List{&hud_bar, &hud_button, &hud_label, &loose, &dialog_bg}));

    dialog_root.get_component<engine::Canvas>()->set_enabled(false);
    EXPECT_EQ(engine::Widget::draw_list(scene()),
              (List{&hud_bar, &hud_button, &hud_label, &loose}));
    EXPECT_FALSE(dialog_bg.visible());
    EXPECT_TRUE(hud_label.visible());

    // A disabled outer canvas hides an enabled inner one too.
    auto& popup = object("popup", &dialog_root);
    popup.add_component<engine::Canvas>().sort_order = 9;
    auto& popup_text = object("text", &popup).add_component<engine::Text>("Paused");
    EXPECT_FALSE(popup_text.visible());
    dialog_root.get_component<engine::Canvas>()->set_enabled(true);
    EXPECT_TRUE(popup_text.visible());
    EXPECT_EQ(engine::Widget::draw_list(scene()).back(), &popup_text);
}

TEST_F(UiModelTest, PointerFindsTheFrontButtonThroughItsLabel) {
    const glm::vec2 screen{1280, 720};
    GameObject& root = object("hud");
    root.add_component<engine::Canvas>();
    GameObject& under = object("under", &root);
    auto& under_button = under.add_component<Button>();
    // No anchor, pivot or offset is set, so the hits rely on the defaults centring the buttons at
    // (640, 360). The large one then spans x from 440 to 840 and the small one from 590 to 690, so
    // x = 500 reaches just the large one.
    under_button.size = {400, 400};
    GameObject& over = object("over", &root);
    auto& over_button = over.add_component<Button>();
    over_button.size = {100, 100};
    auto& label = object("label", &over).add_component<engine::Text>("Fire");
    label.size = {100, 100};
    label.raycast_target = true;

    EXPECT_EQ(engine::Widget::pick(scene(), screen, {640, 360}), &label);
    // The pointer hits the label, and the lookup goes on from there to the button on its parent
    // object.
    EXPECT_EQ(Button::at(scene(), screen, {640, 360}), &over_button);
    EXPECT_EQ(Button::at(scene(), screen, {500, 360}), &under_button);
    EXPECT_EQ(Button::at(scene(), screen, {10, 10}), nullptr);
    over_button.interactable = false;  // a greyed button still catches the pointer
    // The result is null and not under_button: a greyed button in front blocks the one behind it
    // instead of letting the press fall through.
    EXPECT_EQ(Button::at(scene(), screen, {640, 360}), nullptr);
}

TEST_F(UiModelTest, SecondWidgetOnOneObjectIsReported) {
    std::vector<std::string> lines;
    auto sub = engine::Log::Written.subscribe([&](const std::string& l) { lines.push_back(l); });
    GameObject& o = object("odd");
    o.add_component<engine::Image>();
    EXPECT_TRUE(lines.empty());
    o.add_component<engine::Text>();
    // Stops the test if no line was logged, since lines[0] would then be out of range. The first
    // widget logs nothing and the second exactly one line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("odd carries more than one widget"), std::string::npos);
}

}  // namespace
