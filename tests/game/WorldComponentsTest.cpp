// The small world components: the template spawner, the meteor-shower zone, the pushed prop
// and the traffic car's stop volume.

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <vector>

#include "CombatTestKit.hpp"
#include "combat/RandomForceScript.hpp"
#include "combat/Spawner.hpp"
#include "combat/TrafficController.hpp"
#include "combat/spwanMeteor.hpp"
#include "engine/animation/AnimationPlayer.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "platform/particles/MeteorShower.hpp"
#include "platform/pathmover/SplinePathMover.hpp"

namespace velmaro {
namespace {

using namespace combat_test;

// What each spawned copy looked like when it appeared.
// Each spawned copy and the frame it appeared in; the copies never move.
struct Spawned {
    std::int64_t frame;
    // The handle lets a test ask alive() first, so a copy that was removed is never read through a
    // stale pointer.
    engine::Ref<engine::GameObject> copy;
};
// Shared by SpawnLog and the tests, in order of appearance. Entries stay when a copy is destroyed,
// so the size is the number ever spawned, not the number now in the scene.
std::vector<Spawned> spawned;

// Sits on the template, so each copy reports itself when it awakes and the tests need not search
// the scene every frame.
class SpawnLog : public engine::Component {
public:
    void awake() override { spawned.push_back({engine::Time::frame_count(), game_object()}); }
};

// The uneven scale and the 45 degree turn are there to be replaced: a spawned copy ends with no
// rotation and with 2, the x scale, for both y and z. The lambda keeps only the tag pointer, so
// the string must outlive the template, as a literal does.
engine::Template crate(const char* tag = "Crate") {
    return {"Crate", [tag](engine::Scene& s) -> engine::GameObject& {
                engine::GameObject& o = s.create_object("Crate");
                o.set_tag(tag);
                o.transform().set_local_scale({2.0f, 3.0f, 4.0f});
                o.transform().set_euler_angles({0.0f, 45.0f, 0.0f});
                o.add_component<SpawnLog>();
                return o;
            }};
}

class SpawnerTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        spawned.clear();
    }
    // Loads a scene with one spawner at (100, 0, 50), the point from which the drop offsets are
    // measured. The component is created inside the loader, so it comes back out through spawner_.
    // The reference belongs to this scene; take it again after another build.
    Spawner& build(int timeSpawnMax, float enemyCount, int radiun = 10) {
        load([=, this](engine::Scene& s) {
            engine::GameObject& o = s.create_object("Spawner");
            o.transform().set_local_position({100.0f, 0.0f, 50.0f});
            o.add_component<engine::MeshRenderer>();
            auto& spawner = o.add_component<Spawner>();
            spawner.Objectman = crate();
            spawner.ObjectmanTag = "Crate";
            spawner.timeSpawnMax = timeSpawnMax;
            spawner.enemyCount = enemyCount;
            spawner.radiun = radiun;
            spawner_ = spawner;
        });
        return *spawner_.get();
    }
    std::vector<std::int64_t> gaps() const {
        std::vector<std::int64_t> out;
        // Starts at 1 so that an empty log gives no gaps; n copies give n - 1. The wait before the
        // first copy is not among them.
        for (std::size_t i = 1; i < spawned.size(); ++i)
            out.push_back(spawned[i].frame - spawned[i - 1].frame);
        return out;
    }
    engine::Ref<Spawner> spawner_;
};

TEST_F(SpawnerTest, TheFrameLimitIsTimeSpawnMaxOrTenWhenThatIsNotAboveZero) {
    struct Case {
        int timeSpawnMax;
        std::int64_t every;
    };
    // 0 and -3 both fall back to ten frames, while 4 and 25 are used as they are.
    for (const Case c : {Case{0, 10}, Case{-3, 10}, Case{4, 4}, Case{25, 25}}) {
        SCOPED_TRACE(c.timeSpawnMax);
        // A new scene is built for each case, so entries from the last one would add a false gap.
        spawned.clear();
        build(c.timeSpawnMax, 100.0f);
        // Five periods and one frame more, 21 frames for a limit of 4, leave room for five copies.
        // The cap of 100 is far off, so only the frame limit decides.
        frames(static_cast<int>(c.every) * 5 + 1);
        ASSERT_GE(spawned.size(), 5u);
        for (std::int64_t gap : gaps()) EXPECT_EQ(gap, c.every);
        // Frames, not seconds: at twice the frame rate the copies come twice as fast.
        const auto before = spawned.size();
        // For a limit of 4 this is 16 frames at half the frame time: four copies by frames, but
        // only two if seconds were counted.
        frames(static_cast<int>(c.every) * 4, kFrame / 2.0f);
        EXPECT_EQ(spawned.size() - before, 4u);
    }
}

