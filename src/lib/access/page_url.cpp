#include "access/page_url.hpp"

#include <algorithm>
#include <cctype>

namespace lorvan {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool has_control_or_space(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

}  // namespace

std::string_view default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return "80";
    if (scheme == "https" || scheme == "wss") return "443";
    if (scheme == "ftp") return "21";
    return {};
}

std::optional<PageUrl> parse_page_url(std::string_view text) {
    if (text.empty() || has_control_or_space(text)) return std::nullopt;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string_view scheme = text.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return std::nullopt;
    for (unsigned char c : scheme)
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;

    PageUrl url;
    url.scheme = lower(scheme);
    // Browsers read "\" as "/" in addresses of the web's own schemes: "https://a.com\@b.com/"
    // is on a.com, not b.com.
    std::string normalized_rest(text.substr(colon + 1));
    if (!default_port(url.scheme).empty() || url.scheme == "file")
        std::replace(normalized_rest.begin(), normalized_rest.end(), '\\', '/');
    std::string_view rest = normalized_rest;

    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const std::size_t query = rest.find('?'); query != std::string_view::npos) {
        url.query = std::string(rest.substr(query + 1));
        rest = rest.substr(0, query);
    }
    if (rest.starts_with("//")) {
        url.has_authority = true;
        rest.remove_prefix(2);
        const std::size_t path_at = rest.find('/');
        std::string_view authority = rest.substr(0, path_at);
        rest = path_at == std::string_view::npos ? std::string_view{} : rest.substr(path_at);
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            const std::string_view userinfo = authority.substr(0, at);
            authority = authority.substr(at + 1);
            const std::size_t split = userinfo.find(':');
            url.username = std::string(userinfo.substr(0, split));
            if (split != std::string_view::npos)
                url.password = std::string(userinfo.substr(split + 1));
        }
        // The first ":" outside an IPv6 literal's brackets starts the port, as the web address
        // standard reads it, so "a:b:" is a bad port, never a host "a:b".
        std::size_t port_at = std::string_view::npos;
        if (authority.starts_with('[')) {
            const std::size_t close = authority.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            port_at = authority.find(':', close);
        } else {
            port_at = authority.find(':');
        }
        if (port_at != std::string_view::npos) {
            const std::string_view port = authority.substr(port_at + 1);
            if (!std::all_of(port.begin(), port.end(),
                             [](unsigned char c) { return std::isdigit(c); }) ||
                port.size() > 5)
                return std::nullopt;
            std::string digits(port);
            digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
            if (!digits.empty() && std::stoul(digits) > 65535) return std::nullopt;
            url.port = digits;
            authority = authority.substr(0, port_at);
        }
        url.host = lower(authority);
        if (url.port == default_port(url.scheme)) url.port.clear();
        if (rest.empty() && !default_port(url.scheme).empty()) rest = "/";
    }
    url.path = std::string(rest);
    return url;
}

}  // namespace lorvan
