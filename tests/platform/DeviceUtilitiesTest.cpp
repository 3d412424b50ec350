#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.hpp"
#include "platform/PlatformTestKit.hpp"
#include "platform/device/LocalDeviceUtilities.hpp"

namespace {

using platform::LocalDeviceUtilities;

class LocalDeviceUtilitiesTest : public ::testing::Test {
protected:
    // Expiry is an absolute engine time, so the clock must start from zero for each test.
    void SetUp() override { engine::Time::reset(); }
};

TEST_F(LocalDeviceUtilitiesTest, AToastShowsForItsTimeAndANewOneReplacesIt) {
    LocalDeviceUtilities device;
    EXPECT_FALSE(device.current_toast());
    device.showToast("No Video is Availble, Please Try Later.");
    engine::Time::advance(1.5f);
    ASSERT_TRUE(device.current_toast());
    EXPECT_EQ(device.current_toast()->text, "No Video is Availble, Please Try Later.");
    device.showToast("second");
    // At 3.0 s in all, the first toast would have run out; the second still shows because its time
    // began at 1.5 s.
    engine::Time::advance(1.5f);
    ASSERT_TRUE(device.current_toast());
    EXPECT_EQ(device.current_toast()->text, "second");
    EXPECT_DOUBLE_EQ(device.current_toast()->expires_at, 1.5 + LocalDeviceUtilities::kToastSeconds);
    // Two seconds after the second toast appeared, its time is up.
    engine::Time::advance(0.5f);
    EXPECT_FALSE(device.current_toast());
}

TEST_F(LocalDeviceUtilitiesTest, ExitDialogYesQuitsAndNoOnlyCloses) {
    struct Case {
        bool yes;
        int quits;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.yes ? "yes" : "no");
        LocalDeviceUtilities device;
        int quits = 0;
        device.set_quit_handler([&] { ++quits; });
        device.showExitDialog();
        EXPECT_TRUE(device.exit_dialog_open());
        c.yes ? device.exit_dialog_yes() : device.exit_dialog_no();
        EXPECT_FALSE(device.exit_dialog_open());
        EXPECT_EQ(quits, c.quits);
        // An answer with no dialog open does nothing.
        device.exit_dialog_yes();
        // The dialog closed with the first answer, so a second yes leaves the count at 1 and does
        // not quit again.
        EXPECT_EQ(quits, c.quits);
    }
}

TEST_F(LocalDeviceUtilitiesTest, AnnouncingWritesOneLinePerToastAndDialog) {
    struct Case {
        bool announce;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {true, {"Toast: hello", "Exit dialog: open", "Exit dialog: no"}},
        {false, {}},
    };
    for (const auto& c : cases) {
        // Made before the device and anew for each case, so it catches all of that case's lines
        // and none of the last one's.
        platform_test::LogCapture log;
        LocalDeviceUtilities device(c.announce);
        device.showToast("hello");
        device.showExitDialog();
        device.exit_dialog_no();
        // Compares the whole list, so the order counts and a single line with announcing off would
        // fail.
        EXPECT_EQ(log.lines(), c.lines);
    }
}

}  // namespace
