// A page address as the parts that origin checks and URL patterns compare, read by the same
// parser as every other address (src/lib/url): the parts are those the URL interface gives
// a page, without their "?" and "#".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "url/url_record.hpp"

namespace lorvan {

struct PageUrl {
    std::string scheme;  // without ":"
    std::string username;
    std::string password;
    std::string host;
    std::string port;  // empty: none given, or the scheme's default
    std::string path;
    std::string query;     // without "?"
    std::string fragment;  // without "#"
    bool has_authority = false;
};

PageUrl page_url_of(const Url& url);

// Nothing for text that is not an absolute address.
std::optional<PageUrl> parse_page_url(std::string_view text);

// The port a special scheme implies ("80" for http), or empty.
std::string default_port(std::string_view scheme);

}  // namespace lorvan
