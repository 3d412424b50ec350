// Built only with the desktop front-end.
#ifdef VELMARO_HAS_DESKTOP

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "desktop/render/ModelCatalog.hpp"
#include "engine/core/Log.hpp"

namespace {

using velmaro::desktop::ModelCatalog;

// Checks the catalog in two ways: as text handed to parse, where the tests look at the file chosen
// for each object, and as a folder on disk, where they look at what the loaded catalog logs. In
// the choice tests an empty answer from file_for means that no file applies and the model is drawn
// procedurally. The two ways in treat bad text differently: parse throws std::invalid_argument,
// while a catalog constructed on a folder logs one line and carries on with no files. The folder
// tests therefore write their files first, construct the catalog second and read the collected log
// lines last.
constexpr const char* kCatalog = R"({"models": {
  "robot": {"by": "body_texture", "variants": {"rivet": "robot_rivet.glb", "kestrel": "robot_kestrel.glb"},
            "default": "robot_enemy.glb"},
  "person": {"by": "name", "variants": {"firefighter": "firefighter.glb"}, "default": "person.glb"},
  "enemy": {"by": "name", "variants": {"gangster": "gangster.glb", "robber": "robber.glb"}},
  "traffic_car": {"by": "hash", "files": ["a.glb", "b.glb", "c.glb", "d.glb"]},
  "ambulance": {"file": "ambulance.glb"},
  "jet": {"by": "player_robot", "variants": {"rivet": "robot_rivet.glb", "kestrel": "robot_kestrel.glb"},
          "default": "robot_rivet.glb"}
}})";

TEST(ModelCatalogTest, ChoosesTheVariantOfEachModel) {
    const ModelCatalog catalog = ModelCatalog::parse(kCatalog, "/models");
    struct Case {
        const char* model;
        const char* object;
        const char* texture;
        const char* file;
        // The default lets rows that do not depend on the played robot stop after four values.
        const char* player = "";  // the body texture of the robot the player plays
    };
    // A texture must hold the variant's word in its full form: "robot_kestrel_body" picks
    // robot_kestrel.glb, while a bare "kestrel" falls through to the default.
    const Case cases[] = {
        {"robot", "Player", "robot_kestrel_body", "robot_kestrel.glb"},
        {"robot", "Player", "robot_rivet_body", "robot_rivet.glb"},
        // Another robot's paint, or none: the hostile robot.
        {"robot", "EnemyRobot", "robot_unknown_body", "robot_enemy.glb"},
        {"robot", "EnemyRobot", "", "robot_enemy.glb"},
        {"robot", "Player", "kestrel", "robot_enemy.glb"},
        // People by the object's name; enemies by their own model name first.
        {"person", "Firefighter (2)", "", "firefighter.glb"},
        {"person", "Civilian", "", "person.glb"},
        {"pedestrian", "Firefighter", "", "firefighter.glb"},
        {"gangster", "Robber", "", "gangster.glb"},
        {"robber", "Gangster", "", "robber.glb"},
        {"criminal", "Robber_3", "", "robber.glb"},
        {"criminal", "Thug", "", ""},  // no default: procedural
        {"ambulance", "Ambulance", "", "ambulance.glb"},
        {"fire_truck", "FireEngine", "", ""},  // not in the catalog
        {"marker", "Spot", "", ""},
        {"nonsense", "Crate", "", ""},
        // The jet is the played robot's form, whatever its own paint; the robot keeps its own.
        {"jet", "Jet", "", "robot_kestrel.glb", "robot_kestrel_body"},
        {"jet", "Jet", "robot_kestrel_body", "robot_rivet.glb", ""},
        {"jet", "Jet", "", "robot_rivet.glb", "robot_unknown_body"},
        {"robot", "Player", "robot_rivet_body", "robot_rivet.glb", "robot_kestrel_body"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " / " + c.object);
        // The four texts go in by position, and all have the same type, so a swapped pair would
        // still compile and only show as a wrong file.
        EXPECT_EQ(catalog.file_for({c.model, c.object, c.texture, c.player}), c.file);
    }
}

TEST(ModelCatalogTest, TrafficSpreadsByAStableHashOfTheObjectsName) {
    const ModelCatalog catalog = ModelCatalog::parse(kCatalog, "/models");
    // FNV-1a, written down: the look of a car must not change between runs or builds.
    EXPECT_EQ(ModelCatalog::stable_hash(""), 2166136261u);
    // Empty text leaves the starting value untouched. Each byte is then XORed in and the product
    // with 16777619 cut to 32 bits: (2166136261 ^ 0x61) * 16777619 leaves 0xe40c292c.
    EXPECT_EQ(ModelCatalog::stable_hash("a"), 0xe40c292cu);
    EXPECT_EQ(ModelCatalog::stable_hash("foobar"), 0xbf9cf968u);
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "TrafficCar_" + std::to_string(i);
        const std::string file = catalog.file_for({"traffic_car", name, ""});
        EXPECT_EQ(file, catalog.file_for({"traffic_car", name, ""}));
        // The remainder indexes "files" in the order the catalog lists them, so a hash with
        // remainder 2 must give c.glb. Reordering or extending that list changes which car gets
        // which file.
        EXPECT_EQ(file, std::string(1, "abcd"[ModelCatalog::stable_hash(name) % 4]) + ".glb");
        seen.insert(file);
    }
    // Forty names must reach all four files, which a hash stuck on one remainder would fail.
    EXPECT_EQ(seen.size(), 4u);
}

