// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "desktop/hud/EnemyMarkers.hpp"
#include "desktop/hud/HudControls.hpp"
#include "desktop/hud/LowHealthWarning.hpp"
#include "desktop/hud/MissionPointer.hpp"

namespace {

using velmaro::desktop::CombatEffects;
using velmaro::desktop::EnemyMarkers;
using velmaro::desktop::HudControls;
using velmaro::desktop::LowHealthWarning;
using velmaro::desktop::MissionPointer;

const glm::vec2 kWindow{1280.0f, 720.0f};
// The player at the origin, the camera 4 m behind and looking along +z.
const glm::mat4 kView = glm::lookAt(glm::vec3(0, 2, -4), glm::vec3(0, 2, 10), glm::vec3(0, 1, 0));
const glm::mat4 kProjection = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 1000.0f);

CombatEffects::Foe foe(glm::vec3 at, bool hit = false, bool shooting = false, float health = 0.5f) {
    return {at, health, hit, shooting};
}

std::vector<EnemyMarkers::Mark> marks(const CombatEffects::Foe& f,
                                      const std::vector<engine::ScreenRect>& controls = {}) {
    return EnemyMarkers::place({f}, glm::vec3(0.0f), kView, kProjection, kWindow, controls);
}

// Which enemies get a bar, which an edge marker, and which nothing.
TEST(EnemyMarkersTest, BarsForNearOrStruckEnemiesInViewMarkersForNearOrShootingOnesOutOfIt) {
    enum class Want { nothing, bar, edge };
    struct Case {
        const char* what;
        CombatEffects::Foe foe;
        Want want;
    };
    const Case cases[] = {
        {"ahead, near", foe({0, 1, 30}), Want::bar},
        {"ahead, beyond the bars' reach", foe({0, 1, 70}), Want::nothing},
        {"ahead, far but struck", foe({0, 1, 150}, true), Want::bar},
        {"ahead, near, no health to show", foe({0, 1, 30}, false, false, -1.0f), Want::nothing},
        {"ahead, far and shooting: in view, no edge marker", foe({0, 1, 150}, false, true),
         Want::nothing},
        {"behind, near", foe({0, 1, -50}), Want::edge},
        {"behind, beyond the markers' reach", foe({0, 1, -100}), Want::nothing},
        {"behind, far but shooting", foe({0, 1, -100}, false, true), Want::edge},
        {"to the right, near", foe({-40, 1, 5}), Want::edge},
        {"above, shooting (a raider over the jet)", foe({0, 120, 20}, false, true), Want::edge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<EnemyMarkers::Mark> m = marks(c.foe);
        if (c.want == Want::nothing) {
            EXPECT_TRUE(m.empty());
            continue;
        }
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].edge, c.want == Want::edge);
        EXPECT_EQ(m[0].shooting, c.foe.shooting);
        EXPECT_FLOAT_EQ(m[0].health, c.foe.health);
        EXPECT_GE(m[0].at.x, 0.0f);
        EXPECT_LE(m[0].at.x, kWindow.x);
        EXPECT_GE(m[0].at.y, 0.0f);
        EXPECT_LE(m[0].at.y, kWindow.y);
    }
}

