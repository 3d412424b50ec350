/*
 * Checks two event logs: one that appends each event as a line of JSON to analytics.jsonl, and one
 * that keeps events in memory for other tests. The file tests write into temporary folders and
 * read the result back, through a JSON parser where the content matters. The fixture pins the
 * device clock, so the time in each line can be compared exactly. Other tests put a folder, a
 * plain file or a link in the way and expect log_event to throw an error that names the obstacle.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Time.hpp"
#include "platform/DeviceClock.hpp"
#include "platform/PlatformTestKit.hpp"
#include "platform/analytics/JsonLinesAnalytics.hpp"
#include "platform/analytics/RecordingAnalytics.hpp"

namespace {

using platform::JsonLinesAnalytics;
using platform::RecordingAnalytics;
using platform_test::TempDirectory;

// getline drops the newline and gives no extra entry for the one at the end, so a file of n
// finished lines yields n strings.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class JsonLinesAnalyticsTest : public ::testing::Test {
protected:
    // The clocks are static and outlive a test, so each test starts them at a known time and
    // TearDown gives the real device clock back.
    void SetUp() override {
        engine::Time::reset();
        platform::DeviceClock::start_at(*platform::DeviceClock::parse_iso("2030-01-02T03:04:05Z"));
    }
    void TearDown() override { platform::DeviceClock::use_real_time(); }

    TempDirectory dir_;
};

TEST_F(JsonLinesAnalyticsTest, WritesOneEscapedLinePerEventInEachShape) {
    // Written raw, the quote would end the JSON string and the newline would split the event over
    // two lines.
    const std::string tricky = "say \"hi\"\nnow";
    struct Case {
        std::function<void(JsonLinesAnalytics&)> send;
        std::string event;
        nlohmann::json params;
    };
    // The double braces in the params make an object with one key. The bytes C3 A9 are one UTF-8
    // letter and must come back unchanged.
    const std::vector<Case> cases = {
        {[&](auto& a) { a.log_event(tricky); }, tricky, nlohmann::json::object()},
        {[](auto& a) { a.log_event("item_updrade", "back\\slash", "tab\there \xC3\xA9"); },
         "item_updrade",
         {{"back\\slash", "tab\there \xC3\xA9"}}},
        {[](auto& a) { a.log_event("spend_virtual_currency", "coins", -250); },
         "spend_virtual_currency",
         {{"coins", -250}}},
    };
    // The folder "nested" does not exist yet, so the log has to create it.
    JsonLinesAnalytics analytics(dir_.path() / "nested");
    for (const auto& c : cases) c.send(analytics);

    std::string text = platform_test::read_file(dir_.path() / "nested" / "analytics.jsonl");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    auto lines = lines_of(text);
    ASSERT_EQ(lines.size(), cases.size()) << text;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        auto parsed = nlohmann::json::parse(lines[i]);
        // Exactly event, params and time; a further key would fail here.
        EXPECT_EQ(parsed.size(), 3u);
        EXPECT_EQ(parsed.at("event"), cases[i].event);
        EXPECT_EQ(parsed.at("params"), cases[i].params);
        EXPECT_EQ(parsed.at("time"), "2030-01-02T03:04:05.000Z");
    }
    EXPECT_NE(lines[0].find(R"("event":"say \"hi\"\nnow")"), std::string::npos);
}

TEST_F(JsonLinesAnalyticsTest, AppendsToWhatEarlierRunsWrote) {
    // Each temporary log is gone at the end of its statement, so the second one finds an existing
    // file, as a new run of the game would.
    JsonLinesAnalytics(dir_.path()).log_event("first");
    JsonLinesAnalytics(dir_.path()).log_event("second");
    auto lines = lines_of(platform_test::read_file(dir_ / "analytics.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0]).at("event"), "first");
    EXPECT_EQ(nlohmann::json::parse(lines[1]).at("event"), "second");
}

TEST_F(JsonLinesAnalyticsTest, ThrowsNamingTheFileWhenItCannotBeWritten) {
    // Both hold as root too, unlike a read-only folder.
    const std::filesystem::path file_in_the_way = dir_ / "a-file";
    platform_test::write_file(file_in_the_way, "x");
    // A folder with the log's own name cannot be opened for writing. In the second case the parent
    // is a plain file, so the error must name "a-file" instead.
    std::filesystem::create_directory(dir_ / "analytics.jsonl");
    struct Case {
        std::filesystem::path directory;
        std::string named;
    };
    for (const Case& c : {Case{dir_.path(), "analytics.jsonl"}, Case{file_in_the_way, "a-file"}}) {
        SCOPED_TRACE(c.directory);
        // Outside the try: construction has to succeed, and the error belongs to the event.
        JsonLinesAnalytics analytics(c.directory);
        try {
            analytics.log_event("lost", "n", 1);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

// A link planted where the log goes would have the game append to, or create, a file of
// someone else's choosing: the event fails instead, naming the log.
TEST_F(JsonLinesAnalyticsTest, NeverWritesThroughALinkPlantedAtTheLog) {
    TempDirectory elsewhere;
    const std::filesystem::path victim = elsewhere / "victim";
    platform_test::write_file(victim, "not the game's\n");
    const std::filesystem::path nowhere = elsewhere / "created-through-the-link";
    // One target exists and could be appended to; the other does not and could be created.
    for (const std::filesystem::path& target : {victim, nowhere}) {
        SCOPED_TRACE(target);
        // A new folder for each target, since create_symlink fails where a link already stands.
        TempDirectory dir;
        std::filesystem::create_symlink(target, dir / "analytics.jsonl");
        JsonLinesAnalytics analytics(dir.path());
        try {
            analytics.log_event("planted", "n", 1);
            ADD_FAILURE() << "written through the link";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find((dir / "analytics.jsonl").string()),
                      std::string::npos)
                << e.what();
        }
        // The link is neither followed nor replaced by a real log.
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "analytics.jsonl"));
    }
    EXPECT_EQ(platform_test::read_file(victim), "not the game's\n");
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST(RecordingAnalyticsTest, RecordsEachShapeAndFailsOnlyTheNextCallWhenAsked) {
    RecordingAnalytics analytics;
    analytics.log_event("plain");
    analytics.fail_next("not ready");
    // The inner catch checks the message and throws again, so that EXPECT_THROW can still check
    // the type.
    EXPECT_THROW(
        {
            try {
                analytics.log_event("lost", "p", "v");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "not ready");
                throw;
            }
        },
        std::runtime_error);
    analytics.log_event("text", "p", "v");
    analytics.log_event("number", "n", 7);

    using Entry = RecordingAnalytics::Entry;
    // "lost" is absent: a call that fails records nothing, and the calls after it work again. An
    // event without a parameter has an empty name and a default value.
    const std::vector<Entry> expected = {
        {"plain", "", {}}, {"text", "p", std::string("v")}, {"number", "n", 7}};
    EXPECT_EQ(analytics.events(), expected);
    EXPECT_EQ(analytics.names(), (std::vector<std::string>{"plain", "text", "number"}));
}

}  // namespace