// Full: nothing more, though the counter keeps counting; one copy removed long after the
// limit and the next comes on the very next frame.
TEST_F(SpawnerTest, AFullSpawnerRefillsOnTheNextFrame) {
    Spawner& spawner = build(0, 3.0f);
    // Sixty frames would be enough for more than three copies at one every ten, so it is the cap
    // that stops the count at 3.
    frames(60);
    EXPECT_EQ(spawned.size(), 3u);
    EXPECT_EQ(scene().count_with_tag("Crate"), 3u);
    EXPECT_GT(spawner.timeSpawn, 10.0f);  // counting on while it may not spawn
    scene().destroy(*scene().find_with_tag("Crate").front());
    frames(1);  // the removal happens at the end of the frame
    // Read after the removal frame, so the difference belongs to the one frame that follows.
    const auto before = spawned.size();
    frames(1);
    EXPECT_EQ(spawned.size(), before + 1);
    // Spawning sets the counter back to zero, so the refill is immediate only once and the next
    // copy waits the full limit again.
    EXPECT_EQ(spawner.timeSpawn, 0.0f);
}

// Behind the pause and level-end dialogs the clock crawls and the enemies are hidden: the
// spawner holds rather than fill the street.
TEST_F(SpawnerTest, ASlowedClockHoldsTheSpawner) {
    Spawner& spawner = build(0, 5.0f);
    // With the limit of ten, eleven frames bring the first copy and no second one.
    frames(11);
    ASSERT_EQ(spawned.size(), 1u);
    // 0.05 is held as well, so the spawner does not wait for the clock to be almost stopped.
    for (const float scale : {0.00001f, 0.05f}) {
        engine::Time::set_time_scale(scale);
        const float counted = spawner.timeSpawn;
        frames(50);
        EXPECT_EQ(spawned.size(), 1u);
        // Here the counter itself stands still, unlike in a full spawner, where it goes on. Fifty
        // held frames therefore do not release a copy the moment the clock is back.
        EXPECT_EQ(spawner.timeSpawn, counted);
    }
    engine::Time::set_time_scale(1.0f);
    frames(10);
    EXPECT_EQ(spawned.size(), 2u);
}

// Copies of other kinds do not count; the spawner's own look is hidden.
TEST_F(SpawnerTest, OnlyTheTemplatesTagCountsAndTheSpawnerIsInvisible) {
    Spawner& spawner = build(0, 2.0f);
    // Five objects are already more than the cap of 2, so if their tag counted, nothing would
    // spawn at all.
    for (int i = 0; i < 5; ++i) scene().create_object("Other").set_tag("Enemy");
    frames(1);
    EXPECT_FALSE(spawner.game_object().get_component<engine::MeshRenderer>()->visible);
    // With the frame before, that is 31 frames, time enough for a third copy, so exactly 2 shows
    // that the cap still works on the template's own tag.
    frames(30);
    EXPECT_EQ(spawned.size(), 2u);
}

