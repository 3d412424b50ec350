// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include "desktop/Renderer.hpp"

namespace {

using velmaro::desktop::Renderer;
using velmaro::desktop::Shape;

TEST(RendererDetailTest, SmallRoundShapesTakeTheirEightSidedVersions) {
    EXPECT_EQ(Renderer::detail_for(Shape::sphere, 40.0f), Shape::sphere);
    EXPECT_EQ(Renderer::detail_for(Shape::sphere, 3.0f), Shape::sphere_low);
    EXPECT_EQ(Renderer::detail_for(Shape::cylinder, 3.0f), Shape::cylinder_low);
    EXPECT_EQ(Renderer::detail_for(Shape::cylinder, 40.0f), Shape::cylinder);
    // Boxes and the rest have no lighter version.
    EXPECT_EQ(Renderer::detail_for(Shape::box, 0.5f), Shape::box);
    EXPECT_EQ(Renderer::detail_for(Shape::torus, 0.5f), Shape::torus);
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
