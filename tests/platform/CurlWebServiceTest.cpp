/*
 * Exercises the curl-based web service against a small HTTP server on this machine and against
 * ports that refuse or never answer. A request returns a pending result at once, and the tests
 * then call poll() until it is ready, much as a game loop would. They cover which answers count as
 * text, the size limit, redirects, timeouts and the destruction of a service with work
 * outstanding. The last test starts an external opener program and checks exactly what it
 * receives.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/LocalHttpServer.hpp"
#include "platform/PlatformTestKit.hpp"
#include "platform/web/CurlWebService.hpp"

namespace {

using platform::CurlWebService;
using platform::WebResponse;

// Builds a whole raw HTTP answer. Without the length header the client learns the size only by
// reading until the connection closes, so the size limit has to work on the bytes received.
std::string response(const std::string& status, const std::string& headers, const std::string& body,
                     bool with_length = true) {
    std::string out = "HTTP/1.1 " + status + "\r\n" + headers;
    if (with_length) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return out + "Connection: close\r\n\r\n" + body;
}

// Polls as a frame loop would. The bound only keeps a broken build from hanging the run.
WebResponse await(CurlWebService& web, engine::Async<WebResponse> pending) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!pending.ready() && std::chrono::steady_clock::now() < give_up) {
        web.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop ends on an answer or on the time limit, so readiness is asked again before value()
    // is touched.
    if (!pending.ready()) {
        ADD_FAILURE() << "no answer";
        return {};
    }
    return pending.value();
}

// A port with a listener that never accepts: the connection opens, no answer ever comes.
struct SilentListener {
    SilentListener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zeroed, so the port is 0 and the system picks a free one. getsockname then reads back
        // which it was.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), size);
        ::listen(fd, 4);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
        port = ntohs(a.sin_port);
    }
    ~SilentListener() { ::close(fd); }
    int fd = -1;
    int port = 0;
};

// Borrows a port from the system and lets it go, which yields a valid number with no listener of
// ours behind it.
int closed_port() {
    SilentListener gone;
    return gone.port;  // closed again when `gone` goes
}

class CurlWebServiceTest : public ::testing::Test {
protected:
    static constexpr std::size_t kCap = 1000;
    static CurlWebService::Options options() {
        CurlWebService::Options o;
        o.max_bytes = kCap;
        o.connect_timeout = std::chrono::milliseconds(2000);
        // Well under the 30 s that await() allows, so a stuck request ends with the service's own
        // error and not with the test giving up.
        o.timeout = std::chrono::milliseconds(2000);
        return o;
    }

    // Must stand before server_: members are initialised in order of declaration, and the server's
    // table reads this text.
    const std::string big_ = std::string(5 * kCap, 'a');
    // The image and the untyped body are built with explicit lengths, 6 and 7, because they
    // contain zero bytes at which a plain literal would be cut off.
    platform_test::LocalHttpServer server_{{
        {"/hello.txt", response("200 OK", "Content-Type: text/plain; charset=utf-8\r\n", "Hello")},
        {"/data.json", response("200 OK", "Content-Type: application/json\r\n", "{\"a\":1}")},
        {"/at-cap.txt", response("200 OK", "Content-Type: text/plain\r\n", std::string(kCap, 'c'))},
        {"/missing", response("404 Not Found", "Content-Type: text/html\r\n", "<html>gone</html>")},
        {"/broken", response("500 Internal Server Error", "Content-Type: text/plain\r\n", "oops")},
        {"/image.png",
         response("200 OK", "Content-Type: image/png\r\n", std::string("\x89PNG\0\0", 6))},
        {"/big.txt", response("200 OK", "Content-Type: text/plain\r\n", big_)},
        {"/big-unsized.txt", response("200 OK", "Content-Type: text/plain\r\n", big_, false)},
        {"/untyped", response("200 OK", "", std::string("bin\0ary", 7))},
        {"/redirect", response("302 Found", "Location: /hello.txt\r\n", "")},
        {"/to-file", response("302 Found", "Location: file:///etc/passwd\r\n", "")},
    }};
    CurlWebService web_{options()};
};

TEST_F(CurlWebServiceTest, DeliversTextOnlyFromPollAndRefusesWhatIsNotText) {
    struct Case {
        std::string path;
        bool ok;
        std::string text_or_error;  // the body when ok, a part of the error otherwise
        long status;
    };
    // A body of exactly 1000 bytes passes, so the limit is inclusive. The two big bodies fail
    // alike, whether or not the server announces their size.
    const std::vector<Case> cases = {
        {"/hello.txt", true, "Hello", 200},
        {"/data.json", true, "{\"a\":1}", 200},
        {"/at-cap.txt", true, std::string(kCap, 'c'), 200},
        {"/redirect", true, "Hello", 200},
        {"/missing", false, "HTTP 404", 404},
        {"/broken", false, "HTTP 500", 500},
        {"/image.png", false, "image/png is not text", 200},
        {"/big.txt", false, "larger than 1000 bytes", 200},
        {"/big-unsized.txt", false, "larger than 1000 bytes", 200},
        {"/untyped", false, "not text", 200},
        {"/to-file", false, "protocol", 302},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto pending = web_.get_text(server_.url(c.path));
        // Even a fast local answer may arrive only through poll(), so callers never see a result
        // inside their own call.
        EXPECT_FALSE(pending.ready()) << "answered inside get_text";
        WebResponse r = await(web_, pending);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        // The status survives a refusal: an image still reports 200, and the redirect to a file
        // address reports the 302 that led there.
        EXPECT_EQ(r.status, c.status);
        if (c.ok) {
            EXPECT_EQ(r.text, c.text_or_error);
            EXPECT_TRUE(r.error.empty());
        } else {
            // A failed request hands over no body, not even the page sent along with the 404.
            EXPECT_TRUE(r.text.empty());
            EXPECT_NE(r.error.find(c.text_or_error), std::string::npos) << r.error;
        }
    }
    EXPECT_EQ(web_.requests_in_flight(), 0u);
}

TEST_F(CurlWebServiceTest, FailsOnAClosedPortATimeoutAndAnAddressThatIsNotWeb) {
    SilentListener silent;
    CurlWebService::Options quick = options();
    // The system completes the connection to the silent listener by itself, so it is the overall
    // timeout that ends this request. 200 ms keeps the wait short.
    quick.timeout = std::chrono::milliseconds(200);
    CurlWebService impatient(quick);
    struct Case {
        CurlWebService* web;
        std::string url;
        std::string error_part;
    };
    const std::vector<Case> cases = {
        {&web_, "http://127.0.0.1:" + std::to_string(closed_port()) + "/", "connect"},
        {&impatient, "http://127.0.0.1:" + std::to_string(silent.port) + "/slow", "Timeout"},
        {&web_, "file:///etc/passwd", "only http and https"},
        {&web_, "gopher://127.0.0.1/", "only http and https"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto pending = c.web->get_text(c.url);
        // Addresses refused for their scheme also report through poll(), just like network
        // failures.
        EXPECT_FALSE(pending.ready());
        WebResponse r = await(*c.web, pending);
        EXPECT_FALSE(r.ok);
        // Zero means that no HTTP answer was received.
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.error.find(c.error_part), std::string::npos) << r.error;
    }
}

TEST_F(CurlWebServiceTest, RequestsStillRunningAreAnsweredWhenTheServiceGoes) {
    SilentListener silent;
    // Declared outside the inner block so that it outlives the service.
    engine::Async<WebResponse> pending;
    {
        CurlWebService web(options());
        pending = web.get_text("http://127.0.0.1:" + std::to_string(silent.port) + "/");
        web.poll();
        EXPECT_EQ(web.requests_in_flight(), 1u);
    }
    // Nothing polls after the block ends, so the answer must have been given while the service was
    // being destroyed.
    ASSERT_TRUE(pending.ready());
    EXPECT_FALSE(pending.value().ok);
}

// The opener gets the address as its one argument, byte for byte: no shell reads it.
TEST_F(CurlWebServiceTest, StartsTheOpenerWithoutAShellAndNeverWithARefusedAddress) {
    platform_test::TempDirectory dir;
    const auto opener = dir / "opener.sh";
    // The script writes its argument count and its first argument to a file named after itself
    // with ".out" added.
    platform_test::write_file(opener, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.out\"\n");
    ::chmod(opener.c_str(), 0755);
    CurlWebService::Options o = options();
    o.opener = opener.string();
    CurlWebService web(o);
    platform_test::LogCapture log;

    // Full of characters a shell would act on: substitutions, separators, a pipe and quotes. Split
    // or expanded anywhere, it would no longer match the expected "1|" plus the address.
    const std::string address = "https://example.com/?q=$(touch${IFS}pwned)&b=`id`;x|y'\"";
    ASSERT_TRUE(web.open_address(address));
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polling is what lets the service notice that the opener has ended. The output is read only
    // after that, when the script has finished writing.
    while (web.openers_running() > 0 && std::chrono::steady_clock::now() < give_up) {
        web.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(web.openers_running(), 0u);
    EXPECT_EQ(platform_test::read_file(dir / "opener.sh.out"), "1|" + address);
    EXPECT_TRUE(log.lines().empty());

    EXPECT_FALSE(web.open_address("file:///etc/passwd"));
    // The refusal comes before any process is started and leaves one log line.
    EXPECT_EQ(web.openers_running(), 0u);
    EXPECT_EQ(log.count_containing("Web: refused to open"), 1u);

    CurlWebService::Options missing = options();
    missing.opener = (dir / "no-such-opener").string();
    CurlWebService without(missing);
    // An opener that cannot be started is reported by the return value at once, without a poll.
    EXPECT_FALSE(without.open_address("https://example.com"));
    EXPECT_EQ(log.count_containing("Web: cannot start"), 1u);
}

}  // namespace