// 20 m up, x and z offsets whole numbers from -radiun to radiun - 1, no rotation, stretched
// to a random width of 5 to 19 with the template's x scale for height and depth.
TEST_F(SpawnerTest, CopiesDropFromAboveAtRandomSpotsAndWidths) {
    // A limit of 1 gives a copy nearly every frame, and the cap of 400 cannot be passed in 400
    // frames. The sample must be large for the end values to turn up: with even draws, one given
    // width of the fifteen is missed in 300 copies about once in a billion runs.
    build(1, 400.0f, 3);
    frames(400);
    ASSERT_GE(spawned.size(), 300u);
    std::vector<float> xs, widths;
    for (const Spawned& s : spawned) {
        ASSERT_TRUE(s.copy.alive());
        const engine::Transform& t = s.copy->transform();
        const glm::vec3 off = t.position() - glm::vec3(100.0f, 0.0f, 50.0f);
        EXPECT_FLOAT_EQ(off.y, 20.0f);
        // Comparing with the rounded value proves a whole offset; the range checks alone would
        // accept 1.5.
        EXPECT_EQ(off.x, std::round(off.x));
        EXPECT_GE(off.x, -3.0f);
        EXPECT_LE(off.x, 2.0f);
        EXPECT_GE(off.z, -3.0f);
        EXPECT_LE(off.z, 2.0f);
        EXPECT_EQ(t.local_scale().y, 2.0f);
        EXPECT_EQ(t.local_scale().z, 2.0f);
        EXPECT_GE(t.local_scale().x, 5.0f);
        EXPECT_LE(t.local_scale().x, 19.0f);
        EXPECT_EQ(t.rotation(), glm::quat(1, 0, 0, 0));
        xs.push_back(off.x);
        widths.push_back(t.local_scale().x);
    }
    // The checks in the loop show that no copy goes too far; these show that the ends are reached.
    // For radiun 3 the x offsets run from -3 to 2, since the upper bound itself is left out.
    EXPECT_EQ(*std::min_element(xs.begin(), xs.end()), -3.0f);
    EXPECT_EQ(*std::max_element(xs.begin(), xs.end()), 2.0f);
    EXPECT_EQ(*std::min_element(widths.begin(), widths.end()), 5.0f);
    EXPECT_EQ(*std::max_element(widths.begin(), widths.end()), 19.0f);
}

// ---- the meteor zone --------------------------------------------------------------------------

class MeteorZoneTest : public CombatTest {
protected:
    // The visitor stands at the origin, inside the zone, from the first frame, so no test has to
    // walk it in. Only its tag differs between the tests.
    void build(const char* visitor_tag) {
        load([visitor_tag](engine::Scene& s) {
            engine::GameObject& zone = s.create_object("MeteorZone");
            zone.add_component<engine::BoxCollider>(glm::vec3(20, 10, 20)).set_trigger(true);
            engine::GameObject& source = s.create_object("Source");
            source.transform().set_local_position({-10.0f, 60.0f, 5.0f});
            auto& trigger = zone.add_component<spwanMeteor>();
            trigger.spawnPoint = source;
            trigger.meteor = {"Shower", [](engine::Scene& sc) -> engine::GameObject& {
                                  engine::GameObject& o = sc.create_object("Shower");
                                  // Three seconds of rain end well before the next shower is due
                                  // at ten.
                                  o.add_component<platform::MeteorShower>().duration = 3.0f;
                                  return o;
                              }};
            stand_in_robot(s, {0, 0, 0}).set_tag(visitor_tag);
        });
    }
    int showers_seen = 0;
    // Call it after every frame, so that no shower comes and goes unseen. A shower not yet in
    // seen_ is counted once and checked at that moment: it must know its source and stand at the
    // source, not at the zone.
    void count_new_showers() {
        for (const auto& o : scene().objects()) {
            if (o->name() != "Shower" || o->destroy_pending()) continue;
            const bool known = std::any_of(seen_.begin(), seen_.end(),
                                           [&](const auto& r) { return r.get() == o.get(); });
            if (!known) {
                seen_.emplace_back(*o);
                ++showers_seen;
                const auto* shower = o->get_component<platform::MeteorShower>();
                EXPECT_EQ(shower->source(), scene().find("Source"));
                EXPECT_EQ(o->transform().position(), glm::vec3(-10, 60, 5));
            }
        }
    }
    std::vector<engine::Ref<engine::GameObject>>
        seen_;  // handles: a freed object's address returns
};