TEST(ModelCatalogTest, ADamagedCatalogSaysWhatIsWrong) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message is a fragment to be found in the full text. The fire_truck row shows that keys
    // must be the library's own names: that spelling is accepted when a model is looked up, but
    // not as a key here.
    const Case cases[] = {
        {"{", "not JSON"},
        {"[]", "\"models\""},
        {R"({"models": {"spaceship": {"file": "x.glb"}}})", "models.spaceship: not one of"},
        {R"({"models": {"fire_truck": {"file": "x.glb"}}})", "models.fire_truck: not one of"},
        {R"({"models": {"robot": {"by": "colour", "variants": {}}}})", "\"by\" is one of"},
        {R"({"models": {"robot": {"by": "name"}}})", "\"variants\""},
        {R"({"models": {"tree": {"by": "hash", "files": []}}})", "\"files\""},
        {R"({"models": {"crate": {"file": "../crate.glb"}}})", "without a path"},
        {R"({"models": {"crate": {"file": 3}}})", "models.crate.file: a file name"},
        {R"({"models": {"crate": {"file": "a.glb", "by": "hash"}}})", "\"by\" is not wanted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            ModelCatalog::parse(c.json, "/models");
            // Reached only when parse did not throw. It records the failure without leaving the
            // loop, so the remaining rows still run.
            ADD_FAILURE() << "parsed";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

class ModelCatalogFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Test name plus process id keeps tests that run at the same time in separate processes
        // out of each other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("velmaro-catalog-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        // Subscribed before the test body runs, so lines logged inside the catalog's constructor
        // are caught too.
        sub_ =
            engine::Log::Written.subscribe([this](const std::string& l) { lines_.push_back(l); });
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a catalog opens the file.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }

    std::filesystem::path folder_;
    std::vector<std::string> lines_;
    // Declared after lines_, so it is destroyed first and the callback's target outlives the
    // subscription object.
    engine::Subscription sub_;
};

TEST_F(ModelCatalogFolderTest, ABrokenCatalogLeavesEverythingProcedural) {
    // The crate entry is sound and only "ship" is broken, yet the whole catalog must be dropped:
    // one bad entry leaves no files at all.
    write(ModelCatalog::kFile, R"({"models": {"crate": {"file": "crate.glb"}, "ship": {}}})");
    ModelCatalog catalog(folder_);
    EXPECT_TRUE(catalog.files().empty());
    EXPECT_EQ(catalog.file_for({"crate", "Crate", ""}), "");
    // An ASSERT, because the lines below index lines_[0] and must not run on an empty vector.
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find(ModelCatalog::kFile), std::string::npos) << lines_[0];
    EXPECT_NE(lines_[0].find("models.ship"), std::string::npos) << lines_[0];
}

TEST_F(ModelCatalogFolderTest, AMissingOrBrokenFileIsReportedOnceAndDrawnProcedurally) {
    write(ModelCatalog::kFile,
          R"({"models": {"crate": {"file": "crate.glb"}, "missile": {"file": "missile.glb"}}})");
    write("crate.glb", "glTF but not really");
    ModelCatalog catalog(folder_);
    // Counts the files the catalog names, not those on disk: missile.glb was never written and is
    // still one of the two.
    EXPECT_EQ(catalog.files().size(), 2u);
    // Six failed requests may leave only two log lines, so a failure has to be remembered per file
    // and not reported again on the next request.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(catalog.asset("crate.glb"), nullptr);
        EXPECT_EQ(catalog.asset("missile.glb"), nullptr);
    }
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_NE(lines_[0].find("crate.glb"), std::string::npos) << lines_[0];
    EXPECT_NE(lines_[1].find("missile.glb: no such file"), std::string::npos) << lines_[1];
}

TEST_F(ModelCatalogFolderTest, NoCatalogMeansNoFiles) {
    // The folder exists but holds no catalog. That is a normal setup and stays silent, unlike a
    // catalog that is there and cannot be read.
    ModelCatalog catalog(folder_);
    EXPECT_TRUE(catalog.files().empty());
    EXPECT_TRUE(lines_.empty());
}

}  // namespace

#endif
