/*
 * Checks PreferenceStore against SQLite files: round trips, ranged reads, failed saves, damaged
 * files, locks, crashes and the save at the end of an engine frame. Many tests write through one
 * store and read through a second one on the same path, because only the second shows what reached
 * the disk. RawDb opens the same file beside the store to set up foreign rows, triggers and locks.
 * The fixture gathers the log lines that start with Preferences:, so tests can demand one report
 * or none. Prefs forwards to an attached store, which must be detached before it goes away.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>

#include "TestProcess.hpp"
#include "engine/EngineTestKit.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/PreferenceStore.hpp"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;
using testing::HasSubstr;

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Without an offset the file is replaced; with one, the bytes overwrite part of an existing file
// and the rest stays. The second mode opens for reading as well, because opening for output alone
// would empty the file first.
void write_bytes(const fs::path& path, const std::string& bytes, std::streamoff offset = -1) {
    fs::create_directories(path.parent_path());
    if (offset < 0) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return;
    }
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(offset);
    file << bytes;
}

// "prefs.db.damaged-YYYYMMDD-HHMMSS"
bool is_stamped_aside_name(const std::string& name) {
    const std::string prefix = "prefs.db.damaged-";
    const std::string shape = "dddddddd-dddddd";
    // The length check comes first so that the loop never indexes past the end: 17 characters of
    // prefix and 15 of shape make 32.
    if (name.size() != prefix.size() + shape.size() || name.rfind(prefix, 0) != 0) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        char c = name[prefix.size() + i];
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != '-') return false;
    }
    return true;
}

// Direct access to the file, for what the store itself never does: foreign rows, triggers,
// another program's lock.
class RawDb {
public:
    // Creates the file when it is missing but not its folder, so callers make the folder first.
    explicit RawDb(const fs::path& path) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &handle_,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
    }
    // Closing rolls back a transaction that is still open, which also releases its lock.
    ~RawDb() { sqlite3_close_v2(handle_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        int code = sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(code, SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    // Gives nullopt when the key has no row, so a test can tell a lost row from one with another
    // kind.
    std::optional<long long> kind_of(const std::string& key) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle_, "SELECT kind FROM prefs WHERE key = ?1", -1, &statement,
                           nullptr);
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::optional<long long> kind;
        if (sqlite3_step(statement) == SQLITE_ROW) kind = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return kind;
    }

private:
    sqlite3* handle_ = nullptr;
};

class PreferenceStoreTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Several suites share this fixture, so the suite name is part of the folder name.
        // Parameterised names contain slashes, which would otherwise split it into nested folders.
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') c = '-';
        }
        dir_ = fs::temp_directory_path() / ("velmaro-prefs-" + test_process::id() + "-" + name);
        fs::remove_all(dir_);
        path_ = dir_ / "data" / "prefs.db";  // the folder does not exist yet
        log_ = engine::Log::Written.subscribe([this](const std::string& line) {
            if (line.rfind("Preferences:", 0) == 0) lines_.push_back(line);
        });
    }
    void TearDown() override {
        log_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Call it only after the folder exists, as iterating over a missing one throws. Directory
    // order is unspecified, so the result is sorted.
    std::vector<fs::path> aside_files() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(path_.parent_path())) {
            if (entry.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) {
                found.push_back(entry.path());
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir_;
    fs::path path_;
    std::vector<std::string> lines_;
    engine::Subscription log_;
};

using PreferenceStoreDeathTest = PreferenceStoreTest;

TEST_F(PreferenceStoreTest, EveryTypeRoundTripsExactlyThroughTheFile) {
    // The cases sit at the edges where a conversion through text, SQL or C strings would lose
    // something. The explicit lengths 7 and 5 keep the strings with a zero byte whole, as the
    // constructor would otherwise stop at that byte.
    const std::vector<std::pair<std::string, PreferenceStore::Value>> cases = {
        {"zero", 0},
        {"int min", INT_MIN},
        {"int max", INT_MAX},
        {"six tenths", 0.6f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", -std::numeric_limits<float>::max()},
        {"infinite", std::numeric_limits<float>::infinity()},
        {"empty", std::string()},
        {"unicode", std::string("Sch\xc3\xb6n \xe2\x9c\x93")},
        {"it's'); DROP TABLE prefs; --", std::string("'); DELETE FROM prefs; --")},
        {std::string("nul\0key", 7), std::string("a\0b\nc", 5)},
        {"", std::string("empty key")},
    };
    {
        PreferenceStore store(path_);
        for (const auto& [key, value] : cases) {
            // The visitor picks the setter by the type held in the variant. The key is captured
            // through an initialiser because C++17 lambdas cannot capture a structured binding
            // directly.
            std::visit(
                [&, &key = key](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, int>) store.set_int(key, v);
                    if constexpr (std::is_same_v<T, float>) store.set_float(key, v);
                    if constexpr (std::is_same_v<T, std::string>) store.set_string(key, v);
                },
                value);
        }
        // NaN is unequal to itself, so it cannot go through the equality check of the table and is
        // tested on its own with isnan.
        store.set_float("not a number", std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(store.get_float("six tenths", 0.0f), 0.6f);  // visible before any save
        ASSERT_TRUE(store.save());
    }
    PreferenceStore reopened(path_);
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(reopened.has_key(key));
        // Comparing variants checks the type as well as the value: an int 0 read back as 0.0f
        // would fail.
        EXPECT_EQ(reopened.values().find(key)->second, value);
    }
    EXPECT_EQ(reopened.get_int("int min", 0), INT_MIN);
    EXPECT_EQ(reopened.get_float("six tenths", 0.0f), 0.6f);
    EXPECT_EQ(reopened.get_string(std::string("nul\0key", 7), ""), std::string("a\0b\nc", 5));
    EXPECT_TRUE(std::isnan(reopened.get_float("not a number", 1.0f)));
    EXPECT_EQ(reopened.values().size(), cases.size() + 1);
    EXPECT_THAT(lines_, testing::IsEmpty());
}

TEST_F(PreferenceStoreTest, ReadingAnotherTypeOrAMissingKeyGivesTheFallback) {
    PreferenceStore store(path_);
    store.set_int("int", 3);
    store.set_float("float", 2.5f);
    store.set_string("string", "7");
    ASSERT_TRUE(store.save());
    PreferenceStore reopened(path_);
    // The same reads run on the writing store and on a reopened one, so the type has to survive in
    // the file too. Nothing is converted: the string "7" read as an int gives the fallback, not 7.
    for (const PreferenceStore* s : {&store, &reopened}) {
        EXPECT_EQ(s->get_float("int", -1.0f), -1.0f);
        EXPECT_EQ(s->get_string("int", "fb"), "fb");
        EXPECT_EQ(s->get_int("float", -1), -1);
        EXPECT_EQ(s->get_string("float", "fb"), "fb");
        EXPECT_EQ(s->get_int("string", -1), -1);
        EXPECT_EQ(s->get_float("string", -1.0f), -1.0f);
        EXPECT_EQ(s->get_int("absent", 42), 42);
        EXPECT_EQ(s->get_float("absent", 0.25f), 0.25f);
        EXPECT_EQ(s->get_string("absent", "def"), "def");
        EXPECT_FALSE(s->has_key("absent"));
    }
    // A set of another type replaces the value and its type.
    store.set_string("int", "now text");
    EXPECT_EQ(store.get_int("int", -1), -1);
    EXPECT_EQ(store.get_string("int", ""), "now text");
}

// Stored numbers read through their range, as the game reads every one it counts with.
TEST_F(PreferenceStoreTest, ANumberOutsideItsRangeIsReadAsTheNearestEndWithOneLine) {
    struct Case {
        const char* key;
        std::optional<PreferenceStore::Value> stored;  // nullopt: absent
        int fallback, lowest, highest, read;
    };
    const int most = std::numeric_limits<int>::max();
    // A missing key or another type gives the fallback without a log line, while a number outside
    // the range gives the nearest end: 2 in a flag of 0 to 1 is read as 1, and INT_MIN in 0 to the
    // largest int as 0.
    const std::vector<Case> cases = {
        {"in range", 7, 0, 0, 11, 7},
        {"at the ends", 11, 0, 0, 11, 11},
        {"absent", std::nullopt, 1, 0, most, 1},
        {"another type", std::string("50000"), 0, 0, most, 0},
        {"debt", -1, 0, 0, most, 0},
        {"least", INT_MIN, 0, 0, most, 0},
        {"beyond the last", most, 0, 0, 11, 11},
        {"flag", 2, 0, 0, 1, 1},
    };
    PreferenceStore store;
    for (const Case& c : cases) {
        if (const int* number = c.stored ? std::get_if<int>(&*c.stored) : nullptr) {
            store.set_int(c.key, *number);
        } else if (c.stored) {
            store.set_string(c.key, std::get<std::string>(*c.stored));
        }
    }
    // The second pass reads everything again, yet four lines are expected in total, one for each
    // key out of range: a repeated read must not repeat the report.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_EQ(store.get_int_in(c.key, c.fallback, c.lowest, c.highest), c.read);
        }
    }
    EXPECT_THAT(lines_,
                testing::ElementsAre(
                    "Preferences: stored \"debt\" is -1, outside 0 to 2147483647; read as 0",
                    HasSubstr("\"least\" is -2147483648"),
                    HasSubstr("\"beyond the last\" is 2147483647, outside 0 to 11"),
                    HasSubstr("\"flag\" is 2")));
    EXPECT_EQ(store.get_int("debt", 5), -1);  // the stored value itself is left as it was

    lines_.clear();
    store.set_float("musicValue", 7.5f);
    store.set_float("fxValue", std::numeric_limits<float>::quiet_NaN());
    store.set_float("quiet", -std::numeric_limits<float>::infinity());
    store.set_float("set", 0.25f);
    // NaN has no nearest end, so it gives the fallback 0.8, while minus infinity is clamped to 0.
    // Together with 7.5 they account for the three lines; the stored 0.25 and the absent key add
    // none.
    EXPECT_EQ(store.get_float_in("musicValue", 0.6f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(store.get_float_in("fxValue", 0.8f, 0.0f, 1.0f), 0.8f);
    EXPECT_EQ(store.get_float_in("quiet", 0.8f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(store.get_float_in("set", 0.8f, 0.0f, 1.0f), 0.25f);
    EXPECT_EQ(store.get_float_in("absent", 0.6f, 0.0f, 1.0f), 0.6f);
    EXPECT_EQ(lines_.size(), 3u);
}

TEST_F(PreferenceStoreTest, DeletesAreSavedLikeSets) {
    {
        PreferenceStore store(path_);
        store.set_int("gone", 1);
        store.set_int("back", 2);
        store.set_int("kept", 3);
        ASSERT_TRUE(store.save());
    }
    {
        PreferenceStore store(path_);
        // Deleting and then setting "back" before one save must leave a row with 20, so the
        // pending delete may not outlive the later set.
        store.delete_key("gone");
        store.delete_key("back");
        store.set_int("back", 20);  // the last change before the save wins
        store.delete_key("never existed");
        EXPECT_FALSE(store.has_key("gone"));
        EXPECT_EQ(store.get_int("gone", -1), -1);
        ASSERT_TRUE(store.save());
    }
    PreferenceStore reopened(path_);
    EXPECT_FALSE(reopened.has_key("gone"));
    EXPECT_EQ(reopened.get_int("back", -1), 20);
    EXPECT_EQ(reopened.get_int("kept", -1), 3);
    EXPECT_EQ(reopened.values().size(), 2u);
}

TEST_F(PreferenceStoreTest, OnlySavedChangesAreOnDiskWhileTheStoreIsStillOpen) {
    PreferenceStore running(path_);
    EXPECT_TRUE(fs::exists(path_));  // folder and file are created on open
    running.set_int("coins", 100);
    ASSERT_TRUE(running.save());
    running.set_int("coins", 250);
    running.set_int("unsaved", 1);

    // Opening a second store while the first is still open also shows that a finished save holds
    // no lock that keeps readers out.
    PreferenceStore second(path_);  // `running` is never closed, as after a crash
    EXPECT_EQ(second.get_int("coins", 0), 100);
    EXPECT_FALSE(second.has_key("unsaved"));

    ASSERT_TRUE(running.save());
    PreferenceStore third(path_);
    EXPECT_EQ(third.get_int("coins", 0), 250);
    EXPECT_EQ(third.get_int("unsaved", 0), 1);
}

// The page copies the file to the browser's storage when the count moves: it must move for
// every save that changed the file and for nothing else.
TEST_F(PreferenceStoreTest, WritesCountTheSavesThatReachedTheFile) {
    PreferenceStore store(path_);
    EXPECT_TRUE(store.save());  // nothing changed
    EXPECT_EQ(store.writes(), 0u);
    store.set_int("coins", 100);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(store.writes(), 1u);
    EXPECT_TRUE(store.save());
    EXPECT_EQ(store.writes(), 1u);

    store.set_int("coins", 150);
    {
        RawDb blocker(path_);
        // BEGIN IMMEDIATE takes SQLite's write lock at once, so the save cannot write and the
        // count has to stay at 1.
        blocker.exec("BEGIN IMMEDIATE");
        EXPECT_FALSE(store.save());
        EXPECT_EQ(store.writes(), 1u);
        blocker.exec("COMMIT");
    }
    ASSERT_TRUE(store.save());  // the kept change
    EXPECT_EQ(store.writes(), 2u);

    PreferenceStore in_memory;
    in_memory.set_int("coins", 1);
    EXPECT_TRUE(in_memory.save());
    // Saves without a file succeed, but there is no file for the page to copy, so the count stays
    // at 0.
    EXPECT_EQ(in_memory.writes(), 0u);
}

// Death tests fork a child process: the WebAssembly build has none.
#if GTEST_HAS_DEATH_TEST
TEST_F(PreferenceStoreDeathTest, ASavedValueSurvivesACrashOfTheProcess) {
    // The child saves, changes one more value and aborts, which runs no destructors, so a late
    // write from the store's destructor cannot hide a missing save. A failed save exits with code
    // 1 and does not match the expected signal.
    EXPECT_EXIT(
        {
            PreferenceStore store(path_);
            store.set_int("LevelsUnlocked", 5);
            if (!store.save()) std::_Exit(1);
            store.set_int("unsaved", 1);
            std::abort();
        },
        testing::KilledBySignal(SIGABRT), "");
    PreferenceStore after(path_);
    EXPECT_EQ(after.get_int("LevelsUnlocked", 0), 5);
    EXPECT_FALSE(after.has_key("unsaved"));
    EXPECT_THAT(lines_, testing::IsEmpty());
}
#endif  // GTEST_HAS_DEATH_TEST

// Ways the disk can refuse a save while the store is open; each must leave the file as it
// was and keep every change for the next save.
struct SaveFailure {
    const char* name;
    // The returned connection keeps the obstacle in place for as long as it lives, so the test
    // decides when the disk gives way.
    std::function<std::unique_ptr<RawDb>(const fs::path&)> refuse;  // returns what to release
};

void PrintTo(const SaveFailure& failure, std::ostream* out) { *out << failure.name; }

class FailedSaveTest : public PreferenceStoreTest,
                       public testing::WithParamInterface<SaveFailure> {};

TEST_P(FailedSaveTest, WritesNothingAndKeepsEveryChangePending) {
    PreferenceStore store(path_);
    store.set_int("old", 1);
    ASSERT_TRUE(store.save());
    store.set_int("a", 1);
    store.set_int("m", 2);  // the trigger case refuses this one, after "a" was written
    store.set_int("z", 3);
    store.delete_key("old");

    std::unique_ptr<RawDb> blocker = GetParam().refuse(path_);
    lines_.clear();
    EXPECT_FALSE(store.save());
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_THAT(lines_[0], HasSubstr("could not save to " + path_.string()));
    {
        // Readers get through in both cases, as neither blocker holds more than a write
        // reservation, so a second store can look at the file while the save is still refused.
        PreferenceStore on_disk(path_);
        EXPECT_EQ(on_disk.get_int("old", 0), 1);
        EXPECT_FALSE(on_disk.has_key("a"));
        EXPECT_FALSE(on_disk.has_key("m"));
    }
    EXPECT_EQ(store.get_int("m", 0), 2);  // the run goes on with its values

    // One statement serves both cases: IF EXISTS covers the one without a trigger, and each refuse
    // function leaves a transaction open for COMMIT to end.
    if (blocker) blocker->exec("DROP TRIGGER IF EXISTS refuse; COMMIT");
    blocker.reset();
    ASSERT_TRUE(store.save());
    PreferenceStore on_disk(path_);
    EXPECT_FALSE(on_disk.has_key("old"));
    EXPECT_EQ(on_disk.get_int("a", 0), 1);
    EXPECT_EQ(on_disk.get_int("m", 0), 2);
    EXPECT_EQ(on_disk.get_int("z", 0), 3);
}

INSTANTIATE_TEST_SUITE_P(
    PreferenceStore, FailedSaveTest,
    testing::Values(
        SaveFailure{"RowRefusedMidTransaction",
                    [](const fs::path& path) {
                        auto db = std::make_unique<RawDb>(path);
                        // The trigger is committed on its own, and the plain BEGIN after it takes
                        // no lock yet, so the save fails at the row and not at the lock.
                        // RAISE(ABORT) undoes the one insert only, so the store itself has to roll
                        // back "a".
                        db->exec(
                            "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'm' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END; BEGIN");
                        return db;
                    }},
        SaveFailure{"FileLockedByAnotherProgram",
                    [](const fs::path& path) {
                        auto db = std::make_unique<RawDb>(path);
                        db->exec("BEGIN IMMEDIATE");
                        return db;
                    }}),
    [](const testing::TestParamInfo<SaveFailure>& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, AFolderThatCannotBeCreatedFailsSavesUntilItCan) {
    write_bytes(dir_ / "blocker", "a file where the folder should be");
    path_ = dir_ / "blocker" / "prefs.db";
    PreferenceStore store(path_);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_THAT(lines_[0], HasSubstr("cannot open " + path_.string()));
    store.set_string("sysString", "2024-01-01");
    EXPECT_EQ(store.get_string("sysString", ""), "2024-01-01");
    EXPECT_FALSE(store.save());
    EXPECT_EQ(lines_.size(), 2u);

    fs::remove(dir_ / "blocker");
    // The failed open does not switch saving off: this save opens the file anew and writes the
    // value that was still pending.
    ASSERT_TRUE(store.save());
    EXPECT_EQ(PreferenceStore(path_).get_string("sysString", ""), "2024-01-01");
    EXPECT_EQ(lines_.size(), 2u);
}

struct Damage {
    const char* name;
    const char* reason;  // what the log line must say
    std::function<void(const fs::path&)> inflict;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedFileTest : public PreferenceStoreTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsMovedAsideWithOneLineAndTheStoreStartsFresh) {
    GetParam().inflict(path_);
    // Taken after the damage is done, so that the moved file can be compared byte for byte.
    // Clearing the lines drops what the setup itself may have logged.
    const std::string original = read_bytes(path_);
    lines_.clear();
    PreferenceStore store(path_);

    EXPECT_TRUE(store.values().empty());
    EXPECT_EQ(store.get_int("coins", 7), 7);
    std::vector<fs::path> aside = aside_files();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(is_stamped_aside_name(aside[0].filename().string())) << aside[0];
    EXPECT_EQ(read_bytes(aside[0]), original);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_THAT(lines_[0], HasSubstr(path_.string() + " is damaged ("));
    EXPECT_THAT(lines_[0], HasSubstr(GetParam().reason));
    EXPECT_THAT(lines_[0],
                HasSubstr("moved it to " + aside[0].string() + " and starting from defaults"));

    store.set_int("coins", 30);
    ASSERT_TRUE(store.save());
    lines_.clear();
    PreferenceStore reopened(path_);
    EXPECT_EQ(reopened.get_int("coins", 0), 30);
    EXPECT_THAT(lines_, testing::IsEmpty());
    EXPECT_EQ(aside_files().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    PreferenceStore, DamagedFileTest,
    testing::Values(Damage{"NotADatabase", "file is not a database",
                           [](const fs::path& path) {
                               write_bytes(path, "\x01garbage\xff not sqlite at all\n");
                           }},
                    Damage{"CorruptPage", "failed its integrity check: Page 2:",
                           [](const fs::path& path) {
                               {
                                   PreferenceStore store(path);
                                   // 200 values of 60 characters are 12,000 bytes, more than one
                                   // page of 4096, so the file is sure to have a second page.
                                   for (int i = 0; i < 200; ++i) {
                                       store.set_string("key" + std::to_string(i),
                                                        std::string(60, 'v'));
                                   }
                                   ASSERT_TRUE(store.save());
                               }
                               // The first page with the header stays intact, so the file still
                               // opens as a database and the damage shows only in the integrity
                               // check.
                               write_bytes(path, std::string(4096, '\xa5'),
                                           4096);  // the second page
                           }},
                    Damage{"UnusableTable", "table prefs has no column named key",
                           [](const fs::path& path) {
                               fs::create_directories(path.parent_path());
                               // The file is a valid database here; what is wrong is its table,
                               // whose columns are not the ones the store uses. The temporary
                               // closes it before the store opens.
                               RawDb(path).exec("CREATE TABLE prefs(name TEXT, data BLOB)");
                           }}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, ASecondDamagedFileNeverOverwritesTheFirst) {
    write_bytes(path_, "first garbage");
    // Opening moves the garbage aside and puts a new database in its place, which the next
    // write_bytes replaces with garbage again. Both moves can fall within the same second, so the
    // time stamp alone cannot keep the names apart.
    PreferenceStore(path_).save();
    write_bytes(path_, "second garbage");
    PreferenceStore(path_).save();

    std::vector<fs::path> aside = aside_files();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {read_bytes(aside[0]), read_bytes(aside[1])};
    EXPECT_THAT(contents, testing::UnorderedElementsAre("first garbage", "second garbage"));
    EXPECT_EQ(lines_.size(), 2u);
}

TEST_F(PreferenceStoreTest, RowsOfUnknownKindAreSkippedButKeptOnDisk) {
    {
        PreferenceStore store(path_);
        store.set_int("good", 1);
        ASSERT_TRUE(store.save());
    }
    RawDb raw(path_);
    // Kind 9 is unknown to the store, and the second row has text where a number belongs; its key
    // holds a real line break. Both rows are skipped with one line each, and the file is not
    // treated as damaged.
    raw.exec("INSERT INTO prefs VALUES('future', 9, x'00'), ('odd\nname', 1, 'not a number')");
    PreferenceStore store(path_);
    EXPECT_EQ(store.get_int("good", 0), 1);
    EXPECT_FALSE(store.has_key("future"));
    EXPECT_FALSE(store.has_key("odd\nname"));
    ASSERT_EQ(lines_.size(), 2u);
    // The break is logged as a backslash and an n, so that one report stays one line.
    EXPECT_THAT(lines_, testing::UnorderedElementsAre(HasSubstr("\"future\""),
                                                      HasSubstr("\"odd\\nname\"")));
    EXPECT_TRUE(aside_files().empty());

    // The save has to leave rows it did not understand in place, not rewrite the table from its
    // own values.
    store.set_int("good", 2);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(raw.kind_of("future"), 9);  // a newer game's value is not thrown away
}

TEST_F(PreferenceStoreTest, TheInMemoryStoreKeepsValuesAndAlwaysSaves) {
    PreferenceStore store;
    store.set_float("musicValue", 0.6f);
    store.delete_key("nothing");
    EXPECT_TRUE(store.save());
    EXPECT_TRUE(store.path().empty());
    EXPECT_EQ(store.get_float("musicValue", 0.0f), 0.6f);
    EXPECT_THAT(lines_, testing::IsEmpty());
}

TEST_F(PreferenceStoreTest, PrefsUsesTheAttachedStoreOrAQuietOneInMemory) {
    engine::Prefs::attach(nullptr);
    engine::Prefs::set_int("revive", 1);
    EXPECT_EQ(engine::Prefs::get_int("revive", 0), 1);
    EXPECT_TRUE(engine::Prefs::save());

    PreferenceStore store(path_);
    // Attaching does not carry over what the in-memory store held, so "revive" is unknown
    // afterwards.
    engine::Prefs::attach(&store);
    engine::Prefs::set_string("differnce", "00:10:00");
    EXPECT_EQ(store.get_string("differnce", ""), "00:10:00");
    EXPECT_FALSE(engine::Prefs::has_key("revive"));
    EXPECT_TRUE(engine::Prefs::save());
    engine::Prefs::attach(nullptr);

    EXPECT_EQ(PreferenceStore(path_).get_string("differnce", ""), "00:10:00");
    EXPECT_THAT(lines_, testing::IsEmpty());
}

// SQLite's file change counter (bytes 24 to 27 of the header): one more per committed write.
std::uint32_t change_counter(const fs::path& path) {
    const std::string header = read_bytes(path).substr(0, 100);
    std::uint32_t counter = 0;
    // The header is big-endian: bytes 0, 0, 1, 2 give 258. The cast keeps a byte above 127 from
    // being sign-extended into the higher bits.
    for (int i = 24; i < 28; ++i) counter = counter << 8 | static_cast<unsigned char>(header[i]);
    return counter;
}

TEST_F(PreferenceStoreTest, ALockHeldForAMomentAtStartIsWaitedOut) {
    if (!VELMARO_HAS_THREADS) GTEST_SKIP() << "no second thread to let the lock go";
    {
        PreferenceStore seed(path_);
        seed.set_int("coins", 730);
        ASSERT_TRUE(seed.save());
    }
    auto blocker = std::make_unique<RawDb>(path_);
    // Unlike an immediate transaction, an exclusive one keeps readers out too, so the store cannot
    // even load until the commit. That has to come from another thread, as the constructor waits
    // on this one.
    blocker->exec("BEGIN EXCLUSIVE");
    std::thread release([&blocker] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        blocker->exec("COMMIT");
    });
    PreferenceStore store(path_);
    release.join();
    EXPECT_EQ(store.get_int("coins", 0), 730);
    EXPECT_THAT(lines_, testing::IsEmpty());
    EXPECT_TRUE(store.saving_off_reason().empty());
}

TEST_F(PreferenceStoreTest, AStoreLockedThroughoutTheStartIsNeverWrittenOver) {
    {
        PreferenceStore seed(path_);
        seed.set_int("coins", 730);
        seed.set_int("ConsentValue", 2);
        ASSERT_TRUE(seed.save());
    }
    auto blocker = std::make_unique<RawDb>(path_);
    blocker->exec("BEGIN EXCLUSIVE");
    // The lock is released only after the constructor returns, so the store has to give up waiting
    // by itself.
    PreferenceStore store(path_);
    blocker->exec("COMMIT");
    blocker.reset();

    EXPECT_TRUE(store.values().empty());  // the run plays from defaults
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_THAT(lines_[0], HasSubstr(path_.string() + " stayed locked by another program"));
    EXPECT_THAT(lines_[0], HasSubstr("without saving"));
    EXPECT_FALSE(store.saving_off_reason().empty());
    store.set_int("coins", 1000);  // the welcome bonus of a run that thinks it is the first
    store.set_int("welcomeBonus", 1);
    // The lock is gone by now, yet saving stays off for the life of this store: its values began
    // from defaults and would replace the 730 coins. The second refusal adds no further line.
    EXPECT_FALSE(store.save());
    EXPECT_FALSE(store.save());
    EXPECT_EQ(lines_.size(), 1u);
    EXPECT_TRUE(aside_files().empty());

    PreferenceStore after(path_);
    EXPECT_EQ(after.get_int("coins", 0), 730);
    EXPECT_EQ(after.get_int("ConsentValue", 0), 2);
    EXPECT_FALSE(after.has_key("welcomeBonus"));
}

// Death tests fork a child process: the WebAssembly build has none.
#if GTEST_HAS_DEATH_TEST
// A file the game may not read is the player's, not damage: it stays where it is, untouched.
// Root reads everything, so the child drops to an ordinary user first.
TEST_F(PreferenceStoreDeathTest, AFileThatMayNotBeReadIsLeftWhereItIs) {
    {
        PreferenceStore seed(path_);
        seed.set_int("coins", 730);
        ASSERT_TRUE(seed.save());
    }
    const std::string original = read_bytes(path_);
    fs::permissions(path_.parent_path(), fs::perms::all);  // moving it aside would be allowed
    fs::permissions(path_, fs::perms::none);
    // The child reports through its exit code, as its checks cannot reach the parent: 0 for all as
    // expected, 1 for a wrong outcome, 3 when it could not change user. The group is changed
    // first, because an ordinary user may no longer do so.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
            std::vector<std::string> lines;
            auto sub = engine::Log::Written.subscribe(
                [&lines](const std::string& line) { lines.push_back(line); });
            PreferenceStore store(path_);
            store.set_int("coins", 1000);
            const bool saved = store.save();
            const bool one_line =
                lines.size() == 1 &&
                lines[0].find("cannot read " + path_.string()) != std::string::npos &&
                lines[0].find("left as it is") != std::string::npos;
            std::_Exit(!saved && one_line && !store.saving_off_reason().empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The parent needs the rights back to compare the bytes and to open the store.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(aside_files().empty());
    EXPECT_EQ(read_bytes(path_), original);
    EXPECT_EQ(PreferenceStore(path_).get_int("coins", 0), 730);
}

// A crash in the middle of a save leaves its journal behind, with part of the save already in
// the file: only rolling the journal back gives the file as it was.
void crash_in_the_middle_of_a_save(const fs::path& path) {
    // A cache of two pages cannot hold 200 rows of 500 characters, so SQLite writes changed pages
    // into the file before any commit. _Exit skips the RawDb destructor, whose close would roll
    // the transaction back and remove the journal.
    EXPECT_EXIT(
        {
            RawDb db(path);
            db.exec("PRAGMA cache_size=2; BEGIN; UPDATE prefs SET value = 1 WHERE key = 'coins'");
            for (int i = 0; i < 200; ++i) {
                db.exec("INSERT INTO prefs VALUES('filler" + std::to_string(i) + "', 3, '" +
                        std::string(500, 'x') + "')");
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// The journal cannot be rolled back while the folder may not be written (a read-only mount,
// a folder of another user); the folder becoming writable later in the run must not let
// that run's values, counted from the defaults, land on the player's file.
TEST_F(PreferenceStoreDeathTest, AStoreThatCannotBeRolledBackAtStartIsNeverWrittenOver) {
    {
        PreferenceStore seed(path_);
        seed.set_int("coins", 50000);
        seed.set_int("welcomeBonus", 1);
        ASSERT_TRUE(seed.save());
    }
    crash_in_the_middle_of_a_save(path_);
    ASSERT_TRUE(fs::exists(path_.string() + "-journal"));
    const fs::path folder = path_.parent_path();
    const std::vector<fs::path> owned = {folder, path_, path_.string() + "-journal"};
    // A child started as root becomes user 65534, so that user is made the owner of the folder,
    // the database and the journal.
    for (const fs::path& p : owned) ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0) << p;
    // Read and execute rights let the child reach the files, but without write access it cannot
    // delete the journal to finish the rollback.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // The child first records that it runs on defaults with saving off, then opens the folder for
    // writing and saves twice; both saves have to be refused with one log line in total.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
            std::vector<std::string> lines;
            auto sub = engine::Log::Written.subscribe([&lines](const std::string& line) {
                if (line.rfind("Preferences:", 0) == 0) lines.push_back(line);
            });
            PreferenceStore store(path_);
            const bool defaults = !store.has_key("coins");
            const bool saving_off = !store.saving_off_reason().empty();
            store.set_int("coins", 1000);  // the welcome bonus of a run that thinks it is new
            store.set_int("welcomeBonus", 1);
            fs::permissions(folder, fs::perms::owner_all);  // the mount becomes writable
            const bool refused = !store.save() && !store.save();
            const bool one_line = lines.size() == 1 &&
                                  lines[0].find(path_.string()) != std::string::npos &&
                                  lines[0].find("without saving") != std::string::npos;
            std::_Exit(defaults && saving_off && refused && one_line ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_TRUE(aside_files().empty());
    PreferenceStore after(path_);  // rolls the journal back
    // 50000 and not the half-saved 1, and no filler row: the file is back at its last complete
    // save.
    EXPECT_EQ(after.get_int("coins", 0), 50000);
    EXPECT_FALSE(after.has_key("filler0"));
}
#endif  // GTEST_HAS_DEATH_TEST

// Writes a preference from its update in the frames it is told to.
class Earner : public engine::Component {
public:
    std::vector<std::pair<std::int64_t, int>> coins_at;  // frame, balance
    void update() override {
        for (const auto& [frame, coins] : coins_at) {
            if (engine::Time::frame_count() == frame) {
                engine::Prefs::set_int("coins", coins);
                engine::Prefs::set_int("coins earned", coins);
                engine::Prefs::set_int("welcomeBonus", 1);
            }
        }
    }
};

TEST_F(PreferenceStoreTest, AFrameThatChangesAValueSavesItAtItsEndAndOthersDoNothing) {
    PreferenceStore store(path_);
    engine::Prefs::attach(&store);
    // The clock is static, so resetting it makes the first frame number 1, as the frame list of
    // the Earner expects.
    engine::Time::reset();
    {
        engine::Engine engine;
        engine.register_scene("T", [](engine::Scene& s) {
            s.create_object("E").add_component<Earner>().coins_at = {
                {3, 1000}, {5, 1000}, {6, 1100}};
        });
        engine.load_scene_now("T");
        // Creating the file may already have raised the counter, so commits are counted from here.
        const std::uint32_t at_load = change_counter(path_);
        const auto counter_after = [&] {
            engine.frame(1.0f / 60.0f);
            return change_counter(path_) - at_load;
        };
        EXPECT_EQ(counter_after(), 0u);  // frame 1
        EXPECT_EQ(counter_after(), 0u);
        EXPECT_EQ(counter_after(), 1u);  // frame 3: three values, one transaction
        EXPECT_EQ(PreferenceStore(path_).get_int("coins", 0), 1000);  // as a kill now would find
        EXPECT_EQ(counter_after(), 1u);
        EXPECT_EQ(counter_after(), 1u);  // frame 5 sets what is already stored
        // Frame 6 changes both coin values, again in one transaction.
        EXPECT_EQ(counter_after(), 2u);
        EXPECT_EQ(PreferenceStore(path_).get_int("coins", 0), 1100);
        for (int i = 0; i < 30; ++i) EXPECT_EQ(counter_after(), 2u);
    }
    // The engine is destroyed at the end of the block above, while the store is still attached;
    // only then is the store detached, before its own destruction.
    engine::Prefs::attach(nullptr);
    engine::Time::reset();
    EXPECT_THAT(lines_, testing::IsEmpty());
}

}  // namespace
