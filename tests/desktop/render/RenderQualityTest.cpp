// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "desktop/effects/ParticleRenderer.hpp"
#include "desktop/render/RenderQuality.hpp"
#include "desktop/render/ShadowMap.hpp"

namespace {

using velmaro::desktop::ParticleRenderer;
using velmaro::desktop::RenderQuality;
using velmaro::desktop::ShadowMap;
using Level = RenderQuality::Level;

// Checks the quality presets, the way a name or the environment selects one, and two drawing rules
// that take their numbers from a preset. RenderQuality::of gives the values of a level; parse
// turns a name into a level or nothing, and named and chosen throw std::invalid_argument for a
// name they do not know. The last two tests call static functions of ShadowMap and
// ParticleRenderer directly, with no object of either class.
TEST(RenderQualityTest, EachPresetCostsAndShowsMoreThanTheOneBelow) {
    const RenderQuality low = RenderQuality::of(Level::low);
    const RenderQuality medium = RenderQuality::of(Level::medium);
    const RenderQuality high = RenderQuality::of(Level::high);
    EXPECT_EQ(low.level, Level::low);
    EXPECT_EQ(medium.level, Level::medium);
    EXPECT_EQ(high.level, Level::high);
    // Low draws straight to the window, as the game did before the presets.
    EXPECT_FALSE(low.needs_scene_target());
    EXPECT_EQ(low.shadow_taps, 1);
    // Medium softens the shadows and draws straight to the window as well.
    EXPECT_FALSE(medium.needs_scene_target());
    EXPECT_GT(medium.shadow_taps, low.shadow_taps);
    EXPECT_EQ(medium.msaa_samples, 0);
    EXPECT_FALSE(medium.ssao);
    // High multisamples (FXAA where the driver cannot) and shades the ambient light.
    EXPECT_GE(high.msaa_samples, 2);
    EXPECT_TRUE(high.fxaa);
    EXPECT_TRUE(high.ssao);
    const RenderQuality* order[] = {&low, &medium, &high};
    // Compares neighbours only, low with medium and medium with high. Most values may stay equal
    // from one preset to the next, but shadow_taps has to rise each time.
    for (int i = 0; i + 1 < 3; ++i) {
        const RenderQuality& a = *order[i];
        const RenderQuality& b = *order[i + 1];
        SCOPED_TRACE(RenderQuality::name(b.level));
        EXPECT_LE(a.shadow_map_size, b.shadow_map_size);
        EXPECT_LT(a.shadow_taps, b.shadow_taps);
        // This one runs the other way: a cheaper preset keeps the same shadow map for at least as
        // many pictures.
        EXPECT_GE(a.shadow_reused_pictures, b.shadow_reused_pictures);
        EXPECT_LE(a.particle_scale, b.particle_scale);
        EXPECT_LE(a.draw_distance, b.draw_distance);
        EXPECT_LE(a.bloom_scale, b.bloom_scale);
    }
    // Even the lowest preset must draw some particles, and the scale is a share, so it ends at 1.
    EXPECT_GT(low.particle_scale, 0.0f);
    EXPECT_LE(high.particle_scale, 1.0f);
    EXPECT_LE(high.draw_distance, 1.0f);  // the fog hides everything past it anyway
}

TEST(RenderQualityTest, NamesReadBackAndAWrongOneSaysWhatIsWanted) {
    for (Level level : {Level::low, Level::medium, Level::high}) {
        EXPECT_EQ(RenderQuality::parse(RenderQuality::name(level)), level);
        EXPECT_EQ(RenderQuality::named(RenderQuality::name(level), "--quality").level, level);
    }
    // Names match exactly: capitals, a leading space and a shortened form are all refused.
    for (const char* wrong : {"ultra", "High", "", " low", "med"}) {
        SCOPED_TRACE(wrong);
        // parse reports a wrong name with an empty optional, while named below throws and puts the
        // source of the name at the front of its message.
        EXPECT_FALSE(RenderQuality::parse(wrong).has_value());
        try {
            RenderQuality::named(wrong, "--quality");
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("--quality takes low, medium or high, not '") + wrong + "'");
        }
    }
}

