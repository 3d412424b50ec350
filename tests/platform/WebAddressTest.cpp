#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.hpp"
#include "platform/PlatformTestKit.hpp"
#include "platform/WebService.hpp"
#include "platform/web/HeadlessWebService.hpp"

namespace {

using platform::HeadlessWebService;
using platform::WebResponse;
using platform::WebService;

TEST(WebAddressTest, OpensOnlyAbsoluteHttpHttpsAndMailtoAddresses) {
    struct Case {
        std::string address;
        bool accepted;
    };
    // The scheme is matched without regard to case, and something must follow it: a host, or a
    // recipient for mailto. Spaces, control characters, non-ASCII bytes and a 9020-character
    // address are refused. The entry with a NUL passes its length, 21, because a plain literal
    // would end at the NUL; the count takes in the 20 characters before it and the NUL itself.
    const std::vector<Case> cases = {
        {"https://play.google.com/store/apps/details?id=com.brindlewick.velmaro", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a#b", true},
        {"mailto:support@example.com?subject=Issues%20With&body=Please", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"data:text/html,hi", false},
        {"ftp://example.com/x", false},
        {"/relative/path", false},
        {"relative/page.html", false},
        {"example.com", false},
        {"--help", false},
        {"", false},
        {"https://", false},
        {"https:/example.com", false},
        {"https:///etc/passwd", false},
        {"mailto:", false},
        {"mailto:?subject=x", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nrm -rf", false},
        {"https://example.com/\r", false},
        {"https://example.com/\t", false},
        {std::string("https://example.com/\0x", 21), false},
        {"https://example.com/\x7f", false},
        {"https://ex\xC3\xA4mple.com", false},
        {"https://example.com/" + std::string(9000, 'a'), false},
    };
    for (const auto& c : cases) {
        auto problem = WebService::address_problem(c.address);
        // No problem means accepted; on a mismatch the message prints the reason given.
        EXPECT_EQ(!problem.has_value(), c.accepted)
            << "address \"" << c.address << "\": " << problem.value_or("accepted");
    }
}

TEST(HeadlessWebServiceTest, RecordsOpenedAddressesAndLogsOneLinePerRefusal) {
    // Created before the service so that it is in place when the refusals are logged.
    platform_test::LogCapture log;
    HeadlessWebService web;
    EXPECT_TRUE(web.open_address("https://example.com/privacy"));
    EXPECT_FALSE(web.open_address("file:///etc/passwd"));
    EXPECT_FALSE(web.open_address("https://example.com/\nnext"));
    EXPECT_TRUE(web.open_address("mailto:a@example.com"));
    EXPECT_EQ(web.opened(),
              (std::vector<std::string>{"https://example.com/privacy", "mailto:a@example.com"}));
    ASSERT_EQ(log.count_containing("Web: refused to open"), 2u);
    // The refused control character is shown, not written raw into the log.
    EXPECT_EQ(log.count_containing("https://example.com/\\x0Anext"), 1u);
}

TEST(HeadlessWebServiceTest, AnswersFromItsTableOnlyWhenPolledAndReachable) {
    HeadlessWebService web;
    web.set_text("https://example.com/policy.txt", "Plain policy");
    WebResponse not_found;
    not_found.status = 404;
    not_found.error = "the server answered HTTP 404";
    web.set_response("https://example.com/gone", not_found);

    EXPECT_FALSE(web.reachable());
    // This address has a text set, so the failure below comes from being unreachable, not from a
    // missing entry.
    auto offline = web.get_text("https://example.com/policy.txt");
    web.poll();
    ASSERT_TRUE(offline.ready());
    EXPECT_FALSE(offline.value().ok);

    web.set_reachable(true);
    auto policy = web.get_text("https://example.com/policy.txt");
    auto gone = web.get_text("https://example.com/gone");
    auto unknown = web.get_text("https://example.com/other");
    auto local = web.get_text("file:///etc/passwd");
    EXPECT_FALSE(policy.ready());
    web.poll();
    // One poll completes all four, the unknown and refused addresses included: they fail as
    // results and are not left pending. Readiness is asserted before any value is read.
    ASSERT_TRUE(policy.ready() && gone.ready() && unknown.ready() && local.ready());
    EXPECT_TRUE(policy.value().ok);
    EXPECT_EQ(policy.value().text, "Plain policy");
    EXPECT_FALSE(gone.value().ok);
    EXPECT_EQ(gone.value().status, 404);
    EXPECT_FALSE(unknown.value().ok);
    EXPECT_FALSE(local.value().ok);
    // The offline request and the four later ones all count, even the refused file address.
    EXPECT_EQ(web.requested().size(), 5u);
}

}  // namespace
