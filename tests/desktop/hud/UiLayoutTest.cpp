// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "desktop/hud/UiLayout.hpp"
#include "engine/EngineTestKit.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace {

using velmaro::desktop::UiLayout;

class UiLayoutTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load([](engine::Scene&) {});
    }
};

float area(const std::vector<glm::vec2>& fan) {
    float a = 0.0f;
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
        const glm::vec2 u = fan[i] - fan[0], v = fan[i + 1] - fan[0];
        a += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}

// The HUD's corners, a centred dialog and a full-screen fade on the window sizes the game
// must fit, portrait included.
TEST_F(UiLayoutTest, AnchoredWidgetsLandOnEveryWindowSize) {
    auto& canvas_object = scene().create_object("Hud");
    canvas_object.add_component<engine::Canvas>();
    auto& fire =
        scene().create_object("Fire", &canvas_object).add_component<engine::Button>("Fire");
    fire.set_anchor({1.0f, 1.0f});
    fire.pivot = {1.0f, 1.0f};
    fire.offset = {-20.0f, -20.0f};
    fire.size = {160.0f, 160.0f};
    auto& dialog = scene().create_object("Dialog", &canvas_object).add_component<engine::Image>();
    dialog.size = {600.0f, 400.0f};
    auto& fade = scene().create_object("Fade", &canvas_object).add_component<engine::Image>();
    fade.stretch_to_screen();

    const glm::vec2 windows[] = {{1280, 720}, {1920, 1080}, {2560, 1440},
                                 {720, 1280}, {1024, 768},  {3440, 1440}};
    for (glm::vec2 w : windows) {
        SCOPED_TRACE(std::to_string(int(w.x)) + "x" + std::to_string(int(w.y)));
        const float s =
            std::sqrt((w.x / 1280.0f) * (w.y / 720.0f));  // width and height matched half and half
        EXPECT_NEAR(UiLayout::scale(fire, w), s, 1e-4f);

        const engine::ScreenRect f = UiLayout::rect(fire, w);
        EXPECT_NEAR(f.max().x, w.x - 20.0f * s, 1e-2f);
        EXPECT_NEAR(f.max().y, w.y - 20.0f * s, 1e-2f);
        EXPECT_NEAR(f.size.x, 160.0f * s, 1e-2f);
        EXPECT_GE(f.min.x, 0.0f);
        EXPECT_GE(f.min.y, 0.0f);

        const engine::ScreenRect d = UiLayout::rect(dialog, w);
        EXPECT_NEAR(d.center().x, w.x / 2.0f, 1e-2f);
        EXPECT_NEAR(d.center().y, w.y / 2.0f, 1e-2f);
        EXPECT_NEAR(d.size.x / d.size.y, 1.5f, 1e-4f);

        const engine::ScreenRect all = UiLayout::rect(fade, w);
        EXPECT_EQ(all.min, glm::vec2(0.0f));
        EXPECT_EQ(all.size, w);
    }
}

TEST_F(UiLayoutTest, TextSizesScaleWithTheWindowButStayReadable) {
    auto& text = scene().create_object("Label").add_component<engine::Text>("Level 3");
    text.font_size = 24.0f;
    EXPECT_FLOAT_EQ(UiLayout::font_pixels(text, {1280, 720}), 24.0f);
    EXPECT_FLOAT_EQ(UiLayout::font_pixels(text, {2560, 1440}), 48.0f);
    text.font_size = 8.0f;
    EXPECT_FLOAT_EQ(UiLayout::font_pixels(text, {640, 360}), UiLayout::kMinFontPixels);
}

TEST(UiLayoutAlignTest, TextSitsWhereItsAlignmentSays) {
    using A = engine::TextAlignment;
    const engine::ScreenRect r{{100, 200}, {300, 100}};
    const glm::vec2 text{100, 20};
    struct Case {
        A alignment;
        glm::vec2 corner;
    };
    const Case cases[] = {
        {A::upper_left, {100, 200}},  {A::upper_center, {200, 200}},  {A::upper_right, {300, 200}},
        {A::middle_left, {100, 240}}, {A::middle_center, {200, 240}}, {A::middle_right, {300, 240}},
        {A::lower_left, {100, 280}},  {A::lower_center, {200, 280}},  {A::lower_right, {300, 280}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UiLayout::align(r, text, c.alignment), c.corner) << static_cast<int>(c.alignment);
    }
}

