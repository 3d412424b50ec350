/*
 * Exercises the program's outer layer: scripts fed to ScriptRunner, whole headless runs ended by a
 * signal, and command-line parsing. Script tests hand their text to play(), which starts a game on
 * a temporary folder, runs the script and returns its status and printed output. A failing line
 * gives status 1 and a message that begins with the script's name and the line's number. Signal
 * tests run the app in a child process and afterwards read the preference file it left in the
 * shared folder. The command-line test needs no game and no fixture.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "app/CommandLine.hpp"
#include "engine/core/Time.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "headless/HeadlessApp.hpp"
#include "headless/ScriptRunner.hpp"
#include "platform/Services.hpp"
#include "scenes/ContentLoader.hpp"
#include "state/GameConstants.hpp"

namespace velmaro {
namespace {

// Gives each test a folder of its own and puts process-wide state back to its start, so no test
// depends on the one before it.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time, GameConstants and Services are shared by the whole process. The headless services
        // go in after the reset, which would otherwise drop them again.
        engine::Time::reset();
        GameConstants::reset();
        platform::Services::reset();
        platform::Services::use_headless_defaults();
        // Seed and test name together keep the folders of different tests apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("velmaro-runner-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that never reached TearDown may have left. The folder is not created
        // again here.
        std::filesystem::remove_all(dir_);
        options_.data_dir = dir_;
        options_.content_dir = ContentLoader::default_directory();
    }
    void TearDown() override {
        platform::Services::reset();
        std::filesystem::remove_all(dir_);
    }
    // Runs `script` under the name test.vms, which is why the expected messages start with it. A
    // failed script comes back as a status and not as an exception, so the game is still quit in
    // the normal way. Each call builds a new Game on the same folder.
    int play(const std::string& script, std::string& out) {
        Game game(options_);
        game.start();
        std::ostringstream printed;
        ScriptRunner runner(game, 60, printed);
        std::istringstream in(script);
        int status = runner.run(in, "test.vms");
        game.quit();
        out = printed.str();
        return status;
    }

    std::filesystem::path dir_;
    GameOptions options_;
};

TEST_F(ScriptRunnerTest, ABadLineStopsTheRunAndIsNamed) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\nfly away\n", "test.vms:2: unknown command 'fly'"},
        {"# comment\n\nexpect state PlayLevel true\n",
         "test.vms:3: expected state PlayLevel true, found false"},
        {"wait 1\nclick Nobody.Here\n", "test.vms:2: no button is bound to Nobody.Here"},
        {"wait soon\n", "test.vms:1: SECONDS must be a number, not 'soon'"},
        {"expect log never written\n",
         "test.vms:1: expected a log line containing 'never written'"},
        {"key hyperdrive down\n", "test.vms:1: unknown key 'hyperdrive'"},
        {"expect inactive No/Such/Object\n", "test.vms:1: there is no object No/Such/Object"},
        {"print everything\n", "test.vms:1: cannot print 'everything'"},
        {"view effects dim\n", "test.vms:1: usage: view NAME on|off"},
        {"view effects off\n", "test.vms:1: view needs the desktop front-end"},
        {"wait 1\nwait 1e300\n", "test.vms:2: SECONDS must be at most 86400 (one simulated day)"},
        {"wait 1e17\n", "test.vms:1: SECONDS must be at most 86400"},
        {"wait 86400.5\n", "test.vms:1: SECONDS must be at most 86400"},
        {"wait -0.5\n", "test.vms:1: SECONDS must not be negative"},
        {"wait nan\n", "test.vms:1: SECONDS must be a number, not 'nan'"},
        {"wait -inf\n", "test.vms:1: SECONDS must be a number, not '-inf'"},
        {"frames 10000001\n", "test.vms:1: N must be at most 10000000"},
        {"frames 1e19\n", "test.vms:1: N must be at most 10000000"},
        {"frames -3\n", "test.vms:1: N must be a whole number"},
        {"frames inf\n", "test.vms:1: N must be a number, not 'inf'"},
        {"wait 1\nquit now\n", "test.vms:2: quit takes no arguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::string out;
        EXPECT_EQ(play(c.script, out), 1);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

// Status 1 is the intended result. The first six lines pass, and the seventh looks for a log line
// that was not written, which shows that the log is really searched.
TEST_F(ScriptRunnerTest, PrintsAndExpectsWhatTheGameHolds) {
    std::string out;
    ASSERT_EQ(play("print screen\nwait 1\nprint screen\nexpect active MainMenu\n"
                   "expect state currentLevel 0\nexpect state difference 00:00:00\n"
                   "expect log Back_To_Level_Selection_Screen\n",
                   out),
              1);
    // The one-second wait between the two prints takes the game from the splash to the main menu.
    EXPECT_NE(out.find("screen splash\nscreen main-menu\n"), std::string::npos) << out;
    EXPECT_NE(out.find("test.vms:7:"), std::string::npos) << out;
}

TEST_F(ScriptRunnerTest, AScriptMustBeAFileThatCanBeRead) {
    // A folder with a script's name can be opened on some systems and fail only on reading, so it
    // gets its own message. Creating it also creates dir_, which SetUp only removed.
    std::filesystem::create_directories(dir_ / "scripts.vms");
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {dir_ / "scripts.vms", "the script " + (dir_ / "scripts.vms").string() + " is a folder"},
        {dir_ / "missing.vms", "cannot read the script " + (dir_ / "missing.vms").string()},
    };
    for (const auto& [path, message] : cases) {
        try {
            // open() must throw. If it returns, the next line records the failure, and an
            // exception of another type would escape the catch and fail the test as well.
            ScriptRunner::open(path);
            ADD_FAILURE() << path;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// Death tests fork a child process: the WebAssembly build has none.
#if GTEST_HAS_DEATH_TEST
using ScriptRunnerDeathTest = ScriptRunnerTest;

// Whether the store on disk holds `key`, read as another program would.
bool stored(const std::string& file, const char* key) {
    // May be polled before the game has saved anything. A read-only open does not create a missing
    // file, and a missing table makes the prepare step fail, so both cases simply answer false.
    sqlite3* db = nullptr;
    bool found = false;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM prefs WHERE key = ?1", -1, &query, nullptr) ==
            SQLITE_OK) {
            // SQLITE_STATIC tells SQLite not to copy the text, which holds here because `key`
            // outlives the query.
            sqlite3_bind_text(query, 1, key, -1, SQLITE_STATIC);
            found = sqlite3_step(query) == SQLITE_ROW;
        }
        // Does nothing on null, so it may also follow a failed prepare.
        sqlite3_finalize(query);
    }
    // Stands outside the if because a failed open can still hand back a handle that has to be
    // closed.
    sqlite3_close_v2(db);
    return found;
}

// Sends `sig` to this process from another thread once `ready` holds (or after 20 s).
void signal_when(std::function<bool()> ready, int sig) {
    // Tries 1000 times, 20 ms apart. The signal is sent even if `ready` never holds, so a run that
    // gets stuck is still ended. The thread is detached because the caller goes on to block in
    // run() and then leaves the process without joining, so `ready` must own whatever it uses.
    std::thread([ready = std::move(ready), sig] {
        for (int i = 0; i < 1000 && !ready(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(::getpid(), sig);
    }).detach();
}

// Closing the terminal is a quit like ^C and a kill: the quit step runs, the store is saved
// and the run ends well.
TEST_F(ScriptRunnerDeathTest, HangUpEndsTheRunThroughTheQuitStep) {
    for (int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(sig);
        // Needed for the second signal: a RateIt key left by the first run would satisfy the poll
        // at once, and the signal could arrive before the menu is up.
        std::filesystem::remove_all(dir_);
        // The block runs in a child process, so nothing it changes in memory reaches this test.
        // Only the exit code and the files in dir_ come back.
        EXPECT_EXIT(
            {
                HeadlessOptions run;
                run.game = options_;
                // Once the main menu has counted its start (and saved it), the menu is up.
                const std::string file = (dir_ / Game::kPreferencesFile).string();
                signal_when([file] { return stored(file, "RateIt"); }, sig);
                std::_Exit(HeadlessApp(run).run());
            },
            testing::ExitedWithCode(0), "");
        engine::PreferenceStore saved(dir_ / Game::kPreferencesFile);
        EXPECT_TRUE(saved.has_key("sysString"));  // written by the quit step
    }
}

// The bot at the controls stops on a signal too, at the next frame, instead of playing every
// level to the end first; the cut run is not a won one.
TEST_F(ScriptRunnerDeathTest, TheBotStopsOnASignalAtTheNextFrame) {
    // Waits just for the preference file to exist, so the signal falls early in the journey. The
    // expected code is 1, where the plain run above ends with 0 on the same signal, because a
    // journey cut short has not been won.
    EXPECT_EXIT(
        {
            HeadlessOptions run;
            run.game = options_;
            run.autoplay.enabled = true;
            run.autoplay.data_dir = dir_;
            const std::filesystem::path file = dir_ / Game::kPreferencesFile;
            signal_when([file] { return std::filesystem::exists(file); }, SIGTERM);
            std::_Exit(HeadlessApp(run).run());
        },
        testing::ExitedWithCode(1), "");
    // A journey played to its end would have opened every story level.
    engine::PreferenceStore saved(dir_ / Game::kPreferencesFile);
    // A key that was not yet written reads as 0 and passes too.
    EXPECT_LT(saved.get_int("LevelsUnlocked", 0), GameConstants::TotalLevels);
}
#endif  // GTEST_HAS_DEATH_TEST

TEST(CommandLine, ReadsOptionsAndNamesTheBadOne) {
    const char* good[] = {"velmaro", "--headless", "--level", "17", "--robot", "3",
                          "--fps", "30", "--seed", "9", "--now", "2026-12-22T10:00:00Z"};
    // The count covers the program name and must match the array: 12 entries here.
    CommandLine cl = CommandLine::parse(12, good);
    EXPECT_TRUE(cl.headless);
    // 17 is the highest level accepted. The table below has 18 refused.
    EXPECT_EQ(cl.run.game.level, 17);
    EXPECT_EQ(cl.run.game.robot, 3);
    EXPECT_EQ(cl.run.fps, 30);
    EXPECT_EQ(cl.run.game.seed, 9u);
    EXPECT_TRUE(cl.run.now.has_value());
    EXPECT_FALSE(cl.run.game.ads_demo);
    // Also the baseline for the defaults checked below, since it sets none of the autoplay
    // options.
    const char* demo[] = {"velmaro", "--ads-demo"};
    EXPECT_TRUE(CommandLine::parse(2, demo).run.game.ads_demo);
    // The bot plays in a scratch directory unless it is given the player's own.
    EXPECT_FALSE(CommandLine::parse(2, demo).run.autoplay.data_dir.has_value());
    const char* own[] = {"velmaro", "--data-dir", "/tmp/mine", "--autoplay"};
    EXPECT_EQ(CommandLine::parse(4, own).run.autoplay.data_dir, std::filesystem::path("/tmp/mine"));
    // The bot's profile, by its name in the content; naming one turns the bot on.
    EXPECT_EQ(CommandLine::parse(2, demo).run.autoplay.profile, "default");
    const char* novice[] = {"velmaro", "--headless", "--autoplay-profile", "novice"};
    EXPECT_EQ(CommandLine::parse(4, novice).run.autoplay.profile, "novice");
    EXPECT_TRUE(CommandLine::parse(4, novice).run.autoplay.enabled);

    struct Bad {
        std::vector<const char*> args;
        const char* message;
    };
    // Options that exclude each other are listed in both orders, so the check may not depend on
    // which came first. Numbers sit just outside their range, such as level 18 and 0 frames per
    // second. 30 February and second 60 have the right shape but are not accepted as real
    // date-times, and 1677 lies before the first year allowed.
    const Bad bad[] = {
        {{"velmaro", "--level", "18"}, "--level takes a whole number from 0 to 17"},
        {{"velmaro", "--robot"}, "--robot needs a value"},
        {{"velmaro", "--now", "tomorrow"},
         "--now takes a real date-time of the years 1970 to 9999"},
        {{"velmaro", "--now", "9999-12-31T23:59:60Z"}, "--now takes a real date-time"},
        {{"velmaro", "--now", "2026-02-30T10:00:00"}, "--now takes a real date-time"},
        {{"velmaro", "--now", "1677-01-01T00:00:00Z"}, "--now takes a real date-time"},
        {{"velmaro", "--warp"}, "unknown option '--warp'"},
        {{"velmaro", "--fps", "0"}, "--fps takes a whole number from 1 to 1000"},
        {{"velmaro", "--headless", "--audio-out", "a.wav"}, "cannot be used with --headless"},
        {{"velmaro", "--audio-out", "a.wav", "--headless"}, "cannot be used with --headless"},
        {{"velmaro", "--autoplay-seeds", "1..3", "--data-dir", "d"},
         "cannot be used with --data-dir"},
        {{"velmaro", "--data-dir", "d", "--autoplay-seeds", "1..3"},
         "cannot be used with --data-dir"},
        {{"velmaro", "--autoplay-profile", "expert"},
         "--autoplay-profile takes one of default, slowed, novice, not 'expert'"},
        {{"velmaro", "--autoplay-profile"}, "--autoplay-profile needs a value"},
        {{"velmaro", "--data-dir", ""}, "--data-dir needs a folder, not ''"},
        {{"velmaro", "--autoplay", "--data-dir", ""}, "--data-dir needs a folder"},
    };
    for (const Bad& b : bad) {
        // Returning without an exception is the failure. The message needs to contain only the
        // text in the table, so the conflict cases can give just its ending.
        try {
            CommandLine::parse(static_cast<int>(b.args.size()), b.args.data());
            ADD_FAILURE() << b.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace velmaro
