/*
 * Turns a parsed address into the plain text parts of PageUrl. An absent host, query or fragment
 * becomes an empty string, and has_authority records whether a host was present at all.
 */
#include "access/page_url.hpp"

#include "url/parse_address.hpp"
#include "url/scheme_rules.hpp"

namespace lorvan {

std::string default_port(std::string_view scheme) {
    const auto port = default_port_of(scheme);
    // A scheme with no default port gives empty text.
    return port ? std::to_string(*port) : std::string();
}

PageUrl page_url_of(const Url& url) {
    return PageUrl{url.scheme,      url.username,   url.password,
                   url.host.value_or(""), url.port_text(), url.pathname(),
                   url.query.value_or(""), url.fragment.value_or(""), url.host.has_value()};
}

std::optional<PageUrl> parse_page_url(std::string_view text) {
    const auto url = parse_address(text);
    if (!url) return std::nullopt;
    return page_url_of(*url);
}

}  // namespace lorvan