TEST(UiLayoutFillTest, FilledImagesShowTheirShare) {
    using M = engine::FillMethod;
    const engine::ScreenRect r{{10, 20}, {200, 100}};
    struct Case {
        M method;
        bool reversed;
        float amount;
        engine::ScreenRect expected;
    };
    const Case rects[] = {
        {M::horizontal, false, 0.25f, {{10, 20}, {50, 100}}},  // grows from the left
        {M::horizontal, true, 0.25f, {{160, 20}, {50, 100}}},  // from the right
        {M::vertical, false, 0.5f, {{10, 70}, {200, 50}}},     // from the bottom
        {M::vertical, true, 0.5f, {{10, 20}, {200, 50}}},      // from the top
        {M::horizontal, false, 2.0f, {{10, 20}, {200, 100}}},  // clamped
        {M::horizontal, false, std::nanf(""), {{10, 20}, {0, 100}}},
    };
    for (const Case& c : rects) {
        const UiLayout::Fill f = UiLayout::fill(r, c.method, c.reversed, c.amount);
        EXPECT_FALSE(f.radial);
        EXPECT_EQ(f.rect.min, c.expected.min);
        EXPECT_EQ(f.rect.size, c.expected.size);
    }
    EXPECT_TRUE(UiLayout::fill(r, M::horizontal, false, 0.0f).empty());

    // The sweep is by angle: whole quarters cover whole quarters of any rectangle.
    const float full = r.size.x * r.size.y;
    for (float amount : {0.25f, 0.5f, 0.75f, 1.0f}) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::to_string(amount) + (reversed ? " reversed" : ""));
            const UiLayout::Fill f = UiLayout::fill(r, M::radial, reversed, amount);
            ASSERT_TRUE(f.radial);
            EXPECT_NEAR(area(f.fan), full * amount, full * 0.03f);
            EXPECT_EQ(f.fan.front(), r.center());
            EXPECT_NEAR(f.fan[1].x, r.center().x, 1e-3f);  // starts straight up
            EXPECT_NEAR(f.fan[1].y, r.min.y, 1e-3f);
            // A quarter goes clockwise (right) or, reversed, counter-clockwise (left).
            if (amount == 0.25f) {
                for (const glm::vec2& p : f.fan) {
                    if (reversed) {
                        EXPECT_LE(p.x, r.center().x + 1e-3f);
                    } else {
                        EXPECT_GE(p.x, r.center().x - 1e-3f);
                    }
                }
            }
        }
    }
    EXPECT_TRUE(UiLayout::fill(r, M::radial, false, 0.0f).empty());
    // A tenth of a turn on a square: the triangle from the centre to the top edge at 36 degrees.
    const engine::ScreenRect square{{0, 0}, {100, 100}};
    const float expected = 0.5f * 50.0f * 50.0f * std::tan(0.2f * 3.14159265f);
    EXPECT_NEAR(area(UiLayout::fill(square, M::radial, false, 0.1f).fan), expected, 1.0f);
}

TEST(UiLayoutTouchTest, TouchPointsMapOntoTheWindow) {
    EXPECT_EQ(UiLayout::touch_to_window({0.5f, 0.25f}, {1280, 720}), glm::vec2(640, 180));
    EXPECT_EQ(UiLayout::touch_to_window({1.2f, -0.1f}, {720, 1280}), glm::vec2(720, 0));
}

TEST(UiLayoutTextTest, RichTextTagsAreDroppedAndOtherAngleBracketsKept) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"<b>Level 3</b>", "Level 3"},  {"<color=#ff0000>50</color> coins", "50 coins"},
        {"<size=40>BIG</size>", "BIG"}, {"<B>loud</B>", "loud"},
        {"1 < 2 > 0", "1 < 2 > 0"},     {"<html>", "<html>"},
        {"unclosed <b", "unclosed <b"},
    };
    for (const Case& c : cases) EXPECT_EQ(UiLayout::plain_text(c.in), c.out) << c.in;
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