TEST_F(MeteorZoneTest, APlayerInsideCallsOneShowerEveryTenSeconds) {
    build("Player");
    // 25 s takes in the calls at 0, 10 and 20 s and stops short of the one at 30 s.
    for (int i = 0; i < frames_in(25.0f); ++i) {
        frames(1);
        count_new_showers();
    }
    EXPECT_EQ(showers_seen, 3);  // at the start, at 10 s and at 20 s
    EXPECT_TRUE(scene().find("MeteorZone")->get_component<spwanMeteor>()->isFiringMeteor);
}

TEST_F(MeteorZoneTest, NobodyElseCallsAShower) {
    build("Enemy");
    // Twelve seconds pass the ten second interval, so a call that merely came late would be caught
    // too.
    for (int i = 0; i < frames_in(12.0f); ++i) {
        frames(1);
        count_new_showers();
    }
    EXPECT_EQ(showers_seen, 0);
}

// The default shower rains its impacts below the source for its duration, then goes.
TEST_F(MeteorZoneTest, AShowerRainsForItsDurationAndClearsAway) {
    load([](engine::Scene& s) {
        engine::GameObject& source = s.create_object("Source");
        source.transform().set_local_position({40.0f, 80.0f, 0.0f});
        auto& shower = s.create_object("Shower").add_component<platform::MeteorShower>();
        shower.duration = 4.0f;
        shower.impacts_per_second = 2.0f;
        shower.set_source(source);
    });
    // Taken while the shower exists, because the last check asks about it after it has gone.
    const engine::Ref<engine::GameObject> shower(scene().find("Shower"));
    // Half a second past the duration of 4 s: the rain is over, but the object is still settling
    // and its component can be read.
    wait(4.5f);
    const auto* effect = shower->get_component<platform::MeteorShower>();
    EXPECT_FALSE(effect->is_raining());
    // Impacts at 0.5, 1.0 and so on up to 3.5 s make seven; the end of the rain at 4.0 s adds no
    // eighth.
    EXPECT_EQ(effect->impacts(), 7u);  // every half second while it rains
    const glm::vec3 last_blast = scene().find("Shower/Impacts")->transform().position();
    // Measured on the ground plane: the source is 80 m up, and its height would swamp the radius.
    EXPECT_LE(glm::length(glm::vec2(last_blast.x - 40.0f, last_blast.z)), effect->radius);
    EXPECT_EQ(last_blast.y, 0.0f);
    // Counted from 4.5 s, this ends half a second after the shower should be gone.
    wait(platform::MeteorShower::kSettleSeconds);
    EXPECT_FALSE(shower.alive());
}

// ---- the pushed prop --------------------------------------------------------------------------

// 100 N along its own forward axis every frame: twice the frames, twice the push.
TEST_F(CombatTest, APushedPropIsShovedEveryFrame) {
    std::vector<float> speeds;
    for (const float dt : {1.0f / 50.0f, 1.0f / 100.0f}) {
        load([](engine::Scene& s) {
            engine::GameObject& o = s.create_object("Prop");
            // The quarter turn points the prop's forward axis along world x, so a push along world
            // z would show up in v.z.
            o.transform().set_euler_angles({0.0f, 90.0f, 0.0f});
            auto& body = o.add_component<engine::RigidBody>();
            body.set_mass(10.0f);
            body.set_use_gravity(false);
            o.add_component<RandomForceScript>().rb = body;
        });
        // Rounded, because a quotient just under 50 would lose a step if it were cut off.
        frames(static_cast<int>(std::lround(1.0f / dt)), dt);
        const glm::vec3 v = scene().find("Prop")->get_component<engine::RigidBody>()->velocity();
        EXPECT_NEAR(v.z, 0.0f, 1e-3f);
        speeds.push_back(v.x);
    }
    EXPECT_NEAR(speeds[0], 10.0f, 0.5f);  // 100 N on 10 kg, one push a step, for 1 s
    // One push on 10 kg is worth 0.2 m/s, the gain of 10 m/s² over a 1/50 s step. Fifty pushes
    // give 10 m/s and a hundred give 20, though both runs last one second.
    EXPECT_NEAR(speeds[1], 2.0f * speeds[0], 1.0f);
}

// ---- traffic
// -------------------------------------------------------------------------------------

