// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "desktop/render/ViewVolume.hpp"

namespace {

using velmaro::desktop::ViewVolume;

// The last field is true as soon as part of the sphere lies in the volume; its centre may be
// outside.
struct SphereCase {
    const char* what;
    glm::vec3 centre;
    float radius;
    bool touches;
};

// The engine's camera: left-handed, looking along +z from the origin, 90 degrees high and
// wide, near 1, far 100.
TEST(ViewVolumeTest, ACameraSeesWhatIsInFrontWithinItsAnglesAndDepth) {
    const glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
    const glm::mat4 view = glm::lookAtLH(glm::vec3(0.0f), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    // The volume is built from world-to-clip, so the projection stands left of the view and
    // spheres are given in world space.
    const ViewVolume volume(projection * view);
    // At 90 degrees the side planes are |x| = z and |y| = z. The sphere at (12, 0, 10) has its
    // centre 2 / sqrt(2) = 1.41 outside the right plane, less than its radius of 2, so it touches;
    // at (30, 0, 10) the gap is 14.1.
    const SphereCase cases[] = {
        {"straight ahead", {0, 0, 50}, 1, true},
        {"behind", {0, 0, -5}, 1, false},
        {"behind, reaching past the near plane", {0, 0, -0.5f}, 2, true},
        {"beyond the far plane", {0, 0, 103}, 2, false},
        {"straddling the far plane", {0, 0, 101}, 2, true},
        {"off to the right", {30, 0, 10}, 1, false},
        {"reaching in from the right", {12, 0, 10}, 2, true},
        {"above", {0, 40, 20}, 5, false},
    };
    for (const SphereCase& c : cases) {
        EXPECT_EQ(volume.touches(c.centre, c.radius), c.touches) << c.what;
    }
}

TEST(ViewVolumeTest, TheSunsBoxIsOrthographicAndTheDefaultSeesEverything) {
    const ViewVolume box(glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, 1.0f, 50.0f));
    EXPECT_TRUE(box.touches({9, -9, -20}, 0.5f));
    // The centre is 2 past the side at x = 10, more than the radius of 1.
    EXPECT_FALSE(box.touches({12, 0, -20}, 1.0f));
    EXPECT_FALSE(box.touches({0, 0, -60}, 5.0f));  // past the far plane (-z in view space)
    // A default volume must reject nothing, not even a far-off point of radius 0.
    EXPECT_TRUE(ViewVolume().touches({1e6f, -1e6f, 1e6f}, 0.0f));
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
