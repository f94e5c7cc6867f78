// A page address split into the parts that origin checks and URL patterns compare.
// Scheme and host are lower-cased; a port equal to the scheme's default is dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// Nothing for text that is not an absolute address (no scheme, bad port, spaces).
std::optional<PageUrl> parse_page_url(std::string_view text);

// The port a special scheme implies ("80" for http), or empty.
std::string_view default_port(std::string_view scheme);

}  // namespace lorvan
