/*
 * Judges which addresses may be opened or fetched, and shapes the failed responses that go with a
 * refusal. address_problem tests length, characters and scheme in turn, then what that scheme
 * needs; admit_address turns its verdict into a yes or a logged no. Fetching is judged apart, by
 * prefix alone, and textual classifies a body from its Content-Type. Nothing here keeps state
 * between calls.
 */
#include "platform/WebService.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <utility>

#include "engine/core/Log.hpp"

namespace platform {

namespace {

constexpr std::size_t kMaxAddressLength = 8192;
constexpr std::size_t kMaxLoggedLength = 120;

bool printable_ascii(unsigned char c) { return c > 0x20 && c < 0x7f; }

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A refused address may hold anything: keep the log line on one line and short.
std::string loggable(std::string_view address) {
    std::string out;
    // The limit is tested before each character, so an escape begun at length 119 still goes in
    // whole and ends at 123.
    for (std::size_t i = 0; i < address.size() && out.size() < kMaxLoggedLength; ++i) {
        auto c = static_cast<unsigned char>(address[i]);
        if (printable_ascii(c) || c == ' ') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (out.size() >= kMaxLoggedLength) out += "...";
    return out;
}

// "Text/HTML; charset=utf-8" -> "text/html"
std::string media_type(std::string_view content_type) {
    std::string type = lower(content_type.substr(0, content_type.find(';')));
    // Takes unsigned char because std::isspace is undefined for the negative values a plain char
    // can hold.
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    type.erase(type.begin(), std::find_if_not(type.begin(), type.end(), space));
    // base() gives the position just past the last non-space, so only trailing blanks are erased.
    type.erase(std::find_if_not(type.rbegin(), type.rend(), space).base(), type.end());
    return type;
}

}  // namespace

std::optional<std::string> WebService::address_problem(std::string_view address) {
    if (address.empty()) return "the address is empty";
    if (address.size() > kMaxAddressLength) return "the address is too long";
    // Runs before the address is split, so scheme and host are known to be printable ASCII further
    // down.
    for (unsigned char c : address) {
        if (c == ' ') return "the address contains a space";
        if (!printable_ascii(c)) return "the address contains a control or non-ASCII character";
    }
    std::size_t colon = address.find(':');
    if (colon == std::string_view::npos) return "the address has no scheme";
    std::string scheme = lower(address.substr(0, colon));
    std::string_view rest = address.substr(colon + 1);
    if (scheme == "mailto") {
        if (rest.empty() || rest.front() == '?') return "the mail address has no recipient";
        return std::nullopt;
    }
    if (scheme == "http" || scheme == "https") {
        if (rest.substr(0, 2) != "//") return "the web address is not absolute";
        std::string_view host = rest.substr(2);
        // The host ends at the first path, query or fragment mark: "//host?x" leaves "host",
        // "///index" leaves nothing and is refused.
        host = host.substr(0, host.find_first_of("/?#"));
        if (host.empty()) return "the web address has no host";
        return std::nullopt;
    }
    return "the scheme \"" + loggable(scheme) + "\" is not http, https or mailto";
}

bool WebService::admit_address(std::string_view address) {
    auto problem = address_problem(address);
    if (!problem) return true;
    engine::Log::write("Web: refused to open \"" + loggable(address) + "\": " + *problem);
    return false;
}

bool WebService::fetchable(std::string_view url) {
    std::string head = lower(url.substr(0, 8));
    return head.starts_with("http://") || head.starts_with("https://");
}

WebResponse WebService::failure(std::string why, long status) {
    WebResponse r;
    r.status = status;
    r.error = std::move(why);
    return r;
}

bool WebService::textual(std::string_view content_type) {
    static constexpr const char* kTextApplications[] = {
        "application/json", "application/xml", "application/javascript", "application/ecmascript",
        "application/x-www-form-urlencoded"};
    // Case and parameters are gone here, so "Application/LD+JSON; charset=utf-8" is caught by its
    // suffix. An absent Content-Type becomes an empty string and counts as not text.
    const std::string media = media_type(content_type);
    if (media.starts_with("text/")) return true;
    if (media.ends_with("+json") || media.ends_with("+xml")) return true;
    return std::any_of(std::begin(kTextApplications), std::end(kTextApplications),
                       [&](const char* t) { return media == t; });
}

}  // namespace platform
