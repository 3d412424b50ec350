/*
 * Runs a level configuration at a fixed 60 frames a second and checks which broadcasts it sends,
 * in which frame and in what order. Listener and ActivationProbe both append to the global
 * timeline, which the fixture empties before a test; load() builds and enables the configuration,
 * run_until() steps the engine, and the test then compares the recorded beats. A Listener has to
 * exist before the frames are run, or the beats it would have written are missing. The last part
 * builds the main scene from the shipped content instead and compares each level object with its
 * record.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestProcess.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "level/LevelHandler.hpp"
#include "level/LevelModel.hpp"
#include "platform/Services.hpp"
#include "scenes/ContentLoader.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/LevelAssembly.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {
namespace {

using testing::ElementsAreArray;
using testing::HasSubstr;

// The expected frame numbers all rest on this step: a 2 s delay ends in frame 2 * 60 = 120.
// Another step length would move every beat in the tables below.
constexpr float kFrame = 1.0f / 60.0f;

// One broadcast or step as the test sees it: the frame it happened in and what it was.
struct Beat {
    // Taken from engine::Time, which SetUp resets, so the count starts at 0 for each test.
    std::int64_t frame;
    std::string what;
    // Compares the frame as well as the text, so the right broadcast one frame late is still a
    // mismatch.
    friend bool operator==(const Beat&, const Beat&) = default;
};

// Found by the test library when a matcher fails, so that a mismatch reads {120, "type 2"} instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const Beat& b) {
    return out << "{" << b.frame << ", \"" << b.what << "\"}";
}

// Global because the probes and the listener's callbacks have no pointer to the fixture. Beats of
// the same frame stay in the order they were sent, and the tests check that order too.
std::vector<Beat> timeline;

// Stamps the frame at the moment of the call, so it has to be called from inside the callback and
// not afterwards.
void beat(const std::string& what) { timeline.push_back({engine::Time::frame_count(), what}); }

// An unset marker gives "none" instead of a null dereference, so a wrong broadcast shows up as a
// readable mismatch.
std::string marker_name(const MarkerRef& marker) {
    return marker.get() != nullptr ? marker->name() : "none";
}

// Writes down its level group's activation, the moment the level's mission objects start.
struct ActivationProbe : engine::Component {
    // The probe sits on a level object that is created inactive, so this runs when the handler
    // switches that object on: frame 301 in the timelines.
    void on_enable() override { beat("level active"); }
};

// Filled by position in the tests: {false, true, false, 0, true} is a rescue level with no
// criminals and a picking marker.
struct Record {
    bool shooting = false;
    bool rescue = false;
    bool dual = false;
    int count = 0;
    // When false, no Pick object is created and the model's pickingPosition stays unset.
    bool pick = true;
};

// Stands in for the coordinator: writes every broadcast of the level configuration down.
class Listener {
public:
    // Callbacks only append text, so the timeline shows the broadcasts exactly as they were
    // raised, including repeats.
    Listener() {
        subs_.push_back(LevelHandler::SetLevelType.subscribe(
            [](int type) { beat("type " + std::to_string(type)); }));
        subs_.push_back(LevelHandler::SetPickUpPosition.subscribe(
            [](MarkerRef m) { beat("pick " + marker_name(m)); }));
        subs_.push_back(LevelHandler::SetEnemiesToKill.subscribe(
            [](int count) { beat("enemies " + std::to_string(count)); }));
        subs_.push_back(LevelHandler::ShowWeaponary.subscribe([] { beat("weapons"); }));
        subs_.push_back(LevelHandler::SetStartPosition.subscribe(
            [](MarkerRef m) { beat("start " + marker_name(m)); }));
        subs_.push_back(LevelHandler::SetLevelObjectiveText.subscribe(
            [](const std::string& text) { beat("objective " + text); }));
        // This beat is read from the log, not from an event. The whole line must match, so other
        // log lines never enter the timeline.
        subs_.push_back(engine::Log::Written.subscribe([](const std::string& line) {
            if (line == "SetGame") beat("SetGame");
        }));
    }

private:
    // Holds the subscriptions for as long as the listener lives; a test keeps its Listener as a
    // local until its last check.
    std::vector<engine::Subscription> subs_;
};

// Gives each test its own engine and preference store, and resets the global time, constants and
// timeline around it.
class LevelHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::reset();
        engine::Prefs::attach(&prefs_);
        GameConstants::reset();
        timeline.clear();
        // Collects each log line in full; logged() searches them afterwards.
        log_ = engine::Log::Written.subscribe(
            [this](const std::string& l) { log_lines_.push_back(l); });
    }
    void TearDown() override {
        // The engine goes first, so the scene's components are gone before the preferences are
        // detached and the services reset.
        engine_.reset();
        engine::Prefs::attach(nullptr);
        platform::Services::reset();
        GameConstants::reset();
        engine::Time::reset();
    }

    // A level configuration whose child at `level` carries `record`; the children before it
    // are plain shooting levels. Loading the scene enables the configuration at frame 0.
    LevelHandler& load(int level, const Record& record, int children = -1) {
        // Set before the scene loads, because the handler takes its level while it is being
        // enabled.
        GameConstants::currentLevel = level;
        // By default the level under test is the last child: level 2 gives children 0, 1 and 2.
        // Passing fewer children than that leaves the level without a record.
        const int count = children < 0 ? level + 1 : children;
        // Captures by copy, so the builder keeps its own record and does not depend on the
        // caller's temporary.
        engine_->register_scene("T", [=](engine::Scene& s) {
            auto& root = s.create_object("levelHandler");
            // Kept inactive while the children are added. Enabled any earlier, the handler would
            // look for a level that is not there yet.
            root.set_active(false);
            root.add_component<LevelHandler>();
            for (int i = 0; i < count; ++i) {
                auto& child = s.create_object("Level" + std::to_string(i), &root);
                // Inactive from the start, so that the probe reports only the activation made by
                // the handler.
                child.set_active(false);
                auto& model = child.add_component<LevelModel>();
                child.add_component<ActivationProbe>();
                // Fillers are shooting levels with one criminal and no marker. If the handler
                // picked a neighbour, the count and the names ending in its index would give it
                // away.
                const Record r = i == level ? record : Record{true, false, false, 1, false};
                model.isShootingLevel = r.shooting;
                model.isRescueLevel = r.rescue;
                model.isDualLevel = r.dual;
                model.criminalCount = r.count;
                model.objectiveText = "Objective of level " + std::to_string(i) + ".";
                auto& start = s.create_object("Start" + std::to_string(i), &child);
                // An offset with a fraction and a negative part, which the start position log line
                // has to reproduce.
                start.transform().set_local_position({1.5f, 0.0f, -2.0f});
                model.startPosition = start;
                if (r.pick)
                    model.pickingPosition = s.create_object("Pick" + std::to_string(i), &child);
            }
            // The handler is enabled here, with its children complete; its delays count from this
            // moment.
            root.set_active(true);
        });
        // Builds the scene at once, without running a frame, so callers can inspect the handler at
        // frame 0.
        engine_->load_scene_now("T");
        return *engine_->scene()->find("levelHandler")->get_component<LevelHandler>();
    }
    // The target frame itself is run, so its beats are included: run_until(120) from frame 0 makes
    // 120 steps. If that frame has already been reached, nothing happens.
    void run_until(std::int64_t frame) {
        while (engine::Time::frame_count() < frame) engine_->frame(kFrame);
    }
    // Matches any part of a line, so a test can look for a fragment such as "contract level".
    bool logged(const std::string& part) const {
        for (const auto& l : log_lines_) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }

    engine::PreferenceStore prefs_;
    std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
    std::vector<std::string> log_lines_;
    // Declared after log_lines_, so it is destroyed before the vector its callback writes to.
    engine::Subscription log_;
};

// ---------------------------------------------------------------------------------------------
// The timeline of a level start, frame by frame at 60 frames a second: 2 s is frame 120,
// 5 s frame 300, 10 s frame 600.

struct TimelineCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, and no
    // two cases may share one.
    const char* name;
    int level;
    Record record;
    std::vector<Beat> expected;
};

// Failure output names the case by this instead of dumping the structure.
std::ostream& operator<<(std::ostream& out, const TimelineCase& c) { return out << c.name; }

class LevelTimeline : public LevelHandlerTest, public testing::WithParamInterface<TimelineCase> {};

// Compares the whole timeline, so an extra beat fails as much as a missing one. Running to frame
// 700 leaves 100 frames after the objective in which a stray beat would show.
TEST_P(LevelTimeline, BroadcastsInOrderAtTheirFrames) {
    const TimelineCase& c = GetParam();
    Listener listener;
    load(c.level, c.record);
    run_until(700);
    EXPECT_THAT(timeline, ElementsAreArray(c.expected));
}

// The model's text is "Objective of level 2."; the word in front is added by the listener.
const std::string kObjective2 = "objective Objective of level 2.";

// Type codes are 1 for shooting, 2 for rescue and 3 for dual, and a level with two flags sends
// both codes. Within frame 120 the order is codes, marker, count. Weapons come only with the
// shooting or dual flag. Level 11 is the last that sends a marker or a count; from 12 on the
// contract rules hold.
INSTANTIATE_TEST_SUITE_P(
    LevelHandler, LevelTimeline,
    testing::Values(
        // Rescue: type 2 and the marker at 2 s, never a kill target or weapons.
        TimelineCase{"Rescue",
                     2,
                     {false, true, false, 0, true},
                     {{120, "type 2"},
                      {120, "pick Pick2"},
                      {300, "SetGame"},
                      {301, "level active"},
                      {302, "start Start2"},
                      {600, kObjective2}}},
        TimelineCase{"Shooting",
                     2,
                     {true, false, false, 8, false},
                     {{120, "type 1"},
                      {120, "enemies 8"},
                      {300, "SetGame"},
                      {301, "weapons"},
                      {301, "level active"},
                      {302, "start Start2"},
                      {600, kObjective2}}},
        // Dual: type, marker, count at 2 s; weapons one frame after 5 s.
        TimelineCase{"Dual",
                     2,
                     {false, false, true, 6, true},
                     {{120, "type 3"},
                      {120, "pick Pick2"},
                      {120, "enemies 6"},
                      {300, "SetGame"},
                      {301, "weapons"},
                      {301, "level active"},
                      {302, "start Start2"},
                      {600, kObjective2}}},
        // The rescue branch is taken first: codes 2 then 3, but only the marker.
        TimelineCase{"RescueAndDual",
                     2,
                     {false, true, true, 6, true},
                     {{120, "type 2"},
                      {120, "type 3"},
                      {120, "pick Pick2"},
                      {300, "SetGame"},
                      {301, "weapons"},
                      {301, "level active"},
                      {302, "start Start2"},
                      {600, kObjective2}}},
        TimelineCase{"ShootingAndDual",
                     2,
                     {true, false, true, 4, true},
                     {{120, "type 1"},
                      {120, "type 3"},
                      {120, "pick Pick2"},
                      {120, "enemies 4"},
                      {300, "SetGame"},
                      {301, "weapons"},
                      {301, "level active"},
                      {302, "start Start2"},
                      {600, kObjective2}}},
        // No flag: nothing at 2 s, no weapons; the start and the objective still come.
        TimelineCase{
            "NoFlag",
            2,
            {false, false, false, 0, false},
            {{300, "SetGame"}, {301, "level active"}, {302, "start Start2"}, {600, kObjective2}}},
        // Contract levels: type, weapons, start and objective; never a marker or a count.
        TimelineCase{"ContractDual",
                     14,
                     {false, false, true, 3, true},
                     {{120, "type 3"},
                      {300, "SetGame"},
                      {301, "weapons"},
                      {301, "level active"},
                      {302, "start Start14"},
                      {600, "objective Objective of level 14."}}},
        TimelineCase{"ContractRescue",
                     12,
                     {false, true, false, 0, true},
                     {{120, "type 2"},
                      {300, "SetGame"},
                      {301, "level active"},
                      {302, "start Start12"},
                      {600, "objective Objective of level 12."}}},
        TimelineCase{"LastStoryLevelIsStory",
                     11,
                     {true, false, false, 9, false},
                     {{120, "type 1"},
                      {120, "enemies 9"},
                      {300, "SetGame"},
                      {301, "weapons"},
                      {301, "level active"},
                      {302, "start Start11"},
                      {600, "objective Objective of level 11."}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts the beats one frame before each step. A dual level has sent three by frame 299 (type,
// marker, count) and seven by frame 599, after SetGame, weapons, activation and start in frames
// 300 to 302.
TEST_F(LevelHandlerTest, NothingHappensBetweenTheBeatsOfTheTimeline) {
    Listener listener;
    load(2, {false, false, true, 6, true});
    run_until(119);
    EXPECT_TRUE(timeline.empty());
    run_until(299);
    EXPECT_EQ(timeline.size(), 3u);
    // The level object is still off one frame before the 5 s step, so its mission objects have not
    // started.
    EXPECT_FALSE(engine_->scene()->find("levelHandler/Level2")->active_self());
    run_until(599);
    EXPECT_EQ(timeline.size(), 7u);
}

// The record's flags, text and start marker are on the handler as soon as it is enabled; the kill
// target and the picking marker follow at 2 s.
TEST_F(LevelHandlerTest, CopiesTheRecordAndFillsTheTargetsAtTwoSeconds) {
    LevelHandler& handler = load(3, {false, false, true, 6, true});
    EXPECT_EQ(handler.currentLevel, 3);
    EXPECT_TRUE(handler.isDualLevel);
    EXPECT_FALSE(handler.isRescueLevel);
    EXPECT_EQ(handler.objectiveText, "Objective of level 3.");
    EXPECT_EQ(marker_name(handler.startPosition), "Start3");
    // Compares addresses: the handler must refer to the model on its own level child, not to a
    // copy or a neighbour's.
    EXPECT_EQ(handler.levelModel.get(),
              engine_->scene()->find("levelHandler/Level3")->get_component<LevelModel>());
    // Checked before any frame has run, so that the 6 found at frame 120 is known to come from the
    // 2 s step.
    EXPECT_EQ(handler.criminalsToKill, 0);
    EXPECT_FALSE(handler.pickUpPosition.alive());
    run_until(120);
    EXPECT_EQ(handler.criminalsToKill, 6);
    EXPECT_EQ(marker_name(handler.pickUpPosition), "Pick3");
}

// The objective opens at 10 s even when a mission asked for it earlier; each request sends
// the same text again.
TEST_F(LevelHandlerTest, EachObjectiveRequestSendsTheTextAgain) {
    Listener listener;
    LevelHandler& handler = load(2, {false, true, false, 0, true});
    run_until(200);
    // Called directly between two frames, so the beat carries frame 200. The request neither
    // cancels nor replaces the scheduled one at 600.
    handler.SetObjectiveText();
    run_until(700);
    handler.SetObjectiveText();
    std::vector<Beat> objectives;
    for (const Beat& b : timeline) {
        // True only when the text begins with "objective", which leaves out the type, marker and
        // start beats.
        if (b.what.rfind("objective", 0) == 0) objectives.push_back(b);
    }
    EXPECT_THAT(objectives, ElementsAreArray(std::vector<Beat>{
                                {200, kObjective2}, {600, kObjective2}, {700, kObjective2}}));
}

// Tests both sides of the border: level 11 writes no such line, level 12 does.
TEST_F(LevelHandlerTest, WritesTheContractLineOnlyForContractLevels) {
    load(11, {true, false, false, 3, false});
    EXPECT_FALSE(logged("contract level"));
    // A fresh engine lets load() register the scene "T" again, and clearing the lines keeps the
    // second check from seeing output of the first load.
    engine_ = std::make_unique<engine::Engine>();
    log_lines_.clear();
    load(12, {false, true, false, 0, true});
    EXPECT_TRUE(logged("LevelHandler: contract level 12 is being played"));
}

// No frame is run, so the line must be written during enabling. The parents were never moved,
// which is why the marker's local offset appears unchanged.
TEST_F(LevelHandlerTest, WritesTheStartPositionWhenEnabled) {
    load(1, {false, true, false, 0, true});
    EXPECT_TRUE(logged("LevelHandler: start position Start1 (1.5, 0, -2)"))
        << testing::PrintToString(log_lines_);
}

TEST_F(LevelHandlerTest, AMissingRecordSaysSoAndBroadcastsNothing) {
    Listener listener;
    // Three children give levels 0 to 2, so index 5 has no child to read a record from.
    load(5, {true, false, false, 3, false}, 3);
    run_until(700);
    EXPECT_TRUE(logged("LevelHandler: no level record for level 5, the level cannot start"));
    // The beats that need no flag, such as SetGame at 300 and the objective at 600, must stay away
    // too.
    EXPECT_TRUE(timeline.empty()) << testing::PrintToString(timeline);
}

// Switches the configuration off at 1 s, before its first beat at 2 s. Pending delays must end
// with it, so nothing appears in the 640 frames that follow.
TEST_F(LevelHandlerTest, SequencesEndWithTheLevelConfiguration) {
    Listener listener;
    load(2, {true, false, false, 3, false});
    run_until(60);
    engine_->scene()->find("levelHandler")->set_active(false);
    run_until(700);
    EXPECT_TRUE(timeline.empty());
}

// ---------------------------------------------------------------------------------------------
// The level configuration as the main scene is assembled from the shipped content.

class LevelHandlerAssembly : public LevelHandlerTest {};

TEST_F(LevelHandlerAssembly, HasOneInactiveChildPerLevelWithItsRecordAndMarkers) {
    const Content content = ContentLoader::load(VELMARO_CONTENT_DIR);
    // Content is captured by reference, which holds because the builder runs inside
    // load_scene_now() while the local is still alive.
    engine_->register_scene(GamePlayScene::kName,
                            [&](engine::Scene& s) { GamePlayScene::build(s, content); });
    engine_->load_scene_now(GamePlayScene::kName);
    engine::GameObject* root = engine_->scene()->find("LevelHandler");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->get_component<LevelHandler>(), nullptr);
    // Indices 0 to 17: twelve story levels, 0 to 11, and six contract levels, 12 to 17.
    ASSERT_EQ(root->child_count(), 18u);
    ASSERT_EQ(content.levels.size(), 18u);
    for (const LevelRecord& record : content.levels) {
        SCOPED_TRACE("level " + std::to_string(record.index));
        // Looks the child up by the record's index, so the order of the children has to match the
        // indices; the name check confirms it.
        engine::GameObject* level = root->child(static_cast<std::size_t>(record.index));
        EXPECT_EQ(level->name(), LevelAssembly::level_name(record.index));
        // A level left active here would start its mission objects before the handler chose a
        // level.
        EXPECT_FALSE(level->active_self());
        const LevelModel* model = level->get_component<LevelModel>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->isShootingLevel, record.isShootingLevel);
        EXPECT_EQ(model->isRescueLevel, record.isRescueLevel);
        EXPECT_EQ(model->isDualLevel, record.isDualLevel);
        EXPECT_EQ(model->objectiveText, record.objectiveText);
        EXPECT_EQ(model->criminalCount, record.criminalCount);
        ASSERT_TRUE(model->startPosition.alive());
        const glm::vec3 start = model->startPosition->transform().position();
        EXPECT_FLOAT_EQ(start.x, record.startPosition.position.x);
        EXPECT_FLOAT_EQ(start.z, record.startPosition.position.z);
        // Yaw 90 faces +x.
        const glm::vec3 facing = model->startPosition->transform().forward();
        // Yaw turns from +z towards +x, so yaw 0 expects (0, 1) for x and z, and yaw 90 expects
        // (1, 0).
        const float yaw = glm::radians(record.startPosition.yaw);
        EXPECT_NEAR(facing.x, std::sin(yaw), 1e-4);
        EXPECT_NEAR(facing.z, std::cos(yaw), 1e-4);
        // Must agree both ways: a record without a picking position may not produce a marker
        // either.
        EXPECT_EQ(model->pickingPosition.alive(), record.pickingPosition.has_value());
        if (record.pickingPosition) {
            EXPECT_FLOAT_EQ(model->pickingPosition->transform().position().y,
                            record.pickingPosition->position.y);
        }
    }
}

// Every level that --level and the contracts page can start has a record, or the content
// does not load.
TEST_F(LevelHandlerAssembly, ContentWithoutTheContractLevelsDoesNotLoad) {
    namespace fs = std::filesystem;
    // Works on a copy in the temporary directory, so the shipped content stays untouched. Remains
    // of an earlier run under the same name are removed first.
    const fs::path dir = fs::temp_directory_path() / ("velmaro-levels-" + test_process::id());
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(VELMARO_CONTENT_DIR)) {
        if (entry.path().extension() == ".json")
            fs::copy_file(entry.path(), dir / entry.path().filename());
    }
    nlohmann::json levels = nlohmann::json::parse(std::ifstream(dir / "levels.json"));
    // Drops positions 16 and 17 of the 18 and keeps contract levels 12 to 15, so a partly missing
    // set has to be refused as well.
    levels["levels"].erase(levels["levels"].begin() + 16, levels["levels"].end());
    // The stream is a temporary that closes at the end of this statement, so the file is fully
    // written before the loader reads it.
    std::ofstream(dir / "levels.json", std::ios::trunc) << levels.dump(2);
    try {
        ContentLoader::load(dir);
        // Reached only when load() does not throw; without it, content that loads would pass the
        // test unnoticed.
        ADD_FAILURE() << "the content loaded without levels 16 and 17";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "levels.json");
        EXPECT_THAT(e.problem(), HasSubstr("the contract levels 12 to 17 must all exist"));
    }
    // The expectations in the handler do not leave the test when they fail, so the directory is
    // still removed after a mismatch.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace velmaro
