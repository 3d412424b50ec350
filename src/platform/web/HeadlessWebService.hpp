#pragma once
// The network of a headless run or a test: unreachable unless told otherwise, GETs
// answered from a table, and opened addresses recorded instead of handed to a browser.
// Answers arrive from poll(), as real ones would, never inside get_text.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/WebService.hpp"
#include "platform/web/PendingAnswers.hpp"

namespace platform {

class HeadlessWebService final : public WebService {
public:
    bool reachable() override { return reachable_; }
    engine::Async<WebResponse> get_text(const std::string& url) override;
    // Refuses what the desktop would refuse, and records the rest.
    bool open_address(const std::string& address) override;
    void poll() override;

    void set_reachable(bool reachable) { reachable_ = reachable; }
    // The answer to every later GET of exactly `url` while reachable.
    void set_response(const std::string& url, WebResponse response);
    // A 200 text/plain answer.
    void set_text(const std::string& url, std::string text);

    const std::vector<std::string>& opened() const { return opened_; }
    const std::vector<std::string>& requested() const { return requested_; }

private:
    bool reachable_ = false;
    std::map<std::string, WebResponse> table_;
    PendingAnswers answers_;
    std::vector<std::string> opened_;
    std::vector<std::string> requested_;
};

}  // namespace platform
