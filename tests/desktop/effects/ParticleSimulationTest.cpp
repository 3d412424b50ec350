// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "desktop/effects/ParticleSimulation.hpp"

namespace {

using velmaro::desktop::ParticleEffect;
using velmaro::desktop::ParticleSimulation;

// A lookup always yields a usable effect. An unknown name falls back to "puff", and the optional
// second argument tells whether the name was recognised.
TEST(ParticleSimulationTest, EffectKindsResolveAndUnknownOnesPuff) {
    const char* wanted[] = {"tracer",    "impact",        "shells", "boost_flame",
                            "explosion", "meteor_shower", "dust",   "sparks"};
    for (const char* name : wanted) {
        // Starts at the opposite of the expected answer, so the check passes only if get() writes
        // the flag. The unknown name below starts from true for the same reason.
        bool known = false;
        EXPECT_EQ(ParticleEffect::get(name, &known).name, name);
        EXPECT_TRUE(known) << name;
    }
    struct Alias {
        const char* asked;
        const char* effect;
    };
    // Other spellings reach the same effects: capitals and spaces are tolerated, and some names,
    // such as "hit" for "impact", are plain synonyms.
    for (const Alias& a :
         {Alias{"BoostFlame", "boost_flame"}, Alias{"Meteor Shower", "meteor_shower"},
          Alias{"hit", "impact"}, Alias{"flareParticles", "sparks"}}) {
        EXPECT_EQ(ParticleEffect::get(a.asked).name, a.effect) << a.asked;
    }
    bool known = true;
    EXPECT_EQ(ParticleEffect::get("glitter rain", &known).name, "puff");
    EXPECT_FALSE(known);
}

// Particles come from three sources: a burst count, a restart and a rate over time. The effect
// decides how many each yields, so an all-burst effect ignores the rate. For the tracer, 100 a
// second over 10 steps of 0.1 s gives 100 streaks and 50 flashes, 150 in all.
TEST(ParticleSimulationTest, BurstsRestartsAndRatesMakeTheirCounts) {
    struct Case {
        const char* effect;
        int burst;
        bool restarted;
        bool emitting;
        float rate;
        int steps;  // of 0.1 s
        std::size_t expected;
    };
    // Lifetimes are long enough here that nothing dies before it is counted.
    const Case cases[] = {
        {"sparks", 5, false, false, 0.0f, 1, 15},  // three sparks a particle asked for
        {"explosion", 0, true, false, 0.0f, 1, 1 + 36 + 18 + 30},
        {"explosion", 0, false, false, 50.0f, 10, 0},  // all burst, no stream
        {"tracer", 0, false, true, 100.0f, 10, 150},   // streak plus half as many flashes
        {"tracer", 0, false, false, 100.0f, 10, 0},    // emission off
        {"dust", 2, true, false, 0.0f, 1, 28 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " burst " + std::to_string(c.burst));
        ParticleSimulation sim(ParticleEffect::get(c.effect), 7);
        ParticleSimulation::Emitter e;
        e.start_lifetime = 1000.0f;
        e.rate = c.rate;
        e.emitting = c.emitting;
        for (int i = 0; i < c.steps; ++i) {
            // Burst and restart are requests for a single step. Left set, they would be served
            // again on each later step and inflate the count.
            e.burst = i == 0 ? c.burst : 0;
            e.restarted = i == 0 && c.restarted;
            sim.step(0.1f, e);
        }
        EXPECT_EQ(sim.particles().size(), c.expected);
    }
}

TEST(ParticleSimulationTest, ParticlesAgeOutAndPausedTimeKeepsThem) {
    ParticleSimulation sim(ParticleEffect::get("sparks"), 3);
    ParticleSimulation::Emitter e;
    e.start_lifetime = 0.5f;
    e.burst = 4;
    // A step of no time still serves the burst: 4 asked for, three sparks each, makes 12.
    sim.step(0.0f, e);
    ASSERT_EQ(sim.particles().size(), 12u);
    // Cleared so that the paused steps below can't add sparks of their own, which would hide
    // whether the first 12 were kept.
    e.burst = 0;
    for (int i = 0; i < 10; ++i) sim.step(0.0f, e);
    EXPECT_EQ(sim.particles().size(), 12u);  // a time scale of 0 holds them
    sim.step(1.0f, e);                       // past the longest lifetime (1.25 x 0.5 s)
    EXPECT_TRUE(sim.particles().empty());
}

TEST(ParticleSimulationTest, ParticlesLeaveAlongTheEmittersForwardAndStayBehindIt) {
    ParticleSimulation sim(ParticleEffect::get("tracer"), 11);
    ParticleSimulation::Emitter e;
    e.start_lifetime = 10.0f;
    e.rate = 10.0f;
    // Emission is by rate alone here: 10 a second over the 0.1 s step below is enough for one
    // streak.
    e.emitting = true;
    // Turned to face +x and standing at x = 5.
    e.world = glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 0.0f, 0.0f)) *
              glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // The quarter turn about y takes the emitter's forward from +z to +x. It is applied before the
    // translation, so the emitter turns in place and stays at x = 5.
    sim.step(0.1f, e);
    ASSERT_FALSE(sim.particles().empty());
    for (const auto& p : sim.particles()) {
        // A new particle is not moved in the step that creates it. At over 200 units a second, 0.1
        // s of travel would already put a streak more than 20 units away.
        EXPECT_NEAR(p.position.x, 5.0f, 1e-4f);
        // Only the first layer, the streaks, is held to the forward direction; the sideways
        // tolerance of 5 leaves room for a little spread.
        if (p.layer == 0) {
            EXPECT_GT(p.velocity.x, 200.0f);
            EXPECT_NEAR(p.velocity.z, 0.0f, 5.0f);
        }
    }
    const std::size_t first = sim.particles().size();
    // The emitter jumps far to the other side of the origin, so a particle carried along with it
    // would end up at a negative x.
    e.world = glm::translate(glm::mat4(1.0f), glm::vec3(-50.0f, 0.0f, 0.0f));
    // With emission off and lifetimes near 10 s, a 0.01 s step neither adds nor removes particles,
    // so the count must match and the loop below sees the same ones as before.
    e.emitting = false;
    sim.step(0.01f, e);
    ASSERT_EQ(sim.particles().size(), first);
    for (const auto& p : sim.particles())
        EXPECT_GT(p.position.x, 0.0f);  // world space: they did not follow
}

// Size and colour depend on the particle's age as a share of its lifetime, so a hand-made particle
// is enough and no step is needed. With a lifetime of 2, age 1 is halfway and gives the mean of
// the start and end sizes.
TEST(ParticleSimulationTest, SizeAndColourRunFromStartToEnd) {
    const ParticleEffect& dust = ParticleEffect::get("dust");
    ParticleSimulation sim(dust, 5);
    velmaro::desktop::Particle p;
    p.lifetime = 2.0f;
    p.age = 0.0f;
    EXPECT_FLOAT_EQ(sim.size(p), dust.layers[0].size_start);
    EXPECT_FLOAT_EQ(sim.color(p).w, dust.layers[0].color_start.w);
    p.age = 1.0f;
    EXPECT_FLOAT_EQ(sim.size(p), (dust.layers[0].size_start + dust.layers[0].size_end) / 2.0f);
    // Past the end of its life: 5 / 2 = 2.5 is held at 1, so the colour stays at its end value
    // instead of being extrapolated beyond it.
    p.age = 5.0f;
    EXPECT_FLOAT_EQ(sim.color(p).w, dust.layers[0].color_end.w);
}

}  // namespace

#endif  // VELMARO_HAS_DESKTOP
