/*
 * Checks the addresses of links.json field by field and copies those that pass into a Links
 * record. The store fields are read first, because the developer page is later compared with the
 * store's host. Whole addresses go through web_address, which leans on the small text checks in
 * the unnamed namespace; the store's host, path and application id are tested on their own. The
 * first broken rule ends the read through fail, called on the reader of the field concerned.
 */
#include "scenes/ContentLinkReader.hpp"

#include <algorithm>
#include <cctype>

namespace velmaro {

namespace {
// Matched exactly, in lower case; its length is also the offset at which host_of starts.
constexpr std::string_view kScheme = "https://";

// An empty host passes all_of but has no dot, so the chain of conditions stops before front() and
// back(), which need at least one character.
bool is_host(std::string_view host) {
    const bool allowed = std::all_of(host.begin(), host.end(), [](char c) {
        // The casts are needed because the cctype functions are undefined for negative values,
        // which a plain char can hold for non-ASCII bytes.
        return std::islower(static_cast<unsigned char>(c)) ||
               std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    });
    return allowed && host.find('.') != std::string_view::npos && host.front() != '.' &&
           host.back() != '.' && host.find("..") == std::string_view::npos;
}

bool has_blank(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) ||
               std::iscntrl(static_cast<unsigned char>(c));
    });
}

// Needs an address that already starts with the scheme, since substr throws on a shorter text. The
// view returned points into the caller's text, which must outlive it.
std::string_view host_of(std::string_view address) {
    const std::string_view rest = address.substr(kScheme.size());
    return rest.substr(0, rest.find_first_of("/?#:"));
}

// A bare suffix match is not enough; the character before it must be a dot. For the site x.com,
// "notx.com" has a "t" at index 8 - 5 - 1 = 2 and is refused, while "m.x.com" has its dot at index
// 1.
bool belongs_to(std::string_view host, std::string_view site) {
    if (host == site) return true;
    return host.size() > site.size() && host.ends_with(site) &&
           host[host.size() - site.size() - 1] == '.';
}

// Reverse-domain application identifier: com.maker.game.
bool is_application_id(std::string_view id) {
    std::size_t parts = 0;
    std::size_t start = 0;
    // The <= gives a closing dot one more round: in "com." start becomes 4, the part is empty and
    // the id is refused. "com.maker.game" leaves the loop with start at 15 and three parts.
    while (start <= id.size()) {
        const std::size_t end = std::min(id.find('.', start), id.size());
        const std::string_view part = id.substr(start, end - start);
        const bool word = !part.empty() && std::isalpha(static_cast<unsigned char>(part.front())) &&
                          std::all_of(part.begin(), part.end(), [](char c) {
                              return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                          });
        if (!word) return false;
        ++parts;
        start = end + 1;
    }
    return parts >= 2;
}
}  // namespace

Links ContentLinkReader::read(const ContentReader& root) {
    root.allow_only(
        {"store", "privacyAndHome", "privacyPolicy", "social", "developerPage", "consent"});
    Links links;
    read_store(root.field("store"), links);
    links.privacy_and_home = web_address(root.field("privacyAndHome"));
    const ContentReader policy = root.field("privacyPolicy");
    links.privacy_policy = web_address(policy);
    if (links.privacy_policy == links.privacy_and_home) {
        policy.fail("must be a different page from privacyAndHome");
    }
    read_social(root.field("social"), links);

    const ContentReader developer = root.field("developerPage");
    links.developer_page = web_address(developer);
    // Compares whole hosts, so a subdomain of the store host is refused too. Depends on read_store
    // having filled store_host.
    if (host_of(links.developer_page) != links.store_host) {
        developer.fail("the developer page is in the store, on " + links.store_host);
    }

    const ContentReader consent = root.field("consent");
    consent.allow_only({"privacyTextLink", "privacyLink"});
    links.privacyTextLink = web_address(consent.field("privacyTextLink"));
    links.privacyLink = web_address(consent.field("privacyLink"));
    return links;
}

void ContentLinkReader::read_store(const ContentReader& r, Links& links) {
    r.allow_only({"host", "path", "queryKey", "applicationId"});
    const ContentReader host = r.field("host");
    links.store_host = host.non_empty_text();
    if (!is_host(links.store_host))
        host.fail("\"" + links.store_host + "\" is not a host name such as play.google.com");

    const ContentReader path = r.field("path");
    links.store_path = path.non_empty_text();
    // front() relies on non_empty_text having refused an empty path.
    if (links.store_path.front() != '/' || has_blank(links.store_path) ||
        links.store_path.find_first_of("?#") != std::string::npos) {
        path.fail("\"" + links.store_path + "\" is not a path such as /store/apps/details");
    }
    links.store_query_key = r.field("queryKey").identifier();

    const ContentReader id = r.field("applicationId");
    links.application_id = id.non_empty_text();
    if (!is_application_id(links.application_id)) {
        id.fail("\"" + links.application_id + "\" is not an application id such as com.maker.game");
    }
}

void ContentLinkReader::read_social(const ContentReader& r, Links& links) {
    r.allow_only({"facebook", "youtube", "googleplus", "twitter"});
    links.facebook = web_address(r.field("facebook"), {"facebook.com"});
    links.youtube = web_address(r.field("youtube"), {"youtube.com"});
    links.googleplus = web_address(r.field("googleplus"), {"plus.google.com"});
    links.twitter = web_address(r.field("twitter"), {"twitter.com", "x.com"});
}

std::string ContentLinkReader::web_address(const ContentReader& r,
                                           std::initializer_list<std::string_view> sites) {
    std::string address = r.non_empty_text();
    // Has to come before host_of, which skips the scheme by length alone.
    if (!address.starts_with(kScheme)) r.fail("\"" + address + "\" is not an https address");
    if (has_blank(address)) r.fail("\"" + address + "\" contains a space or a control character");
    const std::string_view host = host_of(address);
    if (!is_host(host)) r.fail("\"" + address + "\" has no valid host name");
    if (sites.size() == 0) return address;
    const bool allowed = std::any_of(sites.begin(), sites.end(), [host](std::string_view site) {
        return belongs_to(host, site);
    });
    // Names just the first site of the list: a wrong twitter address is told twitter.com, although
    // x.com is accepted as well.
    if (!allowed) r.fail("\"" + address + "\" is not on " + std::string(*sites.begin()));
    return address;
}

}  // namespace velmaro