TEST(RenderQualityTest, TheOptionWinsOverTheEnvironmentWhichWinsOverMedium) {
    // A variable of the test's own, so a quality set in the environment of whoever runs the tests
    // neither affects the result nor gets overwritten.
    constexpr const char* kVariable = "VELMARO_QUALITY_UNDER_TEST";
    unsetenv(kVariable);
    EXPECT_EQ(RenderQuality::chosen(std::nullopt, kVariable).level, Level::medium);
    // Set but empty counts as not set and gives medium, although an empty name is refused when it
    // is passed to named.
    setenv(kVariable, "", 1);
    EXPECT_EQ(RenderQuality::chosen(std::nullopt, kVariable).level, Level::medium);
    setenv(kVariable, "low", 1);
    EXPECT_EQ(RenderQuality::chosen(std::nullopt, kVariable).level, Level::low);
    EXPECT_EQ(RenderQuality::chosen(std::string("high"), kVariable).level, Level::high);
    setenv(kVariable, "best", 1);
    try {
        RenderQuality::chosen(std::nullopt, kVariable);
        ADD_FAILURE() << "a wrong environment value was accepted";
    } catch (const std::invalid_argument& e) {
        // The message opens with the variable's name, so the user learns that the wrong word came
        // from the environment and not from the option.
        EXPECT_EQ(std::string(e.what()),
                  std::string(kVariable) + " takes low, medium or high, not 'best'");
    }
    // The option decides alone: a wrong environment does not stop a right option.
    EXPECT_EQ(RenderQuality::chosen(std::string("low"), kVariable).level, Level::low);
    EXPECT_THROW(RenderQuality::chosen(std::string("none"), kVariable), std::invalid_argument);
    // The environment belongs to the whole process and would otherwise carry over into later
    // tests.
    unsetenv(kVariable);
}

TEST(RenderQualityTest, TheSunsMapServesAsManyPicturesAsThePresetSays) {
    // The same sun and position are passed as old and new, so the age of the map alone decides.
    const glm::vec3 sun(0.3f, -0.9f, 0.38f), at(10.0f, 0.0f, 60.0f);
    for (Level level : {Level::low, Level::medium, Level::high}) {
        const int reused = RenderQuality::of(level).shadow_reused_pictures;
        SCOPED_TRACE(RenderQuality::name(level));
        // Runs up to and including the limit. With a limit of 2, ages 0 and 1 still fit and 2 does
        // not; with a limit of 0 the map is never reused.
        for (int since = 0; since <= reused; ++since) {
            EXPECT_EQ(ShadowMap::still_fits(at, sun, since, at, sun, reused), since < reused)
                << since << " pictures since";
        }
    }
}

TEST(RenderQualityTest, FewerParticlesDrawnAreTheSameOnesAndTheirShare) {
    // Lifetimes as the effects draw them, each particle its own.
    constexpr int kParticles = 20000;
    for (float share : {0.25f, 0.5f, 0.75f}) {
        int drawn = 0;
        for (int i = 0; i < kParticles; ++i) {
            // Spreads the lifetimes evenly from 0.4 to just under 2.6; particle 10000, for
            // example, gets 1.5.
            const float lifetime = 0.4f + 2.2f * static_cast<float>(i) / kParticles;
            const bool kept = ParticleRenderer::drawn(lifetime, share);
            drawn += kept ? 1 : 0;
            // A smaller share keeps a part of a larger one: nothing flickers in for another.
            if (kept) {
                // Raising the share by 0.2 must keep every particle that was already drawn. An
                // ASSERT ends the test at the first miss instead of reporting thousands.
                ASSERT_TRUE(ParticleRenderer::drawn(lifetime, share + 0.2f)) << lifetime;
            }
        }
        // For a share of 0.25 this accepts from 4400 to 5600 of the 20000 particles.
        EXPECT_NEAR(static_cast<float>(drawn) / kParticles, share, 0.03f) << share;
    }
    EXPECT_TRUE(ParticleRenderer::drawn(1.234f, 1.0f));
}

}  // namespace

#endif
