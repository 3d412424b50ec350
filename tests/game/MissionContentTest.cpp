// The missions file: what each opening needs, and the faults a broken file is refused for,
// named by file, JSON path and fault.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "ContentCopyKit.hpp"
#include "scenes/ContentError.hpp"
#include "scenes/ContentLoader.hpp"

namespace velmaro {
namespace {

using content_test::at;
using content_test::Breakage;
using nlohmann::json;

// Loads the shipped content and compares its missions with a table indexed by level number. The
// parameterised cases that follow work from the other side: a table entry damages one spot of the
// missions file, and the loader must refuse it with the JSON path and fault that the entry gives.
TEST(MissionContent, EveryLevelHasItsMissionAndTheOpeningsOfThePlan) {
    const Content content = ContentLoader::load(VELMARO_CONTENT_DIR);
    // This has to be an assertion, since the loop below indexes the missions up to the number of
    // levels and a shorter list would be read past its end.
    ASSERT_EQ(content.missions.levels.size(), content.levels.size());
    // The position in this table is the level number: entry 0 is the flying car level, entry 17
    // the robot battle. A level added to the content needs its entry here too.
    const Opening expected[] = {Opening::carToFlyingCar,
                                Opening::tutorial,
                                Opening::streetAccident,
                                Opening::robbery,
                                Opening::ambulanceBreakdown,
                                Opening::none,
                                Opening::carCrash,
                                Opening::pumpBlast,
                                Opening::carToRobot,
                                Opening::none,
                                Opening::jetToRobot,
                                Opening::buildingFire,
                                Opening::fire,
                                Opening::none,
                                Opening::gangShooting,
                                Opening::gangShooting,
                                Opening::gangShooting,
                                Opening::robotBattle};
    for (std::size_t i = 0; i < content.levels.size(); ++i) {
        // A mission carries its own level number, which must equal its position in the list, so a
        // reordered file fails even if the openings happen to match.
        EXPECT_EQ(content.missions.levels[i].level, static_cast<int>(i));
        EXPECT_EQ(content.missions.levels[i].opening, expected[i]) << "level " << i;
    }
}

class MissionContentBroken : public testing::TestWithParam<Breakage> {};

TEST_P(MissionContentBroken, NamesTheFieldAndTheFault) {
    content_test::expect_refused("missions.json", GetParam());
}

// An entry holds the test's name, the edit, the path the error must give and part of its wording.
// Edits use JSON pointers ("/missions/5/opening") while errors use dots and brackets
// ("missions[5].opening"), so both must change when a case moves. Erasing index 6 takes out the
// seventh tutorial text and leaves six where seven are required.
const Breakage kBreakages[] = {
    {"UnknownOpening", [](json& d) { at(d, "/missions/5/opening") = "earthquake"; },
     "missions[5].opening", "is not an opening"},
    {"FadeThatNeverEnds", [](json& d) { at(d, "/missions/14/fade/amount") = 0; },
     "missions[14].fade.amount", "never darkens"},
    {"TutorialWithoutItsSteps", [](json& d) { at(d, "/missions/1/texts").erase(6); },
     "missions[1].texts", "must hold 7 instructions"},
    {"GangWithoutASecondCivilian",
     [](json& d) {
         // The gang mission of level 14 replaces the mission of level 13, which has no opening.
         at(d, "/missions/13") = at(d, "/missions/14");
         // The copy brought level 14 with it. Setting the number back after the copy keeps a wrong
         // level number from being the fault, so the missing second pick-up position is what the
         // loader has to find.
         at(d, "/missions/13/level") = 13;
     },
     "missions[13].opening", "needs a second pick-up position"},
    {"IncidentInAShootingLevel",
     [](json& d) {
         // The street accident of level 2 goes into level 5, again with its number put right
         // afterwards.
         at(d, "/missions/5") = at(d, "/missions/2");
         at(d, "/missions/5/level") = 5;
     },
     "missions[5].opening", "needs a level with a pick-up position"},
    {"BattleWithoutAnArena",
     [](json& d) {
         // The robot battle of level 17 goes into level 3, which lacks the arena that opening
         // needs.
         at(d, "/missions/3") = at(d, "/missions/17");
         at(d, "/missions/3/level") = 3;
     },
     "missions[3].opening", "needs a level with an arena"},
    {"PropTheOpeningDoesNotUse",
     [](json& d) { at(d, "/missions/7/places/crane") = at(d, "/missions/7/places/pump"); },
     "missions[7].places.crane", "unknown field"},
    {"MissingTiming", [](json& d) { at(d, "/missions/2/times").erase("hitDelay"); },
     "missions[2].times.hitDelay", "missing"},
    {"CameraOnItsTarget",
     [](json& d) { at(d, "/missions/6/camera/lookAt") = at(d, "/missions/6/camera/position"); },
     "missions[6].camera.lookAt", "at least a metre"},
    {"CameraLookingOutOfTheCity", [](json& d) { at(d, "/missions/6/camera/lookAt/0") = 1e9; },
     "missions[6].camera.lookAt", "outside the city"},
    {"RouteThatGoesNowhere",
     [](json& d) {
         // Only the second point is replaced, so whether the route goes nowhere still depends on
         // its other points in the shipped file. Moving the ambulance's route there means looking
         // at this case again.
         at(d, "/missions/4/routes/ambulance/points/1") = json::array({208, 0, 57});
     },
     "missions[4].routes.ambulance.points", "goes nowhere"},
    {"CrashHeardAfterTheHit", [](json& d) { at(d, "/missions/6/times/timeOfHit") = 0.2; },
     "missions[6].times", "at least 0.5 s"},
    {"PropOutsideTheCity", [](json& d) { at(d, "/missions/8/places/carDummy/position/0") = 900; },
     "missions[8].places.carDummy.position", "outside the city"},
    {"ALevelWithoutMission", [](json& d) { at(d, "/missions").erase(17); }, "missions",
     "one mission for each"},
};

// The entry's name becomes the end of the test's name, so names must be unique and made of
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Missions, MissionContentBroken, testing::ValuesIn(kBreakages),
                         [](const testing::TestParamInfo<Breakage>& i) { return i.param.name; });

}  // namespace
}  // namespace velmaro
