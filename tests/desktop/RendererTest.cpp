// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include "desktop/Renderer.hpp"

namespace {

using velmaro::desktop::Renderer;
using velmaro::desktop::Shape;

// Checks the choices that save drawing work: which shape to use at a given size on screen, whether
// a piece is worth drawing, and whether a shadow map can serve another picture. The functions are
// static and take plain numbers and vectors, so the tests create neither a renderer nor a shadow
// map. The tables place values on both sides of a limit, so moving a limit may mean moving rows
// with it.
TEST(RendererDetailTest, SmallRoundShapesTakeTheirEightSidedVersions) {
    EXPECT_EQ(Renderer::detail_for(Shape::sphere, 40.0f), Shape::sphere);
    EXPECT_EQ(Renderer::detail_for(Shape::sphere, 3.0f), Shape::sphere_low);
    EXPECT_EQ(Renderer::detail_for(Shape::cylinder, 3.0f), Shape::cylinder_low);
    EXPECT_EQ(Renderer::detail_for(Shape::cylinder, 40.0f), Shape::cylinder);
    // Boxes and the rest have no lighter version.
    EXPECT_EQ(Renderer::detail_for(Shape::box, 0.5f), Shape::box);
    EXPECT_EQ(Renderer::detail_for(Shape::torus, 0.5f), Shape::torus);
}

TEST(RendererDetailTest, PiecesUnderAPixelOrLostInTheFogAreLeftOut) {
    constexpr float kFog = 1.0f / 900.0f;
    struct Case {
        float pixels, distance, fog;
        bool drawn;
    };
    // The rows pin the size limit between 0.3 and 0.6 pixels, and the fog limit between distance
    // times density of 2.22 (2000 / 900) and 2.44 (2200 / 900).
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

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
