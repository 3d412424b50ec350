// The fighting content: what the shipped levels field, and what a broken combat.json says.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ContentCopyKit.hpp"
#include "scenes/CombatAssembly.hpp"
#include "scenes/ContentLoader.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {
namespace {

namespace fs = std::filesystem;
using content_test::at;
using content_test::Breakage;
using nlohmann::json;

// Loads the shipped content on the first call and hands the same const object to later callers, so
// the tests share one load and can't alter it for each other. If loading throws, the static stays
// uninitialised and the next call tries again.
const Content& shipped() {
    static const Content content = ContentLoader::load(VELMARO_CONTENT_DIR);
    return content;
}

// The kill target sits in the level record and the enemies in the combat plan, so the two can
// drift apart when either is edited. Contract levels are skipped because the gangs of 14, 15 and
// 16 count for nothing and would fail here; levels that are neither shooting nor dual are skipped
// too.
TEST(CombatContent, EveryLevelThatCountsKillsFieldsEnoughThatCount) {
    const Content& c = shipped();
    for (const LevelRecord& level : c.levels) {
        if (GameConstants::is_contract_level(level.index)) continue;
        if (!level.isShootingLevel && !level.isDualLevel) continue;
        SCOPED_TRACE(level.title);
        const LevelCombat* combat = c.combat.level(level.index);
        ASSERT_NE(combat, nullptr);
        // The enemy table is passed in because whether a fighter counts as a kill depends on its
        // kind, so a level with plenty of bodies can still fall short.
        EXPECT_GE(combat->counted(c.combat.enemies), level.criminalCount);
    }
    // The levels that fight for their kills in the air do so with aircraft only.
    EXPECT_EQ(c.combat.level(0)->aircraft.size(), 5u);
    EXPECT_TRUE(c.combat.level(0)->enemies.empty());
    // The lookup goes by level number, not by position in the file: level 5 is the entry at
    // levels[2], the one whose spawner and meteor zone the broken files below edit.
    EXPECT_TRUE(c.combat.level(5)->spawner.has_value());
    EXPECT_TRUE(c.combat.level(5)->meteorZone.has_value());
}

// The gangs of the contract levels fall as ragdolls: their deaths never count.
TEST(CombatContent, TheContractGangsAreRagdolls) {
    const Content& c = shipped();
    for (int index : {14, 15, 16}) {
        const LevelCombat* combat = c.combat.level(index);
        ASSERT_NE(combat, nullptr) << index;
        // Both checks are needed together: a count of zero alone would also pass for an empty
        // level, so the size check makes sure the whole gang is there and still adds nothing to
        // the kills.
        EXPECT_EQ(combat->counted(c.combat.enemies), 0) << index;
        EXPECT_EQ(static_cast<int>(combat->enemies.size()),
                  c.levels[static_cast<std::size_t>(index)].criminalCount);
    }
}

// Every traffic lane lies on the streets, corners included, on the right of the centre line.
TEST(CombatContent, TrafficLanesKeepToTheStreets) {
    const Content& c = shipped();
    ASSERT_FALSE(c.combat.traffic.empty());
    for (const TrafficRoute& route : c.combat.traffic) {
        const auto lane = CombatAssembly::lane_route(route);
        for (std::size_t i = 0; i < lane.size(); ++i) {
            const glm::vec3 a = lane[i];
            // The modulo closes the loop: in a lane of four points, the last one, index 3, is
            // joined back to index 0, so the closing leg is tested as well.
            const glm::vec3 b = lane[(i + 1) % lane.size()];
            // Samples the start and the middle of each leg. The end needs no sample, since it is
            // the start of the next leg; the middle catches a leg that leaves the street between
            // two good corners.
            for (float t : {0.0f, 0.5f}) {
                const glm::vec3 p = a + (b - a) * t;
                EXPECT_TRUE(c.city.on_street(p.x, p.z)) << p.x << ", " << p.z;
            }
        }
    }
}

// ---- broken files ----------------------------------------------------------------------------

// levels[1] of combat.json is level 3, levels[2] level 5, levels[4] level 8.

class CombatContentBroken : public testing::TestWithParam<Breakage> {};

// Each case must be refused for its own reason: the message has to point to the field as well as
// say what is wrong, so a file rejected for some other fault doesn't pass.
TEST_P(CombatContentBroken, NamesTheFieldAndTheFault) {
    content_test::expect_refused("combat.json", GetParam());
}

// A row holds the test's name, an edit to the parsed combat.json, the place the refusal must name
// and a piece of its message. Rules over a whole level are reported against the list: TooFewToWin
// cuts a squad to 3, which leaves 7 counting enemies where 8 are needed, and the place is plain
// "levels". The paths use positions in the file, so reordering its levels, squads or enemies means
// updating these rows.
const Breakage kBreakages[] = {
    {"UnknownEnemy", [](json& d) { at(d, "/levels/1/squads/0/enemy") = "ninja"; },
     "levels[1].squads[0].enemy", "unknown enemy"},
    {"EnemyInsideABuilding",
     [](json& d) {
         // The fault is reported on the squad, not on its "from" field.
         at(d, "/levels/1/squads/0/from") = json::array({-30, 0, -30});
     },
     "levels[1].squads[0]", "inside a building lot"},
    {"TooFewToWin", [](json& d) { at(d, "/levels/1/squads/1/count") = 3; }, "levels",
     "at least 8 enemies that count as kills; it fields 7"},
    {"RagdollsDoNotCount", [](json& d) { at(d, "/levels/4/squads/0/enemy") = "thug"; }, "levels",
     "it fields 5"},
    {"AircraftOverTheRobot", [](json& d) { at(d, "/levels/1/aircraft") = json::array(); },
     "levels[1].aircraft", "vehicle levels only"},
    {"GroundEnemiesInTheSky", [](json& d) { at(d, "/levels/0/squads") = json::array(); },
     "levels[0].squads", "not ground enemies"},
    {"AircraftTooLow", [](json& d) { at(d, "/levels/0/aircraft/0/position/1") = 5; },
     "levels[0].aircraft[0].position", "between the enemy aircraft's altitudes"},
    {"SpawnerOverABuilding", [](json& d) { at(d, "/levels/2/spawner/radiun") = 80; },
     "levels[2].spawner", "a spawner's landing spot"},
    {"ALevelTwice", [](json& d) { at(d, "/levels/2/level") = 3; }, "levels[2].level",
     "listed twice"},
    {"CornerOffTheCrossing", [](json& d) { at(d, "/traffic/0/corners/1/0") = -110; },
     "traffic[0].corners[1]", "street crossing"},
    {"DiagonalStreet",
     [](json& d) {
         // Moving one corner breaks the line between two neighbours, so the refusal names the
         // corners as a whole, while a single corner off its crossing is named by its index.
         at(d, "/traffic/0/corners/2") = json::array({-60, 120});
     },
     "traffic[0].corners", "must share one street"},
    {"RunningSlowerThanWalking", [](json& d) { at(d, "/enemies/0/runSpeed") = 1; },
     "enemies[0].runSpeed", "faster than walkSpeed"},
    {"ShootingBeyondItsReach", [](json& d) { at(d, "/enemies/0/attackRange") = 100; },
     "enemies[0].attackRange", "beyond sightRange"},
    {"MisspeltField", [](json& d) { at(d, "/enemies/0/hitpoints") = 5; }, "enemies[0].hitpoints",
     "did you mean \"hitPoints\""},
    {"UnknownModel", [](json& d) { at(d, "/enemies/0/model") = "spaceship"; }, "enemies[0].model",
     "no model is named \"spaceship\""},
    {"PropTurnedTooFar", [](json& d) { at(d, "/levels/2/props/0/yaw") = 1e30; },
     "levels[2].props[0].yaw", "not within -360 to 360"},
    {"SquadTurnedTooFar", [](json& d) { at(d, "/levels/1/squads/0/yaw") = -720; },
     "levels[1].squads[0].yaw", "not within -360 to 360"},
    {"AircraftTurnedTooFar", [](json& d) { at(d, "/levels/0/aircraft/0/yaw") = 400; },
     "levels[0].aircraft[0].yaw", "not within -360 to 360"},
    {"AircraftFarOutside", [](json& d) { at(d, "/levels/0/aircraft/0/position/0") = 1e9; },
     "levels[0].aircraft[0].position", "outside the city"},
    {"MeteorsFromSpace", [](json& d) { at(d, "/levels/2/meteorZone/spawnPoint/1") = 1e7; },
     "levels[2].meteorZone.spawnPoint", "outside the city: y must lie"},
    {"MeteorZoneCentreOutside", [](json& d) { at(d, "/levels/2/meteorZone/center/2") = -5000; },
     "levels[2].meteorZone.center", "outside the city"},
    {"MeteorZoneLargerThanTheCity", [](json& d) { at(d, "/levels/2/meteorZone/size/0") = 1e6; },
     "levels[2].meteorZone.size", "at most the city's 600 m"},
    {"MeteorZoneFlat", [](json& d) { at(d, "/levels/2/meteorZone/size/1") = 0; },
     "levels[2].meteorZone.size", "every side must be above 0"},
    {"ArenaCentreOutside", [](json& d) { at(d, "/levels/0/arena/center/0") = 4000; },
     "levels[0].arena.center", "outside the city"},
    {"ArenaWiderThanTheCity", [](json& d) { at(d, "/levels/0/arena/radius") = 1500; },
     "levels[0].arena.radius", "not within"},
    {"NumberPastAFloat", [](json& d) { at(d, "/levels/0/arena/radius") = 1e300; },
     "levels[0].arena.radius", "out of range"},
    {"WavesOfAnUnknownKind", [](json& d) { at(d, "/levels/10/waveEnemy") = "ninja"; },
     "levels[10].waveEnemy", "unknown enemy \"ninja\""},
    {"WavesOutsideTheArena", [](json& d) { at(d, "/levels/1/waveEnemy") = "enemyRobot"; },
     "levels[1].waveEnemy", "only a robot battle"},
    {"ArenaWithoutItsWaves", [](json& d) { d["levels"].erase(10); }, "levels",
     "level 17 (Contract: Arena) is a robot battle and must name its waveEnemy"},
};

// The row's name becomes the test's suffix, so it must be unique in the table and use only letters
// and digits; GoogleTest rejects spaces and duplicates.
INSTANTIATE_TEST_SUITE_P(Combat, CombatContentBroken, testing::ValuesIn(kBreakages),
                         [](const testing::TestParamInfo<Breakage>& i) { return i.param.name; });

}  // namespace
}  // namespace velmaro
