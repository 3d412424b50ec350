/*
 * Checks that a DataDirectoryLock admits one holder per directory, frees it on destruction and
 * reports a directory it cannot create. Each test works in its own temporary folder and gathers
 * the engine's log lines, so silence can be checked as well as messages. A lock lives as long as
 * its object, so the tests take and release it through object lifetime.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "TestProcess.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/DataDirectoryLock.hpp"

namespace {

namespace fs = std::filesystem;
using engine::DataDirectoryLock;
using State = engine::DataDirectoryLock::State;

class DataDirectoryLockTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("velmaro-lock-" + test_process::id() + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        log_ = engine::Log::Written.subscribe(
            [this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        // The subscriber captures this, so it is dropped before the members it writes to go away.
        log_.reset();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::vector<std::string> lines_;
    engine::Subscription log_;
};

// Another process is what the lock is for; a second open of the directory in this process
// meets the lock the same way, as flock locks belong to each open.
TEST_F(DataDirectoryLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the WebAssembly file system has no file locks";
#endif
    const fs::path data = dir_ / "data";
    auto first = std::make_optional<DataDirectoryLock>(data);
    EXPECT_EQ(first->state(), State::Held);
    EXPECT_TRUE(fs::is_directory(data));  // made when missing
    EXPECT_EQ(DataDirectoryLock(data).state(), State::TakenByAnother);
    // The same directory spelled another way is still refused. The refused temporaries are
    // destroyed at once, and that must not release the first lock.
    EXPECT_EQ(DataDirectoryLock(data / "." / ".." / "data").state(), State::TakenByAnother);
    EXPECT_EQ(DataDirectoryLock(dir_ / "other").state(), State::Held);
    first.reset();
    EXPECT_EQ(DataDirectoryLock(data).state(), State::Held);
    EXPECT_TRUE(fs::is_empty(data));  // no lock file left behind
    EXPECT_THAT(lines_, testing::IsEmpty());
}

TEST_F(DataDirectoryLockTest, ADirectoryThatCannotBeMadeIsReportedAndNotTaken) {
    fs::create_directories(dir_);
    // A regular file as the parent makes creating the folder fail.
    std::ofstream(dir_ / "file") << "a file where the folder should be";
    DataDirectoryLock lock(dir_ / "file" / "data");
    EXPECT_EQ(lock.state(), State::Unavailable);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_THAT(lines_[0], testing::HasSubstr("cannot lock " + (dir_ / "file" / "data").string()));
}

}  // namespace
