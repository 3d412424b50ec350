/*
 * Answers text GETs through emscripten_fetch and opens addresses in browser tabs. Impl::start
 * hands the browser a raw pointer to a Transfer; on_success or on_error later fills its response
 * and sets done, and deliver_finished(), called from poll(), closes the fetch and delivers. The
 * done flag settles who answers: once the event, the deadline or the destructor has set it, later
 * events are ignored. Requests that never start get their failure through PendingAnswers instead.
 */
#include "platform/web/FetchWebService.hpp"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "platform/web/PendingAnswers.hpp"

// clang-format off
// Unknown (no navigator, as under node) counts as online: the fetch itself then says.
EM_JS(int, velmaro_browser_online, (), {
    return (typeof navigator === 'undefined' || navigator.onLine !== false) ? 1 : 0;
});

// A new tab that cannot reach back into the game's page. 0 when the browser blocked it.
EM_JS(int, velmaro_open_tab, (const char* address), {
    if (typeof window === 'undefined' || !window.open) return 0;
    var tab = window.open(UTF8ToString(address), '_blank');
    if (!tab) return 0;
    try { tab.opener = null; } catch (e) {}
    return 1;
});
// clang-format on

namespace platform {

namespace {

// Beyond the browser's own timeout: for a request whose answer never comes at all.
constexpr double kGraceMs = 2000.0;

// The fetch holds this object's address in userData, so it stays on the heap and must live until
// emscripten_fetch_close has returned. deadline_ms is on the emscripten_get_now clock.
struct Transfer {
    emscripten_fetch_t* fetch = nullptr;
    engine::Async<WebResponse> result;
    std::size_t max_bytes = 0;
    double deadline_ms = 0.0;
    bool done = false;
    WebResponse response;
};

// Finds one response header whatever its case and returns its value trimmed, or empty if absent.
// Only the received name is lowered, so wanted must be in lower case: a received "Content-Type"
// matches "content-type", but no header would match a wanted "Content-Type".
std::string header_value(emscripten_fetch_t* fetch, std::string_view wanted) {
    std::string raw(emscripten_fetch_get_response_headers_length(fetch) + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, raw.data(), raw.size());
    char** headers = emscripten_fetch_unpack_response_headers(raw.c_str());
    std::string value;
    for (char** h = headers; h != nullptr && h[0] != nullptr && h[1] != nullptr; h += 2) {
        std::string_view name = h[0];
        // The sizes are compared first because std::equal reads as many characters of wanted as
        // name has.
        const bool same = name.size() == wanted.size() &&
                          std::equal(name.begin(), name.end(), wanted.begin(), [](char a, char b) {
                              return std::tolower(static_cast<unsigned char>(a)) == b;
                          });
        if (same) {
            value = h[1];
            break;
        }
    }
    if (headers != nullptr) emscripten_fetch_free_unpacked_response_headers(headers);
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    value.erase(value.begin(), std::find_if_not(value.begin(), value.end(), space));
    // base() turns the reverse iterator into the position just after the last character that is
    // not a space: for "text/html" followed by two spaces that is index 9, and the two spaces go.
    value.erase(std::find_if_not(value.rbegin(), value.rend(), space).base(), value.end());
    return value;
}

std::string too_large(std::size_t max_bytes) {
    return "the response is larger than " + std::to_string(max_bytes) + " bytes";
}

// Works on a finished fetch whose body is already in memory: max_bytes limits what is passed on,
// and a body of exactly max_bytes is accepted. The status comes first, so a large error page is
// reported by its HTTP status, not its size.
WebResponse answer_of(emscripten_fetch_t* fetch, std::size_t max_bytes) {
    const long status = fetch->status;
    if (status >= 400) {
        return WebService::failure("the server answered HTTP " + std::to_string(status), status);
    }
    if (fetch->numBytes > max_bytes) return WebService::failure(too_large(max_bytes), status);
    // data may be null when there is no body, and a std::string cannot be built from a null
    // pointer.
    std::string body(fetch->data != nullptr ? fetch->data : "",
                     fetch->data != nullptr ? static_cast<std::size_t>(fetch->numBytes) : 0);
    std::string type = header_value(fetch, "content-type");
    if (!type.empty() && !WebService::textual(type)) {
        return WebService::failure("the content type " + type + " is not text", status);
    }
    if (type.empty() && body.find('\0') != std::string::npos) {
        return WebService::failure("the response declares no type and is not text", status);
    }
    WebResponse r;
    r.ok = true;
    r.status = status;
    r.text = std::move(body);
    r.content_type = std::move(type);
    return r;
}

// The browser says little of why: no status means no answer came at all.
WebResponse error_of(emscripten_fetch_t* fetch) {
    // A 404 gives its HTTP message, 0 the no-answer text, and any other status, such as 304, the
    // general failure.
    const long status = fetch->status;
    if (status >= 400) {
        return WebService::failure("the server answered HTTP " + std::to_string(status), status);
    }
    if (status == 0) {
        return WebService::failure(
            "no answer from the server (offline, timed out, or refused by the browser)");
    }
    return WebService::failure("the request failed (HTTP " + std::to_string(status) + ")", status);
}

}  // namespace

struct FetchWebService::Impl {
    Options options;
    std::vector<std::unique_ptr<Transfer>> transfers;
    PendingAnswers refused;

