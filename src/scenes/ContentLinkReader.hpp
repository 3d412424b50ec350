#pragma once
// Reads links.json: the store page, the privacy pages, the maker's social and developer
// pages and the consent dialog's policy addresses. Every page is an https address.

#include <initializer_list>
#include <string>
#include <string_view>

#include "scenes/Content.hpp"
#include "scenes/ContentReader.hpp"

namespace velmaro {

class ContentLinkReader {
public:
    static Links read(const ContentReader& root);

private:
    static void read_store(const ContentReader& r, Links& links);
    static void read_social(const ContentReader& r, Links& links);
    // An https address; returns it after checking its host against the allowed sites, if any.
    static std::string web_address(const ContentReader& r,
                                   std::initializer_list<std::string_view> sites = {});
};

}  // namespace velmaro
