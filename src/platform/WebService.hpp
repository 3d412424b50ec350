#pragma once
// The network as the game sees it: reachability, a plain-text GET whose result arrives
// later on the main thread, and handing an address to the desktop's (or phone's) opener.
//
//     platform::WebResponse r = co_await platform::Services::web().get_text(url);
//     if (r.ok) use(r.text);
//
// Results are never delivered inside get_text: they arrive from poll(), which the
// application calls once a frame (platform::Services::poll()).

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Sequence.hpp"

namespace platform {

struct WebResponse {
    bool ok = false;
    long status = 0;           // HTTP status; 0 when no response came
    std::string text;          // the body, only when ok
    std::string content_type;  // as the server sent it, "" when absent
    std::string error;         // why it failed, only when !ok
};

class WebService {
public:
    virtual ~WebService() = default;

    // Whether the device has any network connection; says nothing of a given server.
    virtual bool reachable() = 0;
    // http and https only; any other address fails.
    virtual engine::Async<WebResponse> get_text(const std::string& url) = 0;
    // Starts the system's handler for an http, https or mailto address without waiting
    // for it. Returns false (after one log line) when the address is refused or the
    // handler cannot be started.
    virtual bool open_address(const std::string& address) = 0;
    // Delivers finished requests; called once a frame on the main thread.
    virtual void poll() {}

    // Why `address` may not be opened, or nullopt when it may: it must be an absolute
    // http, https or mailto address of printable ASCII without spaces.
    static std::optional<std::string> address_problem(std::string_view address);
    // For the services: a failed response (why, and the HTTP status when one came), and
    // whether a Content-Type ("text/html; charset=utf-8") names text: text/*, JSON, XML ...
    static WebResponse failure(std::string why, long status = 0);
    static bool textual(std::string_view content_type);

protected:
    // address_problem, with the one log line on refusal.
    static bool admit_address(std::string_view address);
    // Whether get_text may fetch it: an http or https address.
    static bool fetchable(std::string_view url);
};

}  // namespace platform
