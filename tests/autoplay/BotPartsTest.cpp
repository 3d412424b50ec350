// The player bot's parts on their own: the human limits read from content, the seed range
// of the command line, the view pad held to the turn rate, and what the bot's eyes know of
// the enemies: only those on screen and in clear view, after a reaction time, and not for
// ever once they are out of sight.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "autoplay/AutoplaySession.hpp"
#include "autoplay/Controls.hpp"
#include "autoplay/HumanLimits.hpp"
#include "autoplay/Perception.hpp"
#include "engine/EngineTestKit.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "platform/Services.hpp"
#include "scenes/ContentError.hpp"
#include "scenes/ContentLoader.hpp"
#include "scenes/ScreenMarker.hpp"
#include "state/GameConstants.hpp"
#include "state/MyPlayerPrefs.hpp"

namespace velmaro {
namespace {

// Runs each of the bot's parts with small hand-made inputs. The limits tests write altered JSON
// through limits_dir() and load it back, checking either the values or the text of the error. The
// session tests work on folders under the temporary directory and read what was printed or left on
// disk. The perception tests build a tiny scene in SetUp() and pass look() rising times by hand,
// so reaction and memory are checked without waiting. Input, Log and Prefs are shared by the whole
// process, so tests that change them put them back.
std::filesystem::path limits_dir(const std::string& name, const std::string& text) {
    const auto dir = std::filesystem::temp_directory_path() / ("velmaro-limits-" + name);
    // A folder left by an earlier run is accepted here, and opening the stream below truncates its
    // old file, so stale text cannot reach the loader.
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller loads it.
    std::ofstream(dir / HumanLimits::kFile) << text;
    return dir;
}

TEST(HumanLimits, TheShippedLimitsAreTheDefaults) {
    const HumanLimits l = HumanLimits::load(ContentLoader::default_directory());
    EXPECT_FLOAT_EQ(l.reactionTime, 0.25f);
    EXPECT_GT(l.turnRate, 0.0f);
    // Aim error grows with distance.
    EXPECT_GT(l.aim_error_at(100.0f), l.aim_error_at(10.0f));
    // Scaling by 2 and 2 takes the reaction from 0.25 to 0.5 s and doubles the error at 50 m. The
    // turn rate must come through unchanged.
    const HumanLimits slow = l.scaled(2.0f, 2.0f);
    EXPECT_FLOAT_EQ(slow.reactionTime, 0.5f);
    EXPECT_FLOAT_EQ(slow.aim_error_at(50.0f), 2.0f * l.aim_error_at(50.0f));
    EXPECT_FLOAT_EQ(slow.turnRate, l.turnRate);
}

TEST(HumanLimits, ABadFileNamesTheFieldAndWhatIsWrong) {
    // The cases start from the shipped file, so the one edit made to it is the only thing the
    // loader can object to.
    std::string text;
    {
        std::ifstream in(ContentLoader::default_directory() / HumanLimits::kFile);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        std::string from, to, field;
    };
    // A negative time, a turn rate of zero and an unknown key. The last case keeps keepAway as it
    // was, so the complaint has to be about the added key.
    for (const Case& c : {Case{"\"reactionTime\": 0.25", "\"reactionTime\": -1", "reactionTime"},
                          Case{"\"turnRate\": 200", "\"turnRate\": 0", "turnRate"},
                          Case{"\"keepAway\": 9", "\"keepAway\": 9, \"cheat\": 1", "cheat"}}) {
        std::string bad = text;
        // The search text must match the shipped file to the character, spaces included. Retuning
        // one of these values there stops the test here with the missing text, instead of loading
        // an unedited file.
        const auto at = bad.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        bad.replace(at, c.from.size(), c.to);
        try {
            HumanLimits::load(limits_dir(c.field, bad));
            // Reached only when load() returned without throwing. The failure is recorded and the
            // loop still goes on to the remaining cases.
            ADD_FAILURE() << "accepted " << c.to;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), HumanLimits::kFile);
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

TEST(HumanLimits, TheProfilesAreTheSeasonedPlayerASlowedOneAndANewcomer) {
    const auto dir = ContentLoader::default_directory();
    // Comparing vectors checks the order as well as the names, so reordering the profiles fails
    // here too.
    EXPECT_EQ(HumanLimits::profile_names(dir),
              (std::vector<std::string>{"default", "slowed", "novice"}));
    const HumanLimits seasoned = HumanLimits::load(dir, "default");
    EXPECT_FLOAT_EQ(seasoned.reactionTime, HumanLimits::load(dir).reactionTime);
    EXPECT_TRUE(seasoned.knowsTheCity);
    // The slowed bot the balance was once measured with: twice as slow, twice as far off.
    const HumanLimits slowed = HumanLimits::load(dir, "slowed");
    // The slowed profile is compared with figures worked out from the default one, not with
    // constants. Retuning the default's reaction or aim error means changing the slowed profile
    // along with it.
    const HumanLimits twice = seasoned.scaled(2.0f, 2.0f);
    EXPECT_FLOAT_EQ(slowed.reactionTime, twice.reactionTime);
    EXPECT_FLOAT_EQ(slowed.aimError, twice.aimError);
    EXPECT_FLOAT_EQ(slowed.aimErrorPerMetre, twice.aimErrorPerMetre);
    EXPECT_FLOAT_EQ(slowed.turnRate, seasoned.turnRate);
    // A first-day player: slow hands, a wide aim, no habit of backing off, no map in mind.
    const HumanLimits novice = HumanLimits::load(dir, "novice");
    EXPECT_GE(novice.reactionTime, 0.6f);
    EXPECT_LE(novice.turnRate, 120.0f);
    // The error depends on distance, so a ratio that holds at one range need not hold at another.
    // The factor of 2.5 is asked for at the muzzle, at mid range and far off.
    for (float metres : {0.0f, 30.0f, 100.0f}) {
        EXPECT_GE(novice.aim_error_at(metres), 2.5f * seasoned.aim_error_at(metres)) << metres;
    }
    EXPECT_EQ(novice.retreatHealth, 0.0f);
    EXPECT_FALSE(novice.knowsTheCity);
}

TEST(HumanLimits, ABadProfileListIsNamedAndAnUnknownProfileListsTheKnownOnes) {
    // One complete, valid profile from which the cases below are cut, so each differs from an
    // accepted file in a single respect. A field newly required by the loader has to be added here
    // as well.
    const std::string seasoned =
        R"({"name": "default", "reactionTime": 0.25, "turnRate": 200, "aimError": 0.8,
            "aimErrorPerMetre": 0.05, "aimWobble": 0.6, "sightRange": 140, "viewCone": 70,
            "memory": 6, "burst": 1.6, "burstPause": 0.35, "retreatHealth": 0.3,
            "fightRange": 30, "keepAway": 9, "knowsTheCity": true})";
    auto renamed = [&](const std::string& name) {
        std::string p = seasoned;
        // The 9 characters replaced are the seven letters of default and its two quotes. The edit
        // is made on a copy, so seasoned stays as it is for the other cases.
        p.replace(p.find("\"default\""), 9, "\"" + name + "\"");
        return p;
    };
    struct Case {
        std::string name, text, message;
    };
    // The no-city case cuts the text at the comma before knowsTheCity, which also removes the
    // profile's closing brace, so the tail puts that brace back before closing the list. The flat
    // case has a profile's fields at the top level with no profiles list around them.
    for (const Case& c :
         {Case{"no-default", "{\"profiles\": [" + renamed("fast") + "]}",
               "no profile is named \"default\""},
          Case{"twice", "{\"profiles\": [" + seasoned + ", " + seasoned + "]}", "is named twice"},
          Case{"bad-name", "{\"profiles\": [" + renamed("new player") + "]}", "profiles[0].name"},
          Case{"no-city",
               "{\"profiles\": [" + seasoned.substr(0, seasoned.find(", \"knowsTheCity\"")) + "}]}",
               "profiles[0].knowsTheCity"},
          Case{"flat", seasoned, "unknown"}}) {
        try {
            HumanLimits::load(limits_dir(c.name, c.text));
            ADD_FAILURE() << "accepted " << c.name;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), HumanLimits::kFile);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    std::string slow = renamed("novice");
    // The first 0.25 in the text belongs to reactionTime, which stands ahead of the other numbers.
    // Moving the fields about in seasoned could make this edit hit another one.
    slow.replace(slow.find("0.25"), 4, "0.7");
    const auto two = limits_dir("two", "{\"profiles\": [" + seasoned + ", " + slow + "]}");
    EXPECT_FLOAT_EQ(HumanLimits::load(two, "novice").reactionTime, 0.7f);
    EXPECT_FLOAT_EQ(HumanLimits::load(two).reactionTime, 0.25f);
    // The file is sound and only the request is wrong, so std::invalid_argument is expected. Its
    // message must give both the name asked for and the names that exist.
    try {
        HumanLimits::load(two, "expert");
        ADD_FAILURE() << "accepted a profile that is not there";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("\"expert\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("default, novice"), std::string::npos) << e.what();
    }
}

TEST(AutoplayOptions, SeedRangesReadAsFirstAndLast) {
    EXPECT_EQ(AutoplayOptions::parse_seeds("1..20"), (std::pair<std::uint64_t, std::uint64_t>{1, 20}));
    EXPECT_EQ(AutoplayOptions::parse_seeds("7..7"), (std::pair<std::uint64_t, std::uint64_t>{7, 7}));
    // In turn: no dots, last before first, letters, no last, no first, a third dot and a negative
    // seed.
    for (const char* bad : {"5", "3..1", "a..b", "1..", "..4", "1...3", "-1..2"}) {
        EXPECT_THROW(AutoplayOptions::parse_seeds(bad), std::invalid_argument) << bad;
    }
}

TEST(AutoplaySession, SummaryAndTablesShowTheLevelAsThePlayerNumbersIt) {
    // Levels count from 0 in the code and from 1 in print, so 3 is shown as level 4, and a health
    // of 0.75 as 75 %.
    LevelOutcome won{3, LevelOutcome::Result::Won, 140.4f, 8, 0.75f, 9, 1};
    LevelOutcome lost{3, LevelOutcome::Result::Failed, 90.0f, 2, 0.0f, 1, 0};
    EXPECT_EQ(AutoplaySession::summary(won),
              "autoplay: level 4 won in 140.4 s, kills 8, health 75 %, rockets 9, revives 1");
    // Three wins out of four plays of the same level give the row 3, 4 and 75 %.
    const std::string rates = AutoplaySession::win_rates({won, lost, won, won});
    EXPECT_NE(rates.find("| 4 | 3 | 4 | 75 % |"), std::string::npos) << rates;
    EXPECT_NE(AutoplaySession::table({won, lost}).find("| 4 | failed | 90.0 | 2 | 0 % | 1 | 0 |"),
              std::string::npos);
}

// Levels unlocked edited by hand, or written by a game with more levels: the journey starts at
// the last story level and the progress shown never wraps round.
TEST(AutoplaySession, StoredLevelsOutOfRangeAreReadAsTheLastStoryLevel) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("velmaro-bot-levels-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        engine::PreferenceStore store(dir / Game::kPreferencesFile);
        store.set_int(MyPlayerPrefs::coins, 70);
        // The largest int is the harshest case: adding one to it before limiting it would
        // overflow.
        store.set_int(MyPlayerPrefs::LevelsUnlocked, std::numeric_limits<int>::max());
        ASSERT_TRUE(store.save());
    }
    engine::Log::set_stream(nullptr);
    GameOptions options;
    options.content_dir = ContentLoader::default_directory();
    std::ostringstream out;
    AutoplaySession s(options, HumanLimits::load(options.content_dir), out);
    s.play_in(dir);
    int first = -1;
    s.journey(1, {}, 0);  // opens the store, shows the progress, plays nothing
    EXPECT_EQ(out.str(), "autoplay: coins 70, levels open 12\n");
    {
        // The session's run is over, so the file is opened afresh. The store must be detached
        // before this block ends, or Prefs would keep a pointer to a destroyed object.
        engine::PreferenceStore store(dir / Game::kPreferencesFile);
        engine::Prefs::attach(&store);
        first = AutoplaySession::first_level_of_journey();
        engine::Prefs::attach(nullptr);
    }
    EXPECT_EQ(first, GameConstants::TotalLevels);
    engine::Log::set_stream(stderr);
    std::filesystem::remove_all(dir);
}

// $TMPDIR pointed at a private folder for one test.
class PrivateTmpdir {
public:
    // The temporary directory is looked up before TMPDIR changes, since the lookup itself reads
    // that variable. mkdtemp() writes the chosen name over the X's in place, hence the modifiable
    // string. The old value is copied before setenv(), which may invalidate the pointer from
    // getenv().
    PrivateTmpdir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmaro-tmpdir-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        if (const char* was = std::getenv("TMPDIR")) was_ = was;
        ::setenv("TMPDIR", path_.c_str(), 1);
    }
    // A variable that was unset before is unset again rather than left empty. Removal uses the
    // error_code overload so that a failed delete does not throw out of a destructor.
    ~PrivateTmpdir() {
        if (was_) {
            ::setenv("TMPDIR", was_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PrivateTmpdir(const PrivateTmpdir&) = delete;
    PrivateTmpdir& operator=(const PrivateTmpdir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            out.push_back(e.path().filename().string());
        }
        // Directory iteration has no promised order, so the names are sorted to make comparisons
        // repeatable.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path path_;
    std::optional<std::string> was_;
};

// Another user can make a folder in $TMPDIR under any name they can guess before the bot
// does: the bot's run takes a new folder of a name no one knew, leaves theirs alone and
// takes its own away when it ends.
TEST(AutoplaySession, ARunPlaysInAFolderOfItsOwnAndLeavesNothingBehind) {
    // Declared first and so destroyed last: the session is gone before the folder is removed and
    // TMPDIR restored.
    PrivateTmpdir tmp;
    const std::filesystem::path taken =
        tmp.path() / ("velmaro-autoplay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(taken);
    std::ofstream(taken / "theirs") << "someone else's";

    std::ostringstream out;
    GameOptions options;
    options.content_dir = ContentLoader::default_directory();
    AutoplaySession session(options, HumanLimits::load(options.content_dir), out);
    std::filesystem::path played_in;
    // The callback notes the data folder while the level is running, then ends the play by
    // returning true. Were it not called, played_in would stay empty and the parent check would
    // fail.
    session.stop_when([&] {
        played_in = platform::Services::data_directory();
        return true;
    });
    session.play_level(0, 1);

    EXPECT_EQ(played_in.parent_path(), tmp.path());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(played_in.filename().string().rfind("velmaro-autoplay-", 0), 0u) << played_in;
    EXPECT_NE(played_in, taken);
    std::string theirs;
    std::getline(std::ifstream(taken / "theirs"), theirs);
    EXPECT_EQ(theirs, "someone else's");
    // The session still exists here, so the run's folder must already be gone when play_level()
    // returns, not merely when the session is destroyed.
    EXPECT_EQ(tmp.entries(), std::vector<std::string>{taken.filename().string()});
}

TEST(Controls, TheViewPadNeverTurnsFasterThanTheTurnRate) {
    engine::Input::reset();
    HumanLimits limits;
    limits.turnRate = 90.0f;
    Controls hands(limits);
    const float dt = 1.0f / 60.0f;
    // A half turn asked for in one frame: the pad moves 1.5 degrees' worth at 160 a second.
    hands.turn_view(180.0f, 0.0f, 0.0f, dt);
    // Full deflection would turn 160 / 60 = 2.67 degrees in this frame and the limit allows 90 /
    // 60 = 1.5, so the pad stands at 0.5625.
    EXPECT_NEAR(engine::Input::axis("Horizontal_Touch"), 1.5f / (160.0f * dt), 1e-4f);
    hands.turn_view(-0.5f, 0.0f, 0.0f, dt);
    EXPECT_LT(engine::Input::axis("Horizontal_Touch"), 0.0f);
    hands.let_go(nullptr);
    EXPECT_EQ(engine::Input::axis("Horizontal_Touch"), 0.0f);
    engine::Input::reset();
}

// The line from the view to Hidden, at x 20 and z 40, crosses the wall's depth of z 30 at x 15,
// within a box 16 wide centred on x 20. InView lies straight ahead along x 0, clear of it. Moving
// the wall or either enemy can change who is seen.
class PerceptionTest : public engine_test::EngineTest {
protected:
    // The view at the origin looking up +z; enemies ahead, one behind a wall, one behind.
    void SetUp() override {
        EngineTest::SetUp();
        load([](engine::Scene& s) {
            s.create_object("Hud").add_component<ScreenMarker>(ScreenMarker::Kind::Screen, "gameplay");
            s.create_object("View").add_component<engine::Camera>();
            auto enemy = [&](const char* name, glm::vec3 at) {
                engine::GameObject& o = s.create_object(name);
                o.set_tag("Enemy");
                o.transform().set_local_position(at);
                o.add_component<engine::BoxCollider>(glm::vec3(1.0f, 2.0f, 1.0f), glm::vec3(0, 1, 0));
            };
            enemy("InView", {0.0f, 0.0f, 30.0f});
            enemy("Hidden", {20.0f, 0.0f, 40.0f});
            enemy("Behind", {0.0f, 0.0f, -20.0f});
            engine::GameObject& wall = s.create_object("Wall");
            wall.transform().set_local_position({20.0f, 1.0f, 30.0f});
            wall.add_component<engine::BoxCollider>(glm::vec3(16.0f, 10.0f, 1.0f));
        });
        frames(2);
    }
};

TEST_F(PerceptionTest, OnlyEnemiesInClearViewAreNoticedAndOnlyAfterTheReactionTime) {
    HumanLimits limits;
    Perception eyes(limits);
    eyes.look(scene(), 0.0f);
    EXPECT_TRUE(eyes.enemies().empty());  // seen this instant: not yet reacted to
    eyes.look(scene(), 0.3f);
    const auto known = eyes.enemies();
    // Stops the test on an empty list, since front() on one is undefined.
    ASSERT_EQ(known.size(), 1u);
    EXPECT_EQ(known.front()->who.get(), scene().find("InView"));
    EXPECT_TRUE(known.front()->in_view);
}

TEST_F(PerceptionTest, AnEnemyOutOfSightIsRememberedForAWhileThenForgotten) {
    HumanLimits limits;
    limits.memory = 2.0f;
    Perception eyes(limits);
    eyes.look(scene(), 0.0f);
    eyes.look(scene(), 0.3f);
    ASSERT_EQ(eyes.enemies().size(), 1u);
    // It steps round behind the view: remembered where it was last seen.
    scene().find("InView")->transform().set_local_position({0.0f, 0.0f, -30.0f});
    frames(1);
    eyes.look(scene(), 1.0f);
    ASSERT_EQ(eyes.enemies().size(), 1u);
    EXPECT_FALSE(eyes.enemies().front()->in_view);
    EXPECT_FLOAT_EQ(eyes.enemies().front()->position.z, 30.0f);
    // Last seen at 0.3 with a memory of 2 s: at 1.0 the sighting is 0.7 s old and kept, at 2.5 it
    // is 2.2 s old and dropped.
    eyes.look(scene(), 2.5f);
    EXPECT_TRUE(eyes.enemies().empty());
}

TEST_F(PerceptionTest, AFallenEnemyIsNoLongerCounted) {
    HumanLimits limits;
    Perception eyes(limits);
    eyes.look(scene(), 0.0f);
    eyes.look(scene(), 0.3f);
    ASSERT_EQ(eyes.enemies().size(), 1u);
    // Only the tag changes: the object still stands in plain view. It must be dropped at the next
    // look, without waiting for the memory to run out.
    scene().find("InView")->set_tag("Untagged");
    eyes.look(scene(), 0.4f);
    EXPECT_TRUE(eyes.enemies().empty());
}

class SquareTest : public engine_test::EngineTest {
protected:
    // The player well off a square the flying car cannot fly over.
    void SetUp() override {
        EngineTest::SetUp();
        load([](engine::Scene& s) {
            s.create_object("Hud").add_component<ScreenMarker>(ScreenMarker::Kind::Screen,
                                                               "gameplay");
            s.create_object("View").add_component<engine::Camera>();
            engine::GameObject& me = s.create_object("Me");
            me.set_tag("Player");
            me.transform().set_local_position({0.0f, 0.0f, 0.0f});
            engine::GameObject& square = s.create_object("Square");
            square.set_tag("conversion");
            square.transform().set_local_position({100.0f, 0.0f, 0.0f});
            square.add_component<engine::BoxCollider>(glm::vec3(40.0f, 4.0f, 40.0f));
        });
        frames(2);
    }
    void move_me(glm::vec3 to) {
        scene().find("Me")->transform().set_local_position(to);
        frames(1);
    }
};

TEST_F(SquareTest, ARegularKnowsTheSquaresANewcomerOnlyThoseCaughtIn) {
    HumanLimits regular;
    Perception knows(regular);
    EXPECT_EQ(knows.look(scene(), 0.0f).slow_zones.size(), 1u);

    HumanLimits newcomer;
    newcomer.knowsTheCity = false;
    Perception learns(newcomer);
    EXPECT_TRUE(learns.look(scene(), 0.0f).slow_zones.empty());
    // Five metres from the square's centre on both axes, well inside its 40 m box.
    move_me({105.0f, 0.0f, 5.0f});
    EXPECT_EQ(learns.look(scene(), 0.1f).slow_zones.size(), 1u);
    // Out again and on into the next level: once met, the square is remembered.
    move_me({0.0f, 0.0f, 0.0f});
    learns.forget_all();
    // The player is back at the origin, 100 m from the centre, so the square can only come from
    // what was learnt before.
    EXPECT_EQ(learns.look(scene(), 0.2f).slow_zones.size(), 1u);
}

}  // namespace
}  // namespace velmaro
