// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "desktop/render/Renderer.hpp"
#include "desktop/render/ShadowMap.hpp"

namespace {

using velmaro::desktop::Renderer;
using velmaro::desktop::Shape;
using velmaro::desktop::ShadowMap;

// The switch to the low version lies somewhere between 3 and 40 for both round shapes. Shapes
// without a low version must come back unchanged even at 0.5, so a caller can pass any of the
// shapes tested here without checking first.
TEST(RendererDetailTest, SmallRoundShapesTakeTheirEightSidedVersions) {
    EXPECT_EQ(Renderer::detail_for(Shape::sphere, 40.0f), Shape::sphere);
    EXPECT_EQ(Renderer::detail_for(Shape::sphere, 3.0f), Shape::sphere_low);
    EXPECT_EQ(Renderer::detail_for(Shape::cylinder, 3.0f), Shape::cylinder_low);
    EXPECT_EQ(Renderer::detail_for(Shape::cylinder, 40.0f), Shape::cylinder);
    // Boxes and the rest have no lighter version.
    EXPECT_EQ(Renderer::detail_for(Shape::box, 0.5f), Shape::box);
    EXPECT_EQ(Renderer::detail_for(Shape::torus, 0.5f), Shape::torus);
}

TEST(RendererPlayerFadeTest, TheRobotFadesOnlyAsTheCameraComesNearItsBody) {
    // The robot at (10, 0, 5) turned to face +x: its back is toward -x.
    const glm::mat4 robot = glm::rotate(glm::translate(glm::mat4(1.0f), {10.0f, 0.0f, 5.0f}),
                                        glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // Both bounds are inclusive. Equal bounds pin the value: 1 to 1 demands a fully opaque robot
    // and 0.2 to 0.2 the faintest it gets, while 0.2 to 0.99 asks just for some fading.
    struct Case {
        const char* name;
        glm::vec3 eye;
        float least, most;
    };
    // Measured over the ground, the eye is 6.5 m away when following, about 3 m over the shoulder
    // (2 along x, 2.2 along z) and 1.4 m at its back. Fading must therefore start somewhere
    // between 3 m and 1.4 m.
    const Case cases[] = {
        {"FollowingBehind", {3.5f, 2.5f, 5.0f}, 1.0f, 1.0f},
        {"OverTheShoulder", {8.0f, 2.5f, 2.8f}, 1.0f, 1.0f},
        {"AtItsBack", {8.6f, 2.0f, 5.0f}, 0.2f, 0.99f},
        {"InsideIt", {10.0f, 1.5f, 5.0f}, 0.2f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float alpha = Renderer::player_alpha(robot, c.eye);
        EXPECT_GE(alpha, c.least);
        EXPECT_LE(alpha, c.most);
    }
}

TEST(RendererDetailTest, PiecesUnderAPixelOrLostInTheFogAreLeftOut) {
    constexpr float kFog = 1.0f / 900.0f;
    struct Case {
        float pixels, distance, fog;
        bool drawn;
    };
    // Each limit is bracketed by two rows: size between 0.3 and 0.6, and distance, at this fog
    // density, between 2000 and 2200 m. Changing either cut-off within its bracket keeps the test
    // passing.
    const Case cases[] = {
        {40.0f, 10.0f, kFog, true},
        {0.6f, 300.0f, kFog, true},     // a bench far down the street still shows
        {0.3f, 300.0f, kFog, false},    // under a pixel across
        {5.0f, 2000.0f, kFog, true},    // the fog still lets some colour through
        {5.0f, 2200.0f, kFog, false},   // the fog's colour alone
        {5.0f, 1.0e5f, 0.0f, true},     // no fog: only size counts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Renderer::worth_drawing(c.pixels, c.distance, c.fog), c.drawn)
            << c.pixels << " px at " << c.distance << " m";
    }
}

TEST(ShadowMapReuseTest, AMapServesTheNextPictureOnlyWhileSunAndViewStandStill) {
    const glm::vec3 noon = glm::normalize(glm::vec3(0.3f, -0.9f, 0.38f));
    const glm::vec3 dusk = glm::normalize(glm::vec3(0.85f, -0.3f, 0.35f));
    const glm::vec3 at(10.0f, 0.0f, 60.0f);
    const glm::vec3 slack(ShadowMap::kFocusSlack, 0.0f, 0.0f);
    struct Case {
        const char* what;
        glm::vec3 focus, light;
        int pictures_since;
        bool fits;
    };
    // The rows at 0.99 and 1.01 of the slack bracket the allowed walk. The tripled light must
    // match, so length cannot count, yet a zero light has no direction and must be refused. Adding
    // 0.01 along x turns the sun by roughly half a degree, which is already too much.
    const Case cases[] = {
        {"the picture after, nothing moved", at, noon, 0, true},
        {"the sun's direction given at another length", at, noon * 3.0f, 0, true},
        {"the view walked just within the slack", at + slack * 0.99f, noon, 0, true},
        {"the view moved past the slack", at + slack * 1.01f, noon, 0, false},
        {"the map has served its pictures", at, noon, ShadowMap::kReusedPictures, false},
        {"another sun", at, dusk, 0, false},
        {"the sun turned a little", at, glm::normalize(noon + glm::vec3(0.01f, 0.0f, 0.0f)), 0,
         false},
        {"no sun", at, glm::vec3(0.0f), 0, false},
    };
    for (const Case& c : cases) {
        // The first two arguments describe the map as drawn, the last two the picture about to be
        // drawn.
        EXPECT_EQ(ShadowMap::still_fits(at, noon, c.pictures_since, c.focus, c.light), c.fits)
            << c.what;
    }
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
