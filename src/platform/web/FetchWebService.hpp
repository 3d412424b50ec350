#pragma once
// The network in the browser: GETs through the browser's fetch (emscripten_fetch, the body
// loaded to memory), asynchronous, their results delivered from poll() on the main thread
// only, as on the desktop. Offline-safe: a page that is offline fails at once, and every
// request fails after its timeout at the latest, even when the browser never answers.
// Accepts text only and HTTP status below 400, like CurlWebService; the browser itself
// follows redirects.
//
// reachable() is the browser's navigator.onLine; open_address opens the address in a new
// tab (window.open) after the same address check as everywhere.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/WebService.hpp"

namespace platform {

class FetchWebService final : public WebService {
public:
    struct Options {
        std::chrono::milliseconds timeout{20000};
        std::size_t max_bytes = 1024 * 1024;
    };

    FetchWebService();
    explicit FetchWebService(Options options);
    // Requests still running are answered with a failure.
    ~FetchWebService() override;
    FetchWebService(const FetchWebService&) = delete;
    FetchWebService& operator=(const FetchWebService&) = delete;

    bool reachable() override;
    engine::Async<WebResponse> get_text(const std::string& url) override;
    bool open_address(const std::string& address) override;
    void poll() override;

    std::size_t requests_in_flight() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
