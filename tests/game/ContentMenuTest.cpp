/*
 * Checks what the content loader makes of the daily reminder in menus.json. One test loads the
 * shipped content as it stands. The other hands broken texts to load_with_menus, which builds a
 * throwaway content directory, loads it and passes back the error, so that the test can compare
 * the file and field it names.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TestProcess.hpp"
#include "scenes/ContentLoader.hpp"

namespace velmaro {
namespace {

namespace fs = std::filesystem;

// The shipped content with menus.json replaced.
std::optional<ContentError> load_with_menus(const std::string& menus) {
    // A directory left by an earlier run under the same name is cleared first, because copy_file
    // throws when its target already exists.
    const fs::path dir = fs::temp_directory_path() / ("velmaro-menus-" + test_process::id());
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(VELMARO_CONTENT_DIR)) {
        if (entry.path().extension() == ".json")
            fs::copy_file(entry.path(), dir / entry.path().filename());
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(dir / "menus.json", std::ios::trunc) << menus;
    std::optional<ContentError> error;
    try {
        ContentLoader::load(dir);
    } catch (const ContentError& e) {
        // Copied out so that it outlives the handler. Another exception type would pass straight
        // through and fail the test.
        error = e;
    }
    fs::remove_all(dir);
    return error;
}

TEST(ContentMenus, TheShippedReminderIsADayAway) {
    const Content content = ContentLoader::load(VELMARO_CONTENT_DIR);
    EXPECT_EQ(content.reminder.hours, 24);
    EXPECT_FALSE(content.reminder.message.empty());
}

TEST(ContentMenus, ABadReminderNamesItsField) {
    struct Case {
        const char* name;
        std::string menus;
        std::string field;
    };
    // 169 hours is one more than the 7 * 24 = 168 of a week.
    const std::vector<Case> cases = {
        {"no delay", R"({"dailyReminder": {"hours": 0, "message": "Back!"}})",
         "dailyReminder.hours"},
        {"more than a week", R"({"dailyReminder": {"hours": 169, "message": "Back!"}})",
         "dailyReminder.hours"},
        {"a blank text", R"({"dailyReminder": {"hours": 24, "message": "  "}})",
         "dailyReminder.message"},
        {"a text too long",
         R"({"dailyReminder": {"hours": 24, "message": ")" + std::string(161, 'a') + R"("}})",
         "dailyReminder.message"},
        {"a misspelt key", R"({"dailyReminder": {"hours": 24, "mesage": "Back!"}})",
         "dailyReminder"},
        {"no reminder", R"({})", "dailyReminder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = load_with_menus(c.menus);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->file(), "menus.json");
        // A search pinned to position 0 asks whether the field starts with the expected text, so
        // "dailyReminder" also accepts a longer path below it.
        EXPECT_EQ(error->field().rfind(c.field, 0), 0u) << error->what();
    }
}

}  // namespace
}  // namespace velmaro
