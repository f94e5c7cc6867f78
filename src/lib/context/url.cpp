#include "context/url.hpp"

#include <cctype>
#include <charconv>

#include "runtime/debug_form.hpp"

namespace lorvan {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool scheme_char(char c, bool first) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalpha(byte)) return true;
    return !first && (std::isdigit(byte) || c == '+' || c == '-' || c == '.');
}

bool forbidden(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f || c == '\\' || c == '<' || c == '>' || c == '"' || c == '`' ||
           c == '{' || c == '}' || c == '|' || c == '^';
}

}  // namespace

std::string Url::text() const {
    std::string out = scheme + ":";
    if (!host.empty()) {
        out += "//" + host;
        if (port) out += ":" + std::to_string(*port);
    }
    out += path;
    if (!query.empty()) out += "?" + query;
    if (!fragment.empty()) out += "#" + fragment;
    return out;
}

std::string debug_form(const UrlError& error) {
    return "UrlError { reason: " + quoted_debug_form(error.reason) + ", input: " + quoted_debug_form(error.input) +
           " }";
}

std::expected<Url, UrlError> parse_url(std::string_view text) {
    auto fail = [&](std::string reason) { return std::unexpected(UrlError{std::move(reason), std::string(text)}); };
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return fail("address holds a blank or control character");
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return fail("relative address without a scheme");
    for (std::size_t i = 0; i < colon; ++i) {
        if (!scheme_char(text[i], i == 0)) return fail("relative address without a scheme");
    }
    Url url;
    url.scheme = lower(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);

    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        url.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
        if (authority.find('@') != std::string_view::npos) return fail("user information is not accepted");
        // The first ":" outside an IPv6 literal's brackets starts the port, as the web address
        // standard reads it: "http://a:b:/" has the port "b:", which is refused.
        std::string_view host = authority;
        std::size_t port_colon = std::string_view::npos;
        if (authority.starts_with('[')) {
            const std::size_t close = authority.find(']');
            if (close == std::string_view::npos) return fail("invalid host character");
            if (close + 1 < authority.size()) {
                if (authority[close + 1] != ':') return fail("invalid host character");
                port_colon = close + 1;
            }
        } else {
            port_colon = authority.find(':');
        }
        if (port_colon != std::string_view::npos) {
            host = authority.substr(0, port_colon);
            const std::string_view digits = authority.substr(port_colon + 1);
            if (!digits.empty()) {
                unsigned value = 0;
                const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
                if (error != std::errc{} || end != digits.data() + digits.size() || value > 65535) {
                    return fail("invalid port number");
                }
                url.port = static_cast<std::uint16_t>(value);
            }
        }
        if (host.empty()) return fail("empty host");
        for (char c : host) {
            if (forbidden(c) || c == '%' || c == '#' || c == '?' || c == '/') return fail("invalid host character");
        }
        url.host = lower(host);
        url.path = rest.empty() ? "/" : std::string(rest);
    } else {
        url.path = std::string(rest);
    }
    return url;
}

}  // namespace lorvan