// A bar stands over its enemy; a marker rides the edge band on the enemy's side, pointing
// its way.
TEST(EnemyMarkersTest, BarsSitOverTheirEnemyAndMarkersOnTheEdgeTowardIt) {
    const std::vector<EnemyMarkers::Mark> ahead = marks(foe({0, 1, 30}));
    ASSERT_EQ(ahead.size(), 1u);
    EXPECT_NEAR(ahead[0].at.x, kWindow.x / 2, 1.0f);

    const glm::vec2 band = EnemyMarkers::kEdgeMargin;  // a 720 px high window: no scaling
    struct Case {
        const char* what;
        glm::vec3 at;
        float x, y;  // expected point; NAN where only the other is asserted
        float angle;
    };
    const float pi = 3.14159265f;
    const Case cases[] = {
        {"left", {40, 2, 5}, band.x, NAN, pi},
        {"right", {-40, 2, 5}, kWindow.x - band.x, NAN, 0.0f},
        {"above", {0, 120, 20}, NAN, band.y, -pi / 2},
        {"straight behind: turn, the arrow at the bottom",
         {0, 2, -60},
         NAN,
         kWindow.y - band.y,
         pi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<EnemyMarkers::Mark> m = marks(foe(c.at, false, true));
        ASSERT_EQ(m.size(), 1u);
        ASSERT_TRUE(m[0].edge);
        if (!std::isnan(c.x)) {
            EXPECT_NEAR(m[0].at.x, c.x, 1.0f);
        }
        if (!std::isnan(c.y)) {
            EXPECT_NEAR(m[0].at.y, c.y, 1.0f);
        }
        EXPECT_NEAR(std::remainder(m[0].angle - c.angle, 2 * pi), 0.0f, 0.05f);
    }
}

// A marker that would fall on a control slides in along its bearing until clear of it.
TEST(EnemyMarkersTest, EdgeMarkersSlideOffTheHudsControls) {
    const EnemyMarkers::Mark free = marks(foe({-40, 2, 5}))[0];
    const engine::ScreenRect button{{kWindow.x - 160.0f, free.at.y - 50.0f}, {150.0f, 100.0f}};
    ASSERT_TRUE(HudControls::touches(button, free.at, EnemyMarkers::kMarkerRadius));
    const EnemyMarkers::Mark moved = marks(foe({-40, 2, 5}), {button})[0];
    EXPECT_FALSE(HudControls::touches(button, moved.at, EnemyMarkers::kMarkerRadius));
    EXPECT_LT(moved.at.x, button.min.x);
    EXPECT_NEAR(moved.angle, free.angle, 1e-5f);
    // Slid toward the centre: on the line from the centre to where it was.
    const glm::vec2 centre = kWindow * 0.5f;
    const glm::vec2 a = glm::normalize(free.at - centre), b = glm::normalize(moved.at - centre);
    EXPECT_NEAR(a.x * b.y - a.y * b.x, 0.0f, 1e-3f);
}

TEST(HudControlsTest, KeepClearSlidesTowardTheCentreOnlyAsFarAsNeeded) {
    const glm::vec2 centre{640, 360};
    const engine::ScreenRect bars{{16, 16}, {392, 118}};
    // Clear already: stays.
    EXPECT_EQ(MissionPointer::keep_clear({640, 500}, centre, 20.0f, {bars}), glm::vec2(640, 500));
    // On the bars: out along the line to the centre, just clear of them.
    const glm::vec2 moved = MissionPointer::keep_clear({200, 110}, centre, 20.0f, {bars});
    EXPECT_FALSE(HudControls::touches(bars, moved, 20.0f));
    EXPECT_TRUE(HudControls::touches(
        bars, moved + glm::normalize(glm::vec2(200, 110) - centre) * 4.0f, 20.0f));
    // Nowhere clear: the centre.
    const engine::ScreenRect all{{0, 0}, {1280, 720}};
    EXPECT_EQ(MissionPointer::keep_clear({100, 100}, centre, 20.0f, {all}), centre);

    EXPECT_TRUE(HudControls::overlap({{0, 0}, {10, 10}}, {{5, 5}, {10, 10}}));
    EXPECT_FALSE(HudControls::overlap({{0, 0}, {10, 10}}, {{10, 0}, {10, 10}}));  // an edge
    EXPECT_FALSE(HudControls::overlap({{0, 0}, {10, 10}}, {{0, 20}, {10, 10}}));
}

// Below a quarter of the health, alive: the warning's vignette and heartbeat, beating twice
// a beat and looping exactly one beat of sound.
TEST(LowHealthWarningTest, WarnsALivingPlayerBelowAQuarterInTheHeartsRhythm) {
    EXPECT_FALSE(LowHealthWarning::warns(std::nullopt));  // no level, no health bar
    EXPECT_FALSE(LowHealthWarning::warns(1.0f));
    EXPECT_FALSE(LowHealthWarning::warns(0.25f));
    EXPECT_TRUE(LowHealthWarning::warns(0.24f));
    EXPECT_TRUE(LowHealthWarning::warns(0.01f));
    EXPECT_FALSE(LowHealthWarning::warns(0.0f));  // destroyed: the level's end takes over

    const float beat = LowHealthWarning::kBeat;
    EXPECT_GT(LowHealthWarning::pulse(0.0f), 0.9f);
    EXPECT_LT(LowHealthWarning::pulse(beat * 0.15f), LowHealthWarning::pulse(beat * 0.25f));
    EXPECT_LT(LowHealthWarning::pulse(beat * 0.9f), 0.1f);  // quiet before the next beat
    EXPECT_NEAR(LowHealthWarning::pulse(beat * 3.0f + 0.05f), LowHealthWarning::pulse(0.05f),
                1e-3f);

    const LowHealthWarning warning;
    ASSERT_TRUE(warning.heartbeat());
    EXPECT_NEAR(warning.heartbeat()->length(), beat, 1e-3f);
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