class TrafficTest : public CombatTest {
protected:
    void build() {
        load([this](engine::Scene& s) {
            engine::GameObject& car = s.create_object("Car");
            car.add_component<engine::RigidBody>().set_kinematic(true);
            auto& mover = car.add_component<platform::SplinePathMover>();
            // At 5 m/s the 500 m take 100 s, so the car does not reach the end of its route during
            // a test.
            mover.set_route({{0, 0, 0}, {0, 0, 500}}, false);
            mover.speed = 5.0f;
            mover.move_on_start = true;
            std::vector<engine::Ref<engine::AnimationPlayer>> wheels;
            for (int i = 0; i < 2; ++i) {
                auto& spin =
                    s.create_object("Wheel", &car).add_component<engine::AnimationPlayer>();
                spin.add_clip("spin", 0.5f, true);
                spin.default_clip = "spin";
                spin.play_automatically = true;
                wheels.emplace_back(spin);
            }
            engine::GameObject& zone = s.create_object("StopZone", &car);
            // A child of the car, so the volume travels 4 m ahead of it.
            zone.transform().set_local_position({0.0f, 1.0f, 4.0f});
            zone.add_component<engine::BoxCollider>(glm::vec3(3, 2, 4)).set_trigger(true);
            auto& stop = zone.add_component<TrafficController>();
            stop.car = mover;
            stop.wheelAnims = wheels;
            mover_ = mover;
            wheels_ = wheels;
            walker_ = &s.create_object("Walker");
            // Far off to the side, so that the car starts with its way clear.
            walker_->transform().set_local_position({30.0f, 0.0f, 8.0f});
            walker_->add_component<engine::RigidBody>().set_kinematic(true);
            walker_->add_component<engine::CapsuleCollider>(0.4f, 1.8f, glm::vec3(0, 0.9f, 0));
        });
        frames(2);
        // Sets all wheels going before a test begins, so a wheel found still later has been
        // stopped since.
        for (const auto& w : wheels_) w->play("spin");
    }
    // True only while every wheel plays; one stopped wheel is enough to make it false.
    bool spinning() const {
        return std::all_of(wheels_.begin(), wheels_.end(),
                           [](const auto& w) { return w->is_playing(); });
    }
    void step_in() {
        // The car has been moving since the scene began, so the spot is taken from where it is
        // now. 4 m ahead is the centre of the stop volume.
        walker_->transform().set_local_position(mover_->transform().position() + glm::vec3(0, 0, 4));
        frames(3);
    }
    engine::Ref<platform::SplinePathMover> mover_;
    std::vector<engine::Ref<engine::AnimationPlayer>> wheels_;
    // Points into the current scene; build() sets it anew each time.
    engine::GameObject* walker_ = nullptr;
};

TEST_F(TrafficTest, ACarWaitsWhilePlayerOrEnemyStandsInFrontAndDrivesOnAfter) {
    for (const char* tag : {"Player", "Enemy"}) {
        SCOPED_TRACE(tag);
        build();
        // Tagged before stepping in, so the volume meets the walker with its tag already set.
        walker_->set_tag(tag);
        step_in();
        EXPECT_TRUE(mover_->is_paused());
        EXPECT_FALSE(spinning());
        const float held = mover_->distance();
        // A car still driving would cover 10 m in this time.
        wait(2.0f);
        EXPECT_FLOAT_EQ(mover_->distance(), held);
        walker_->transform().set_local_position({30.0f, 0.0f, 0.0f});
        frames(3);
        EXPECT_FALSE(mover_->is_paused());
        EXPECT_TRUE(spinning());
        wait(1.0f);
        // One second at 5 m/s is about 5 m; asking for more than 4 leaves room for the frames
        // around the restart.
        EXPECT_GT(mover_->distance(), held + 4.0f);
    }
}

TEST_F(TrafficTest, AnyoneElseIsDrivenThrough) {
    build();
    walker_->set_tag("Untagged");
    step_in();
    EXPECT_FALSE(mover_->is_paused());
    EXPECT_TRUE(spinning());
}

}  // namespace
}  // namespace velmaro
