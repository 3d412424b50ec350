/*
 * Checks the content loader from two sides: the shipped JSON files must follow the level plan, and
 * a damaged file must be refused with a ContentError that says where and what the fault is. Tests
 * of good content share one lazily loaded Content. Tests of bad content build a ContentCopy in the
 * temporary folder, damage one file in it, and pass the folder to load_error, which turns the
 * thrown error into a value to inspect. The damage is listed in tables of rows, each run as a test
 * of its own by a parameterised suite. The last tests set the environment variable that chooses
 * the content folder and put its old value back afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <glm/geometric.hpp>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TestProcess.hpp"
#include "scenes/ContentLoader.hpp"
#include "scenes/ContentReader.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HasSubstr;
using velmaro::Content;
using velmaro::ContentError;
using velmaro::ContentLoader;
using velmaro::LevelForm;

// The folder comes from a macro set at build time. It is both the source of every ContentCopy and
// the value that default_directory() must return when nothing overrides it.
const fs::path kShipped = VELMARO_CONTENT_DIR;

// Loads on the first call and then hands out the same object, so the read-only tests pay for one
// load. If load throws, the static stays uninitialised and the next call tries again, so each test
// that needs the content fails on its own with the loader's exception.
const Content& shipped() {
    static const Content content = ContentLoader::load(kShipped);
    return content;
}

// Binary mode keeps the bytes as they are on disk, which the truncation test needs for its
// lengths. A file that cannot be opened gives an empty string, not an error.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy of the shipped content in a folder of its own, for breaking one file at a time.
class ContentCopy {
public:
    ContentCopy() {
        // The counter separates copies made within one process and the process id separates test
        // processes running side by side. Both are needed, since several copies can be alive at
        // once, as in the oversized file test.
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("velmaro-content-" + test_process::id() + "-" + std::to_string(++counter));
        // Process ids are reused, so a run that ended without cleaning up may have left a folder
        // of this name. Clearing it first keeps stale files out of the copy and keeps copy_file
        // from failing on a file that already exists.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Looks at the top level only. JSON files in subfolders are not copied.
        for (const auto& entry : fs::directory_iterator(kShipped)) {
            if (entry.path().extension() == ".json")
                fs::copy_file(entry.path(), dir_ / entry.path().filename());
        }
    }
    ~ContentCopy() {
        std::error_code ec;
        // The overload with an error code does not throw on a file system error. An exception
        // leaving a destructor would end the whole test program.
        fs::remove_all(dir_, ec);
    }
    // The object owns its folder. With two objects for one folder, the first to be destroyed would
    // delete it under the other.
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    const fs::path& dir() const { return dir_; }
    // Throws if the file is not valid JSON, so edit() works only on a file that still parses.
    json read(const std::string& file) const { return json::parse(read_text(dir_ / file)); }
    void write(const std::string& file, const json& document) const {
        // dump() can produce only well-formed JSON, and throws on strings that are not valid
        // UTF-8. Tests that need malformed text go through write_text instead.
        write_text(file, document.dump(2));
    }
    void write_text(const std::string& file, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // loader can open the file straight after the call and sees the full text.
        std::ofstream(dir_ / file, std::ios::binary | std::ios::trunc) << text;
    }
    // Reads, changes and writes back the whole document. The function gets the document by
    // reference, so it may also replace the root, as the RootNotAnObject row does. Formatting and
    // key order of the file may differ afterwards, but the values left alone stay the same.
    void edit(const std::string& file, const std::function<void(json&)>& change) const {
        json document = read(file);
        change(document);
        write(file, document);
    }

private:
    fs::path dir_;
};

// Loads and returns the error; fails the test when loading succeeds or throws anything else.
std::optional<ContentError> load_error(const fs::path& dir) {
    try {
        ContentLoader::load(dir);
    } catch (const ContentError& e) {
        // Copies the error out of the handler so that the caller can look at its file, field and
        // problem after the exception is gone.
        return e;
    }
    // ADD_FAILURE marks the test as failed but does not leave it. The caller gets nullopt and has
    // to stop with ASSERT_TRUE before it dereferences the result.
    ADD_FAILURE() << "the content loaded without an error";
    return std::nullopt;
}

// Takes a JSON pointer such as "/levels/3/criminalCount", where 3 is the position in the array and
// not the level's index field. On a non-const document a missing last key is created, which is how
// rows add fields that should not be there. It also means that a misspelt pointer adds a field
// instead of failing.
json& at(json& document, const std::string& pointer) {
    return document[json::json_pointer(pointer)];
}

// ---------------------------------------------------------------------------------------------
// The shipped content follows the level plan.

TEST(ContentShipped, HasEighteenLevelsInIndexOrder) {
    // Fatal, because the loop and other tests index into levels by number.
    ASSERT_EQ(shipped().levels.size(), 18u);
    for (std::size_t i = 0; i < shipped().levels.size(); ++i)
        EXPECT_EQ(shipped().levels[i].index, int(i));
}

// The plan is ordered by level index, so a level's own index selects its row. The types 1, 2 and 3
// stand for shooting, rescue and dual levels.
TEST(ContentShipped, TitlesAndTypesFollowThePlan) {
    struct Planned {
        const char* title;
        int type;
    };
    const Planned plan[] = {{"Sky Patrol", 1},          {"First Flight", 2},
                            {"Hit and Run", 2},         {"Bank Job", 1},
                            {"Broken Siren", 2},        {"Street War", 1},
                            {"Highway Crash", 2},       {"Pump Fire", 3},
                            {"Iron Rain", 1},           {"Rooftop Lift", 2},
                            {"Downtown Siege", 1},      {"Burning Tower", 3},
                            {"Contract: Dock Fire", 2}, {"Contract: Night Shift", 2},
                            {"Contract: Trio", 3},      {"Contract: Trio II", 3},
                            {"Contract: Trio III", 3},  {"Contract: Arena", 1}};
    // Checked before the loop so that plan[level.index] stays inside the array for indices 0 to
    // 17.
    ASSERT_EQ(shipped().levels.size(), std::size(plan));
    for (const auto& level : shipped().levels) {
        const Planned& p = plan[level.index];
        EXPECT_EQ(level.title, p.title) << "level " << level.index;
        EXPECT_EQ(level.level_type(), p.type) << "level " << level.index;
        // Adding the three flags as integers gives 1 only if exactly one is set. Comparing
        // level_type() alone would not show that a second flag is set as well.
        EXPECT_EQ(int{level.isShootingLevel} + int{level.isRescueLevel} + int{level.isDualLevel}, 1)
            << "level " << level.index;
    }
}

TEST(ContentShipped, VehicleLevelsAreExactlyZeroFourSixAndNine) {
    // Comparing whole sets catches a vehicle level that is missing as well as one too many, and
    // the failure message prints both sets.
    std::set<int> vehicle;
    for (const auto& level : shipped().levels) {
        if (level.form == LevelForm::Vehicle) vehicle.insert(level.index);
    }
    EXPECT_EQ(vehicle, (std::set<int>{0, 4, 6, 9}));
}

TEST(ContentShipped, StoryLevelsRunFourToSixMinutesAndContractsNoTimer) {
    for (const auto& level : shipped().levels) {
        if (level.index <= 11) {
            // Fatal, because the next two lines dereference the optional. It also covers the two
            // lookups after the loop, which are reached only if every story level has a timer.
            ASSERT_TRUE(level.timer_seconds) << "level " << level.index;
            EXPECT_GE(*level.timer_seconds, 240.0f) << "level " << level.index;
            EXPECT_LE(*level.timer_seconds, 360.0f) << "level " << level.index;
        } else {
            EXPECT_FALSE(level.timer_seconds) << "level " << level.index;
        }
    }
    // The last two story levels are the hardest and get the most time.
    EXPECT_EQ(*shipped().levels[10].timer_seconds, 360.0f);
    EXPECT_EQ(*shipped().levels[11].timer_seconds, 360.0f);
}

TEST(ContentShipped, EnemyCountsFollowTheGoals) {
    // Pairs of level index and enemy count for the story levels that have a fight, that is types 1
    // and 3 among levels 0 to 11. Rescue levels are checked for a count of zero below.
    const std::pair<int, int> goals[] = {{0, 5},  {3, 8},   {5, 12}, {7, 6},
                                         {8, 10}, {10, 15}, {11, 8}};
    for (const auto& [index, count] : goals)
        EXPECT_EQ(shipped().levels[index].criminalCount, count) << index;
    for (const auto& level : shipped().levels) {
        if (level.isRescueLevel) {
            EXPECT_EQ(level.criminalCount, 0) << "level " << level.index;
        }
    }
    const auto& arena = shipped().levels[17].arena;
    ASSERT_TRUE(arena);
    EXPECT_EQ(arena->minimumEnemiesToSpawn, 2);
    EXPECT_EQ(arena->maximumEnemiesToSpawn, 6);  // exclusive: waves of 2 to 5
    // Matches the loader's own rule, which refuses an arena with five points or fewer.
    EXPECT_GT(arena->spawnPositions.size(), 5u);
    for (const auto& level : shipped().levels) {
        // Compares two booleans, so it fails both when level 17 lacks an arena and when another
        // level has one.
        EXPECT_EQ(level.arena.has_value(), level.index == 17) << "level " << level.index;
    }
}

TEST(ContentShipped, RescuesHaveAPickUpAndADestinationAndFightsHaveNeither) {
    for (const auto& level : shipped().levels) {
        // Each expectation below compares presence with this flag, so a missing point on a rescue
        // and a stray point on a fight both fail. Only the dual contracts 14 to 16 have a second
        // pick-up.
        const bool rescues = level.isRescueLevel || level.isDualLevel;
        EXPECT_EQ(level.pickingPosition.has_value(), rescues) << "level " << level.index;
        EXPECT_EQ(level.destination.has_value(), rescues) << "level " << level.index;
        EXPECT_EQ(level.pickingPosition2.has_value(), level.index >= 14 && level.index <= 16)
            << "level " << level.index;
    }
}

TEST(ContentShipped, HospitalRescuesEndOnTheHospitalPad) {
    const glm::vec3 pad = shipped().city.hospital_pad.position;
    // The rescue and dual levels without 7 and 11, whose destinations are not tied to the pad
    // here.
    for (int index : {1, 2, 4, 6, 9, 12, 13, 14, 15, 16}) {
        const auto& destination = shipped().levels[index].destination;
        ASSERT_TRUE(destination) << "level " << index;
        // The positions are compared by distance with a small tolerance, so rounding in the stored
        // coordinates does not matter.
        EXPECT_LE(glm::distance(destination->position, pad), 0.01f) << "level " << index;
    }
}

TEST(ContentShipped, EveryCarryInTheRobotFitsInOneFlight) {
    const auto& tuning = shipped().tuning;
    // The distance covered at flying speed until the stamina bar runs out. For example, 10 m/s for
    // 20 s would reach 200 m. Changing the fly speed, the start fill or the drain rate moves this
    // limit, so a tuning change can make this test fail without any level being edited.
    const float reach = tuning.flight.flySpeed * tuning.stamina.flight_seconds();
    for (const auto& level : shipped().levels) {
        // Vehicle levels are left out because the reach is worked out from the flight values.
        // Levels without a pick-up have nothing to carry. The destination is then dereferenced
        // unchecked, which relies on the rule that a pick-up and a destination come together.
        if (level.form != LevelForm::Robot || !level.pickingPosition) continue;
        const float leg =
            glm::distance(level.pickingPosition->position, level.destination->position);
        EXPECT_LT(leg, reach) << "level " << level.index << " carries " << leg << " m";
    }
}

TEST(ContentShipped, ObjectiveTextsAreAllDifferent) {
    std::set<std::string> texts;
    for (const auto& level : shipped().levels) {
        // insert() reports false in second when the text is already in the set, so the level named
        // in the message is the later one of the two.
        EXPECT_TRUE(texts.insert(level.objectiveText).second) << "level " << level.index;
    }
}

TEST(ContentShipped, RobotsCostMoreAndRateHigherInTurn) {
    const auto& robots = shipped().robots;
    ASSERT_EQ(robots.size(), 4u);
    const int prices[] = {0, 1500, 3000, 5000};
    // The car takes the colour of the chosen robot: blue, magenta, green, grey.
    const glm::vec4 cars[] = {{0, 0, 1, 1}, {1, 0, 1, 1}, {0, 1, 0, 1}, {0.5f, 0.5f, 0.5f, 1}};
    for (std::size_t i = 0; i < robots.size(); ++i) {
        EXPECT_EQ(robots[i].index, int(i));
        EXPECT_EQ(robots[i].price, prices[i]);
        EXPECT_EQ(robots[i].car_colour, cars[i]) << "robot " << i;
        // Robot 0 has no predecessor to compare with. From robot 1 on, the total must strictly
        // rise, so an equal total fails too.
        if (i > 0) {
            EXPECT_GT(robots[i].ratings.total(), robots[i - 1].ratings.total());
        }
    }
}

TEST(ContentShipped, CityHasTheNamedDistrictsAndThePadOnTheHospital) {
    const auto& city = shipped().city;
    for (const char* id : {"downtown", "docks", "harbour", "park", "highway", "plaza",
                           "petrolStation", "hospital", "residential"}) {
        // The lookup returns a pointer that is null for an unknown id, so this checks only that
        // the district exists.
        EXPECT_NE(city.find_district(id), nullptr) << id;
    }
    const auto* hospital = city.find_landmark(city.hospital_pad.landmark);
    ASSERT_NE(hospital, nullptr);
    EXPECT_EQ(hospital->district, "hospital");
    // placement_problem returns an empty string when a thing may stand at the point. For the pad
    // this means its height has to agree with the hospital roof.
    EXPECT_EQ(city.placement_problem(city.hospital_pad.position), "");
}

TEST(ContentShipped, LinksBuildTheStorePageAndKeepThePrivacyPagesApart) {
    const auto& links = shipped().links;
    EXPECT_EQ(links.store_details_base(), "https://play.google.com/store/apps/details?id=");
    // The page is the details base with the application id appended, so a wrong id or a wrong host
    // shows up here.
    EXPECT_EQ(links.store_page(),
              "https://play.google.com/store/apps/details?id=com.brindlewick.velmaro");
    EXPECT_NE(links.privacy_and_home, links.privacy_policy);
    for (const std::string* page :
         {&links.privacy_and_home, &links.privacy_policy, &links.facebook, &links.youtube,
          &links.googleplus, &links.twitter, &links.developer_page, &links.privacyTextLink,
          &links.privacyLink}) {
        EXPECT_THAT(*page, testing::StartsWith("https://"));
    }
}

TEST(ContentShipped, TuningDerivesTheBarRates) {
    const auto& tuning = shipped().tuning;
    // The bar has to empty in exactly the level's time: over 300 s it loses a 300th of its
    // starting fill per second. EXPECT_FLOAT_EQ allows for rounding of a few units in the last
    // place.
    EXPECT_FLOAT_EQ(tuning.level_timer.timeDecreaseAmount(300.0f),
                    tuning.level_timer.start_fill / 300.0f);
    EXPECT_FLOAT_EQ(tuning.stamina.flight_seconds(),
                    tuning.stamina.start_fill / tuning.stamina.staminaDecreaseAmount);
    EXPECT_LE(tuning.robot.healthLeft, tuning.robot.totalHealth);
    EXPECT_GT(tuning.timeToTransform, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Where things may stand in the shipped city.

TEST(ContentCity, StreetsDistrictsAndRoofs) {
    // Points are picked in groups around each rule. At x = -150, z = 90 only the height changes: 0
    // is inside the lot, 18 is on the roof and 25 is above it. The plaza and highway points show
    // that ground off the street can be free as well. The last two show that the street and
    // district lookups use x and z only and still name a district for a point outside the city.
    const auto& city = shipped().city;
    struct Case {
        glm::vec3 point;
        bool street;
        const char* district;
        const char* problem;  // part of placement_problem; empty: one can stand there
    };
    const Case cases[] = {
        {{-120, 0, 90}, true, "residential", ""},
        {{-125.9f, 0, 90}, true, "residential", ""},
        {{-150, 0, 90}, false, "residential", "inside a building lot of Residential"},
        {{-150, 18, 90}, false, "residential", ""},  // the roof of Corner Flats
        {{-150, 25, 90}, false, "residential", "in the air"},
        {{30, 0, 30}, false, "plaza", ""},
        {{270, 0, 30}, false, "highway", ""},
        {{90, 140, -150}, false, "downtown", ""},
        {{305, 0, 0}, true, "residential", ""},  // the outer half of the ring road
        {{400, 0, 0}, false, "residential", "outside the city"},
        {{0, -3, -90}, true, "downtown", "below the ground"},
    };
    for (const Case& c : cases) {
        // Adds the point to each failure message below, since the cases have no names.
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y << ", " << c.point.z);
        EXPECT_EQ(city.on_street(c.point.x, c.point.z), c.street);
        EXPECT_EQ(city.district_at(c.point.x, c.point.z).id, c.district);
        const std::string problem = city.placement_problem(c.point);
        // An empty expectation needs its own branch, because every string contains the empty
        // string and HasSubstr would then accept any problem.
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_THAT(problem, HasSubstr(c.problem));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// A broken file stops loading with a message that names the file, the field and the fault.

struct Breakage {
    const char* name;
    const char* file;
    std::function<void(json&)> change;
    const char* field;
    const char* problem;
};

// GoogleTest uses this to print the parameter. Without it, the output would show the raw bytes of
// the struct.
std::ostream& operator<<(std::ostream& out, const Breakage& b) { return out << b.name; }

class ContentBroken : public testing::TestWithParam<Breakage> {};

// Damages a single file of an otherwise valid copy, so the reported error must come from the row's
// change. Loading stops at the first error thrown, so where a change breaks two rules, the row
// also fixes which one is reported first.
TEST_P(ContentBroken, NamesFileFieldAndFault) {
    const Breakage& b = GetParam();
    ContentCopy copy;
    copy.edit(b.file, b.change);
    const auto error = load_error(copy.dir());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file(), b.file);
    EXPECT_EQ(error->field(), b.field);
    EXPECT_THAT(error->problem(), HasSubstr(b.problem));
    // what() must carry the file and the field together, for example "levels.json:
    // levels[7].pickingPosition".
    EXPECT_THAT(error->what(), HasSubstr(std::string(b.file) + ": " + b.field));
}

// One character over the limit of 200. The row that uses it adds a full stop, so that the text
// ends properly and only its length is at fault.
const std::string kLongText(201, 'a');

// Paths use array positions. In DuplicateIndex, levels[3] gets index 5, and the error is placed on
// levels[5], the later entry, while naming the earlier one. IndexGap turns 17 into 20, so the gap
// is reported for the list and not for an entry. ContractWithTimer uses 300, a value that is in
// range for a story level, to show that a contract may have no timer at all. ObjectiveHidesCount
// changes only the number, so the text still speaks of the old count.
const Breakage kLevelBreakages[] = {
    {"MissingPickUp", "levels.json", [](json& d) { at(d, "/levels/7").erase("pickingPosition"); },
     "levels[7].pickingPosition", "missing"},
    {"MissingDestination", "levels.json", [](json& d) { at(d, "/levels/2").erase("destination"); },
     "levels[2].destination", "missing"},
    {"CountAsText", "levels.json", [](json& d) { at(d, "/levels/3/criminalCount") = "8"; },
     "levels[3].criminalCount", "wrong type: expected an integer, found a string"},
    {"CountWithFraction", "levels.json", [](json& d) { at(d, "/levels/3/criminalCount") = 8.5; },
     "levels[3].criminalCount", "found the number 8.5"},
    {"DuplicateIndex", "levels.json", [](json& d) { at(d, "/levels/3/index") = 5; },
     "levels[5].index", "duplicate index 5 (also levels[3])"},
    {"IndexGap", "levels.json", [](json& d) { at(d, "/levels/17/index") = 20; }, "levels",
     "index 17 is missing"},
    {"TooFewLevels", "levels.json",
     [](json& d) { d["levels"].erase(d["levels"].begin() + 10, d["levels"].end()); }, "levels",
     "story levels 0 to 11 must all exist"},
    {"NoTypeFlag", "levels.json", [](json& d) { at(d, "/levels/2/isRescueLevel") = false; },
     "levels[2]", "no type flag set"},
    {"TwoTypeFlags", "levels.json", [](json& d) { at(d, "/levels/2/isShootingLevel") = true; },
     "levels[2]", "more than one type flag set"},
    {"FlagMissing", "levels.json", [](json& d) { at(d, "/levels/2").erase("isDualLevel"); },
     "levels[2].isDualLevel", "missing"},
    {"StoryWithoutTimer", "levels.json", [](json& d) { at(d, "/levels/1").erase("timerSeconds"); },
     "levels[1].timerSeconds", "missing"},
    {"TimerTooShort", "levels.json", [](json& d) { at(d, "/levels/1/timerSeconds") = 100; },
     "levels[1].timerSeconds", "out of range: 100 is not within 240 to 360"},
    {"ContractWithTimer", "levels.json", [](json& d) { at(d, "/levels/12/timerSeconds") = 300; },
     "levels[12].timerSeconds", "a contract level runs no timer"},
    {"UnknownLight", "levels.json", [](json& d) { at(d, "/levels/3")["light"] = "midnight"; },
     "levels[3].light", "must be \"noon\" or \"dusk\", not \"midnight\""},
    {"EmptyObjective", "levels.json", [](json& d) { at(d, "/levels/4/objectiveText") = "  "; },
     "levels[4].objectiveText", "empty"},
    {"LongObjective", "levels.json",
     [](json& d) { at(d, "/levels/4/objectiveText") = kLongText + "."; }, "levels[4].objectiveText",
     "longer than 200 characters"},
    {"ThreeSentences", "levels.json",
     [](json& d) { at(d, "/levels/4/objectiveText") = "A crash. Go there. Save them."; },
     "levels[4].objectiveText", "more than two sentences"},
    {"UnfinishedObjective", "levels.json",
     [](json& d) { at(d, "/levels/4/objectiveText") = "Fly the patient to the hospital"; },
     "levels[4].objectiveText", "must end with"},
    {"ObjectiveHidesCount", "levels.json", [](json& d) { at(d, "/levels/3/criminalCount") = 9; },
     "levels[3].objectiveText", "enemy count 9"},
    {"VehicleLevelAsRobot", "levels.json", [](json& d) { at(d, "/levels/4/form") = "robot"; },
     "levels[4].form", "only levels 0, 4, 6 and 9 are vehicle levels"},
    {"UnknownForm", "levels.json", [](json& d) { at(d, "/levels/4/form") = "boat"; },
     "levels[4].form", "\"boat\" is not one of \"vehicle\", \"robot\""},
    {"UnknownDistrict", "levels.json", [](json& d) { at(d, "/levels/6/district") = "moon"; },
     "levels[6].district", "unknown district \"moon\""},
    {"StartOutsideCity", "levels.json",
     [](json& d) {
         // A braced list of plain numbers becomes a JSON array. Here x lies beyond the edge of the
         // city.
         at(d, "/levels/0/startPosition/position") = {400, 0, 0};
     },
     "levels[0].startPosition.position", "outside the city"},
    {"StartInsideBuildings", "levels.json",
     [](json& d) {
         // Ground level on a Downtown lot, away from the streets.
         at(d, "/levels/3/startPosition/position") = {-30, 0, -30};
     },
     "levels[3].startPosition.position", "inside a building lot of Downtown"},
    {"PickUpInMidAir", "levels.json",
     [](json& d) {
         // The same x and z are accepted at height 140 in the ContentCity test. At 100 the point
         // is neither on the ground nor on a roof, so it counts as in the air.
         at(d, "/levels/9/pickingPosition/position") = {90, 100, -150};
     },
     "levels[9].pickingPosition.position", "in the air"},
    {"ArenaSpawnOutsideCity", "levels.json",
     [](json& d) {
         // The bad point sits in the middle of the list, which checks that the path carries the
         // position within the nested array.
         at(d, "/levels/17/arena/spawnPositions/3/position") = {160, 0, 400};
     },
     "levels[17].arena.spawnPositions[3].position", "outside the city"},
    {"PositionTooShort", "levels.json",
     [](json& d) {
         // Two numbers still make an array, so the type is right and only the length is wrong.
         at(d, "/levels/0/startPosition/position") = {240, 0};
     },
     "levels[0].startPosition.position", "expected [x, y, z], found 2 numbers"},
    {"YawAsText", "levels.json", [](json& d) { at(d, "/levels/0/startPosition/yaw") = "north"; },
     "levels[0].startPosition.yaw", "wrong type: expected a number, found a string"},
    {"ShootingWithPickUp", "levels.json",
     [](json& d) { at(d, "/levels/3/pickingPosition") = at(d, "/levels/2/pickingPosition"); },
     "levels[3].pickingPosition", "a shooting level has no one to rescue"},
    {"RescueWithEnemies", "levels.json", [](json& d) { at(d, "/levels/2/criminalCount") = 4; },
     "levels[2].criminalCount", "a rescue level has no enemies"},
    {"StoryFightWithoutEnemies", "levels.json",
     [](json& d) { at(d, "/levels/3/criminalCount") = 0; }, "levels[3].criminalCount",
     "must be at least 1"},
    {"DualWithoutCount", "levels.json", [](json& d) { at(d, "/levels/7").erase("criminalCount"); },
     "levels[7].criminalCount", "missing"},
    {"ArenaTooFewSpawns", "levels.json",
     [](json& d) {
         json& spawns = at(d, "/levels/17/arena/spawnPositions");
         // Leaves exactly five points, the largest number that is still refused.
         spawns.erase(spawns.begin() + 5, spawns.end());
     },
     "levels[17].arena.spawnPositions", "needs more than 5 points"},
    {"ArenaMissing", "levels.json", [](json& d) { at(d, "/levels/17").erase("arena"); },
     "levels[17].arena", "missing"},
    {"ArenaOnStoryLevel", "levels.json",
     [](json& d) { at(d, "/levels/3/arena") = at(d, "/levels/17/arena"); }, "levels[3].arena",
     "only a contract shooting level is a robot battle"},
    {"ArenaCountNotAWave", "levels.json", [](json& d) { at(d, "/levels/17/criminalCount") = 9; },
     "levels[17].criminalCount", "must be a wave size, from 2 to 5"},
    {"ArenaWaveUpsideDown", "levels.json",
     [](json& d) { at(d, "/levels/17/arena/waveSize/max") = 1; }, "levels[17].arena.waveSize.max",
     "out of range: 1 is not within 2 to 100"},
    {"MisspeltField", "levels.json",
     [](json& d) {
         // Renames the field by changing the case of one letter. This leaves one field missing and
         // one unknown, and the row expects the unknown one to be reported, since that message can
         // suggest the right spelling.
         at(d, "/levels/3").erase("criminalCount");
         at(d, "/levels/3/criminalcount") = 8;
     },
     "levels[3].criminalcount", "unknown field (did you mean \"criminalCount\"?)"},
    {"SameTitleTwice", "levels.json", [](json& d) { at(d, "/levels/13/title") = "Bank Job"; },
     "levels[13].title", "same title as levels[3]"},
    {"LevelsNotAList", "levels.json", [](json& d) { d["levels"] = json::object(); }, "levels",
     "wrong type: expected an array, found an object"},
    {"RootNotAnObject", "levels.json", [](json& d) { d = json::array(); }, "",
     "wrong type: expected an object, found an array"},
};

// Each robot is compared with the one before it. A price of 1500 for robot 2 equals that of robot
// 1 and is refused, because prices must strictly rise. A single rating may stay level but not
// fall, which is why RatingFalls names the rating, while RatingsNoBetter, where all are equal,
// names the whole group. SharedTexture reuses a name within one robot, so uniqueness covers the
// different parts of a robot too.
const Breakage kRobotBreakages[] = {
    {"FirstRobotNotFree", "robots.json", [](json& d) { at(d, "/robots/0/price") = 100; },
     "robots[0].price", "robot 0 is always owned and must be free"},
    {"PricesNotRising", "robots.json", [](json& d) { at(d, "/robots/2/price") = 1500; },
     "robots[2].price", "must be more than the 1500 coins of robot 1 (Kestrel)"},
    {"RatingFalls", "robots.json", [](json& d) { at(d, "/robots/3/ratings/power") = 0.1; },
     "robots[3].ratings.power", "ratings rise with the price"},
    {"FreeRobotRatedZero", "robots.json", [](json& d) { at(d, "/robots/0/ratings/energy") = 0; },
     "robots[0].ratings.energy", "robot 0's ratings scale every robot's play values"},
    {"RatingOutOfRange", "robots.json", [](json& d) { at(d, "/robots/1/ratings/health") = 2; },
     "robots[1].ratings.health", "out of range: 2 is not within 0 to 1"},
    {"RatingsNoBetter", "robots.json",
     [](json& d) { at(d, "/robots/2/ratings") = at(d, "/robots/1/ratings"); }, "robots[2].ratings",
     "no better than the ratings of robot 1"},
    {"DuplicateRobotIndex", "robots.json", [](json& d) { at(d, "/robots/1/index") = 0; },
     "robots[1].index", "duplicate index 0 (also robots[0])"},
    {"ThreeRobots", "robots.json", [](json& d) { d["robots"].erase(3); }, "robots",
     "exactly 4 robots, found 3"},
    {"ColourOutOfRange", "robots.json", [](json& d) { at(d, "/robots/1/carColour/0") = 1.5; },
     "robots[1].carColour[0]", "out of range"},
    {"ColourWithoutAlpha", "robots.json", [](json& d) { at(d, "/robots/1/bodyColour").erase(3); },
     "robots[1].bodyColour", "expected [red, green, blue, alpha], found 3 numbers"},
    {"SharedTexture", "robots.json",
     [](json& d) { at(d, "/robots/2/hatTexture") = at(d, "/robots/2/bodyTexture"); },
     "robots[2].hatTexture", "already used by robots[2].bodyTexture"},
    {"TextureNotAName", "robots.json",
     [](json& d) { at(d, "/robots/0/bodyTexture") = "rivet body"; }, "robots[0].bodyTexture",
     "not a name"},
    {"NamelessRobot", "robots.json", [](json& d) { at(d, "/robots/2").erase("name"); },
     "robots[2].name", "missing"},
};

// FlightNeverTires matters because the flight time is the start fill divided by this amount, so
// zero would give an endless flight. DragAsBool makes sure that true is not quietly read as 1.
// Fields of the root object, such as "coins", are reported without a prefix.
const Breakage kTuningBreakages[] = {
    {"RunSlowerThanWalk", "tuning.json", [](json& d) { at(d, "/robot/runSpeed") = 1; },
     "robot.runSpeed", "must be faster than walkSpeed"},
    {"StartAboveFullHealth", "tuning.json", [](json& d) { at(d, "/robot/healthLeft") = 150; },
     "robot.healthLeft", "out of range: 150 is not within 0 to 100"},
    {"NoMorphTime", "tuning.json",
     [](json& d) { at(d, "/transformation").erase("timeToTransform"); },
     "transformation.timeToTransform", "missing"},
    {"FlightNeverTires", "tuning.json",
     [](json& d) { at(d, "/stamina/staminaDecreaseAmount") = 0; }, "stamina.staminaDecreaseAmount",
     "must be above 0"},
    {"RocketBackwards", "tuning.json", [](json& d) { at(d, "/rocket/velocity") = -1; },
     "rocket.velocity", "out of range"},
    {"DragAsBool", "tuning.json", [](json& d) { at(d, "/flight/flyDrag") = true; },
     "flight.flyDrag", "wrong type: expected a number, found true or false"},
    {"UnknownGroup", "tuning.json", [](json& d) { d["coins"] = 50; }, "coins", "unknown field"},
};

// Most rows keep the address well formed and break one rule only. SwappedSocialPage gives a valid
// page of the wrong site. LookalikeHost uses a host whose name merely ends with the expected one,
// which a plain comparison of endings would let through. StoreHostWithScheme fails because the
// store host is stored bare.
const Breakage kLinkBreakages[] = {
    {"SamePrivacyPages", "links.json", [](json& d) { d["privacyPolicy"] = d["privacyAndHome"]; },
     "privacyPolicy", "must be a different page from privacyAndHome"},
    {"PlainHttp", "links.json", [](json& d) { at(d, "/social/twitter") = "http://twitter.com/x"; },
     "social.twitter", "is not an https address"},
    {"SwappedSocialPage", "links.json",
     [](json& d) { at(d, "/social/youtube") = at(d, "/social/facebook"); }, "social.youtube",
     "is not on youtube.com"},
    {"LookalikeHost", "links.json",
     [](json& d) { at(d, "/social/facebook") = "https://notfacebook.com/x"; }, "social.facebook",
     "is not on facebook.com"},
    {"SpaceInAddress", "links.json",
     [](json& d) { d["privacyAndHome"] = "https://www.brindlewick.games/a b"; }, "privacyAndHome",
     "contains a space"},
    {"StoreHostWithScheme", "links.json",
     [](json& d) { at(d, "/store/host") = "https://play.google.com"; }, "store.host",
     "is not a host name"},
    {"DeveloperPageOffStore", "links.json",
     [](json& d) { d["developerPage"] = "https://www.brindlewick.games/games"; }, "developerPage",
     "the developer page is in the store"},
    {"BadApplicationId", "links.json", [](json& d) { at(d, "/store/applicationId") = "velmaro"; },
     "store.applicationId", "is not an application id"},
    {"NoConsentText", "links.json", [](json& d) { at(d, "/consent").erase("privacyTextLink"); },
     "consent.privacyTextLink", "missing"},
};

// DistrictOffGrid moves an edge to -170, between two streets, while DistrictOutsideCity uses an
// edge beyond the city's limit. LandmarkInWrongDistrict changes only the district's id, so the
// footprint no longer lies where the landmark claims to be. PadOffTheRoof sets element 1 of the
// position, the height, to 0 and leaves x and z alone.
const Breakage kCityBreakages[] = {
    {"DistrictsOverlap", "city.json",
     [](json& d) {
         // A braced list made only of pairs that start with a string becomes a JSON object, not an
         // array of arrays. The new area is a proper rectangle, so the overlap with Downtown is
         // what gets reported.
         at(d, "/districts/1/area") = {{"minX", 0}, {"maxX", 60}, {"minZ", -60}, {"maxZ", 60}};
     },
     "districts[1].area", "overlaps Downtown (districts[0])"},
    {"DistrictOffGrid", "city.json", [](json& d) { at(d, "/districts/0/area/minX") = -170; },
     "districts[0].area.minX", "not on a street"},
    {"DistrictOutsideCity", "city.json", [](json& d) { at(d, "/districts/6/area/maxX") = 360; },
     "districts[6].area.maxX", "outside the city"},
    {"OpenDistrictWithBuildings", "city.json",
     [](json& d) {
         // Also becomes an object with min and max. The range itself is in order, so the row tests
         // only that an open district may not have one.
         at(d, "/districts/1/buildingHeight") = {{"min", 5}, {"max", 10}};
     },
     "districts[1].buildingHeight", "an open district has no buildings"},
    {"ClosedDistrictWithoutHeights", "city.json",
     [](json& d) { at(d, "/districts/0").erase("buildingHeight"); }, "districts[0].buildingHeight",
     "missing"},
    {"HeightsUpsideDown", "city.json",
     [](json& d) { at(d, "/districts/0/buildingHeight/max") = 20; },
     "districts[0].buildingHeight.max", "must not be below min"},
    {"DuplicateDistrict", "city.json", [](json& d) { at(d, "/districts/2/id") = "downtown"; },
     "districts[2].id", "duplicate district \"downtown\""},
    {"LandmarkInTheStreet", "city.json",
     [](json& d) { at(d, "/landmarks/1/footprint/minX") = -178; }, "landmarks[1].footprint",
     "reaches into a street"},
    {"LandmarkInWrongDistrict", "city.json",
     [](json& d) { at(d, "/landmarks/3/district") = "docks"; }, "landmarks[3].footprint",
     "lies in Downtown, not in Docks"},
    {"LandmarkTooTall", "city.json", [](json& d) { at(d, "/landmarks/4/height") = 200; },
     "landmarks[4].height", "out of range: 200 is not within 40 to 150"},
    {"LandmarkInOpenDistrict", "city.json",
     [](json& d) { at(d, "/landmarks/0/district") = "park"; }, "landmarks[0].district",
     "Park is open and has no buildings"},
    {"PadOffTheRoof", "city.json", [](json& d) { at(d, "/hospitalPad/position/1") = 0; },
     "hospitalPad.position", "not on the roof of St. Alder Hospital"},
    {"PadTooWide", "city.json", [](json& d) { at(d, "/hospitalPad/radius") = 30; },
     "hospitalPad.radius", "does not fit on the roof"},
    {"PadOnUnknownLandmark", "city.json",
     [](json& d) { at(d, "/hospitalPad/landmark") = "castle"; }, "hospitalPad.landmark",
     "unknown landmark \"castle\""},
    {"BlocksDoNotTile", "city.json", [](json& d) { d["blockSize"] = 70; }, "blockSize",
     "whole number of blocks"},
    {"StreetsWiderThanBlocks", "city.json", [](json& d) { d["streetWidth"] = 60; }, "streetWidth",
     "must be narrower than a block"},
};

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique within one instantiation, so a new row needs a name of that kind.
std::string breakage_name(const testing::TestParamInfo<Breakage>& info) { return info.param.name; }

// The five tables run through the same test body, and the prefix keeps them apart. The first row
// becomes ContentLevels/ContentBroken.NamesFileFieldAndFault/MissingPickUp, which can be used as a
// filter to run it alone.
INSTANTIATE_TEST_SUITE_P(ContentLevels, ContentBroken, testing::ValuesIn(kLevelBreakages),
                         breakage_name);
INSTANTIATE_TEST_SUITE_P(ContentRobots, ContentBroken, testing::ValuesIn(kRobotBreakages),
                         breakage_name);
INSTANTIATE_TEST_SUITE_P(ContentTuning, ContentBroken, testing::ValuesIn(kTuningBreakages),
                         breakage_name);
INSTANTIATE_TEST_SUITE_P(ContentLinks, ContentBroken, testing::ValuesIn(kLinkBreakages),
                         breakage_name);
INSTANTIATE_TEST_SUITE_P(ContentCity, ContentBroken, testing::ValuesIn(kCityBreakages),
                         breakage_name);

// ---------------------------------------------------------------------------------------------
// Files that are not valid JSON, or not there at all.

struct BadText {
    const char* name;
    const char* text;
    const char* field;
    const char* problem;
};

std::ostream& operator<<(std::ostream& out, const BadText& b) { return out << b.name; }

class ContentParse : public testing::TestWithParam<BadText> {};

TEST_P(ContentParse, NamesFileAndPlace) {
    const BadText& b = GetParam();
    ContentCopy copy;
    // Replaces the whole file, so the reported line and column count from the start of the row's
    // own text.
    copy.write_text("levels.json", b.text);
    const auto error = load_error(copy.dir());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file(), "levels.json");
    EXPECT_EQ(error->field(), b.field);
    EXPECT_THAT(error->problem(), HasSubstr(b.problem));
}

const BadText kBadTexts[] = {
    {"MissingColon", "{\n  \"levels\" 5\n}", "", "invalid JSON at line 2, column 12"},
    {"TrailingComma", "{\n  \"levels\": [\n    {\"index\": 0,}\n  ]\n}", "",
     "invalid JSON at line 3, column 17"},
    {"UnclosedString", "{\n\n  \"levels\": \"abc\n}", "", "at line 3"},
    {"Truncated", "{\n  \"levels\": [\n", "", "at line 3"},
    {"Empty", "", "", "invalid JSON at line 1, column 1"},
    {"BrokenUtf8", "{\"levels\": \"\xff\"}", "", "at line 1, column 13"},
    {"NumberOverflow", "{\"levels\": [{\"index\": 1e999}]}", "", "invalid JSON: number overflow"},
    {"DuplicateKey",
     "{\"levels\": [{\"index\": 0}, {\"index\": 1, \"title\": \"a\", \"index\": 2}]}",
     "levels[1].index", "duplicate key"},
    {"DuplicateTopLevelKey", "{\"levels\": [], \"levels\": []}", "levels", "duplicate key"},
};

std::string bad_text_name(const testing::TestParamInfo<BadText>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(ContentLevels, ContentParse, testing::ValuesIn(kBadTexts), bad_text_name);

TEST(ContentFiles, EveryTruncationOfAFileIsAContentError) {
    ContentCopy copy;
    const std::string whole = read_text(kShipped / "levels.json");
    // Gives about 50 cuts whatever the file's size: 5000 bytes make a step of 101 and 50 cuts. The
    // added 1 keeps the step above zero for a file shorter than 50 bytes, where the loop would
    // otherwise never advance.
    const std::size_t step = whole.size() / 50 + 1;
    // Starts with an empty file and stops before the cut that would drop only the last byte. If
    // that byte is a newline, the remaining text is still valid JSON and would load.
    for (std::size_t length = 0; length + 1 < whole.size(); length += step) {
        // Each write truncates the file first, so one copy of the folder serves all the cuts.
        copy.write_text("levels.json", whole.substr(0, length));
        const auto error = load_error(copy.dir());
        ASSERT_TRUE(error) << "cut at " << length;
        EXPECT_EQ(error->file(), "levels.json") << "cut at " << length;
    }
}

TEST(ContentFiles, MissingFileIsNamed) {
    ContentCopy copy;
    // The other files stay in place, so the error has to name this one and not the folder.
    fs::remove(copy.dir() / "robots.json");
    const auto error = load_error(copy.dir());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file(), "robots.json");
    EXPECT_THAT(error->problem(), HasSubstr("cannot open"));
}

TEST(ContentFiles, AFolderOrAnOversizedFileInPlaceOfAFileIsNamed) {
    ContentCopy copy;
    // The file has to go first, because a folder cannot be created where a file of that name
    // exists.
    fs::remove(copy.dir() / "robots.json");
    fs::create_directories(copy.dir() / "robots.json");
    auto error = load_error(copy.dir());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file(), "robots.json");
    EXPECT_THAT(error->problem(), HasSubstr("is a folder, not a file"));

    // A fresh copy is needed, since the first one would still fail on its robots.json.
    ContentCopy big;
    {
        // Only the size counts: a sparse file of 16 MB and one byte, never read.
        std::ofstream out(big.dir() / "tuning.json", std::ios::binary | std::ios::trunc);
        // Seeking past the end and writing one byte makes the file exactly one byte larger than
        // the limit: 16777216 + 1 = 16777217, the number expected in the message. The block closes
        // the stream, so the size is final before the load.
        out.seekp(static_cast<std::streamoff>(velmaro::ContentReader::kMaxFileBytes));
        out.put(' ');
    }
    error = load_error(big.dir());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file(), "tuning.json");
    EXPECT_THAT(error->problem(), HasSubstr("too large: 16777217 bytes"));
}

TEST(ContentFiles, MissingFolderIsNamed) {
    const fs::path nowhere = fs::temp_directory_path() / "velmaro-no-such-content";
    const auto error = load_error(nowhere);
    ASSERT_TRUE(error);
    // With no folder there is no file to name, so the error carries the folder's path in its
    // place.
    EXPECT_EQ(error->file(), nowhere.string());
    EXPECT_THAT(error->problem(), HasSubstr("no content folder"));
}

// ---------------------------------------------------------------------------------------------
// Where the content comes from.

class ContentDirectory : public testing::Test {
protected:
    void SetUp() override {
        // Copied into a string at once, because a later setenv or unsetenv may invalidate the
        // pointer that getenv returned.
        if (const char* v = std::getenv(ContentLoader::kDirectoryVariable)) saved_ = v;
    }
    // Runs after a failed assertion too, so a change to the environment does not leak into later
    // tests of the same process.
    void TearDown() override {
        if (saved_) {
            ::setenv(ContentLoader::kDirectoryVariable, saved_->c_str(), 1);
        } else {
            ::unsetenv(ContentLoader::kDirectoryVariable);
        }
    }

private:
    // Empty when the variable was not set. This differs from a variable set to an empty string,
    // and TearDown restores each of the two states as it was.
    std::optional<std::string> saved_;
};

TEST_F(ContentDirectory, EnvironmentOverridesTheBuiltInFolder) {
    ::setenv(ContentLoader::kDirectoryVariable, "/opt/velmaro/content", 1);
    // The path is returned as given. default_directory() only picks the folder, and the test does
    // not need it to exist.
    EXPECT_EQ(ContentLoader::default_directory(), fs::path("/opt/velmaro/content"));
}

TEST_F(ContentDirectory, BuiltInFolderWhenUnsetOrEmpty) {
    ::unsetenv(ContentLoader::kDirectoryVariable);
    EXPECT_EQ(ContentLoader::default_directory(), kShipped);
    ::setenv(ContentLoader::kDirectoryVariable, "", 1);
    // An empty value counts as unset. Taken literally, it would give an empty path instead of the
    // built-in folder.
    EXPECT_EQ(ContentLoader::default_directory(), kShipped);
}

}  // namespace
