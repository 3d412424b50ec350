#pragma once
// The network on the desktop. GETs run through one libcurl multi handle that poll()
// drives once a frame on the main thread: no worker thread, no locks, and results are
// delivered from poll() only. Each transfer has a connect and a total timeout and a size
// cap, follows at most a few redirects between http and https only, and accepts text
// only (a declared non-text type, or an undeclared body with NUL bytes, is refused).
// HTTP status 400 and above is a failure.
//
// open_address starts xdg-open with the address as its one argument (posix_spawnp, no
// shell), never waits for it, and reaps it from a later poll().

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/WebService.hpp"

namespace platform {

class CurlWebService final : public WebService {
public:
    struct Options {
        std::chrono::milliseconds connect_timeout{10000};
        std::chrono::milliseconds timeout{20000};
        std::size_t max_bytes = 1024 * 1024;
        std::string opener = "xdg-open";
    };

    CurlWebService();
    explicit CurlWebService(Options options);
    // Requests still running are answered with a failure.
    ~CurlWebService() override;
    CurlWebService(const CurlWebService&) = delete;
    CurlWebService& operator=(const CurlWebService&) = delete;

    // Any interface other than loopback that is up and has an address.
    bool reachable() override;
    engine::Async<WebResponse> get_text(const std::string& url) override;
    bool open_address(const std::string& address) override;
    void poll() override;

    std::size_t requests_in_flight() const;
    // Openers started and not yet reaped by poll().
    std::size_t openers_running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
