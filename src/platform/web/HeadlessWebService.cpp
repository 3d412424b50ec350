/*
 * Plays the web service without a network: get_text picks its answer at once, first by the address
 * check, then by reachable_, then from table_, and parks it in answers_ until poll() delivers it.
 */
#include "platform/web/HeadlessWebService.hpp"

namespace platform {

engine::Async<WebResponse> HeadlessWebService::get_text(const std::string& url) {
    // Recorded before the checks, so requested() also lists addresses that were refused.
    requested_.push_back(url);
    WebResponse answer;
    if (!fetchable(url)) {
        answer = failure("only http and https addresses can be fetched");
    } else if (!reachable_) {
        answer = failure("the network is unreachable");
    } else if (auto it = table_.find(url); it != table_.end()) {
        // A copy, so the same entry answers later GETs too.
        answer = it->second;
    } else {
        answer = failure("could not resolve the host (no answer is set for this address)");
    }
    engine::Async<WebResponse> result;
    answers_.add(result, std::move(answer));
    return result;
}

bool HeadlessWebService::open_address(const std::string& address) {
    if (!admit_address(address)) return false;
    opened_.push_back(address);
    return true;
}

void HeadlessWebService::poll() { answers_.deliver(); }

void HeadlessWebService::set_response(const std::string& url, WebResponse response) {
    table_[url] = std::move(response);
}

void HeadlessWebService::set_text(const std::string& url, std::string text) {
    WebResponse r;
    r.ok = true;
    r.status = 200;
    r.content_type = "text/plain";
    r.text = std::move(text);
    set_response(url, std::move(r));
}

}  // namespace platform