    static Transfer& transfer_of(emscripten_fetch_t* fetch) {
        return *static_cast<Transfer*>(fetch->userData);
    }
    // The answer is kept for poll(): nothing is delivered from inside the browser's events.
    static void on_success(emscripten_fetch_t* fetch) {
        Transfer& t = transfer_of(fetch);
        if (t.done) return;
        t.response = answer_of(fetch, t.max_bytes);
        t.done = true;
    }
    static void on_error(emscripten_fetch_t* fetch) {
        Transfer& t = transfer_of(fetch);
        if (t.done) return;
        t.response = error_of(fetch);
        t.done = true;
    }

    void start(const std::string& url, engine::Async<WebResponse> result) {
        auto t = std::make_unique<Transfer>();
        t->result = result;
        t->max_bytes = options.max_bytes;
        // With the default timeout of 20000 ms the browser is told to give up after 20 s, and
        // poll() steps in from 22 s if no event came.
        t->deadline_ms =
            emscripten_get_now() + static_cast<double>(options.timeout.count()) + kGraceMs;
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(options.timeout.count());
        attr.userData = t.get();
        attr.onsuccess = &Impl::on_success;
        attr.onerror = &Impl::on_error;
        t->fetch = emscripten_fetch(&attr, url.c_str());
        if (t->fetch == nullptr) {
            refused.add(result, WebService::failure("cannot start a web request"));
            return;
        }
        transfers.push_back(std::move(t));
    }


    // Finished transfers are answered; one past its deadline is closed and fails.
    void deliver_finished() {
        const double now = emscripten_get_now();
        // Everything due leaves transfers before the first delivery, so a get_text made in
        // response can add to the vector without upsetting the loop. due also keeps each Transfer
        // alive while its fetch is closed.
        std::vector<std::unique_ptr<Transfer>> due;
        std::erase_if(transfers, [&](std::unique_ptr<Transfer>& t) {
            if (!t->done && now < t->deadline_ms) return false;
            due.push_back(std::move(t));
            return true;
        });
        for (auto& t : due) {
            if (!t->done) {
                t->done = true;  // its close below must not answer for it
                t->response = WebService::failure("the request timed out after " +
                                                  std::to_string(options.timeout.count()) + " ms");
            }
            // The response holds its own copy of the body, so closing may free the fetch's data.
            emscripten_fetch_close(t->fetch);
            t->result.deliver(std::move(t->response));
        }
    }
};

FetchWebService::FetchWebService() : FetchWebService(Options{}) {}

FetchWebService::FetchWebService(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
}

FetchWebService::~FetchWebService() {
    for (auto& t : impl_->transfers) {
        // Closing an unfinished fetch can call on_error; with done set it returns at once, so the
        // cancellation below is the one answer.
        t->done = true;
        emscripten_fetch_close(t->fetch);
        t->result.deliver(failure("the request was cancelled"));
    }
    impl_->refused.deliver();
}

bool FetchWebService::reachable() { return velmaro_browser_online() != 0; }

engine::Async<WebResponse> FetchWebService::get_text(const std::string& url) {
    engine::Async<WebResponse> result;
    if (!fetchable(url)) {
        impl_->refused.add(result,
                                    failure("only http and https addresses can be fetched"));
    } else if (!reachable()) {
        impl_->refused.add(result, failure("the browser is offline"));
    } else {
        impl_->start(url, result);
    }
    return result;
}

bool FetchWebService::open_address(const std::string& address) {
    if (!admit_address(address)) return false;
    // A browser may block window.open outside a click or key press, which gives 0 here.
    if (velmaro_open_tab(address.c_str()) == 0) {
        engine::Log::write("Web: the browser did not open a new tab for an address");
        return false;
    }
    return true;
}

void FetchWebService::poll() {
    impl_->refused.deliver();
    impl_->deliver_finished();
}

// A finished transfer still counts until poll() takes it up.
std::size_t FetchWebService::requests_in_flight() const { return impl_->transfers.size(); }

}  // namespace platform
