/*
 * Canonicalises single component texts by running the address parser on a scratch Url, starting
 * from the state for that component. It also fills an init's components from a base address and
 * the texts given. Each canonical_ function returns an empty text for empty input without parsing,
 * and a refusal naming the component and value when the parser fails. process_url_pattern_init
 * keeps given texts as pattern syntax for patterns and canonicalises them for addresses. It
 * handles the protocol first, because hostname, port and path canonicalising depend on it.
 */
#include "access/url_pattern_canonical.hpp"

#include "access/url_pattern_syntax.hpp"
#include "url/parse_address.hpp"
#include "url/percent_encoding.hpp"
#include "url/scheme_rules.hpp"

namespace lorvan {
namespace {

using Refusal = std::unexpected<std::string>;

// The message reads, for example: the port "x" is not valid: followed by the parser's reason.
Canonical refused(std::string_view what, std::string_view value, const std::string& why) {
    return Refusal("the " + std::string(what) + " \"" + std::string(value) + "\" is not valid: " + why);
}

std::string strip_prefix(std::string_view value, char c) {
    return std::string(value.starts_with(c) ? value.substr(1) : value);
}

}  // namespace

bool is_special_scheme_text(std::string_view scheme) { return is_special_scheme(scheme); }

Canonical canonical_protocol(std::string_view value) {
    if (value.empty()) return std::string();
    // The scheme state of the address parser, on its own: a letter, then letters, digits, "+-.".
    std::string out;
    // "HTTP+S" becomes "http+s"; "1ab" is refused because a digit may not come first.
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) return refused("scheme", value, "it is not a scheme name");
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return out;
}

Canonical canonical_username(std::string_view value) { return percent_encode(value, EncodeSet::userinfo); }
Canonical canonical_password(std::string_view value) { return percent_encode(value, EncodeSet::userinfo); }

Canonical canonical_hostname(std::string_view value, std::string_view protocol) {
    if (value.empty()) return std::string();
    Url url;
    // A host of a scheme the standard does not know is opaque: kept as written.
    url.scheme = protocol.empty() || is_special_scheme(protocol) ? "https" : std::string(protocol);
    if (auto parsed = parse_address_part(url, value, UrlParserState::hostname); !parsed)
        return refused("host name", value, parsed.error());
    return url.host.value_or("");
}

Canonical canonical_ipv6_hostname(std::string_view value) {
    std::string out;
    for (const char c : value) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != '[' && c != ']' && c != ':') return refused("IPv6 host", value, "it holds a character no IPv6 address may hold");
        // Only letters are lowered: "[::ABCD]" becomes "[::abcd]".
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return out;
}

Canonical canonical_port(std::string_view value, std::string_view protocol) {
    if (value.empty()) return std::string();
    Url url;
    url.scheme = std::string(protocol);
    if (auto parsed = parse_address_part(url, value, UrlParserState::port); !parsed)
        return refused("port", value, parsed.error());
    return url.port_text();
}

Canonical canonical_pathname(std::string_view value) {
    if (value.empty()) return std::string();
    // A path that does not start with "/" is read after a stand-in first segment, so that its
    // dot segments cannot climb above where it starts.
    const bool leading_slash = value.starts_with('/');
    const std::string modified = leading_slash ? std::string(value) : "/-" + std::string(value);
    // With "a/./b" the parser sees "/-a/./b", gives "/-a/b", and erasing "/-" leaves "a/b".
    Url url;  // no scheme: "\\" stays a character, as in addresses of unknown schemes
    if (auto parsed = parse_address_part(url, modified, UrlParserState::path_start); !parsed)
        return refused("path", value, parsed.error());
    std::string path = url.pathname();
    if (!leading_slash) path.erase(0, 2);
    return path;
}

Canonical canonical_opaque_pathname(std::string_view value) {
    if (value.empty()) return std::string();
    Url url;
    url.opaque_path = true;
    // The parser appends opaque path text to this one empty segment, which is then returned.
    url.path.assign(1, std::string());
    if (auto parsed = parse_address_part(url, value, UrlParserState::opaque_path); !parsed)
        return refused("path", value, parsed.error());
    return url.path.front();
}

Canonical canonical_search(std::string_view value) {
    if (value.empty()) return std::string();
    Url url;
    // The query must exist as an empty string for the parser's query state to append to it; the
    // fragment below is set up the same way.
    url.query = std::string();
    if (auto parsed = parse_address_part(url, value, UrlParserState::query); !parsed)
        return refused("query", value, parsed.error());
    return url.query.value_or("");
}

Canonical canonical_hash(std::string_view value) {
    if (value.empty()) return std::string();
    Url url;
    url.fragment = std::string();
    if (auto parsed = parse_address_part(url, value, UrlParserState::fragment); !parsed)
        return refused("fragment", value, parsed.error());
    return url.fragment.value_or("");
}

std::expected<UrlPatternInit, std::string> process_url_pattern_init(const UrlPatternInit& init, InitKind kind) {
    const bool pattern = kind == InitKind::pattern;
    UrlPatternInit result;
    if (!pattern) {
        // Matching an address: every component starts empty.
        result.protocol = result.username = result.password = result.hostname = result.port = result.pathname =
            result.search = result.hash = std::string();
    }
    std::optional<Url> base;
    // Texts of the base address are pattern syntax when the init is a pattern.
    auto from_base = [&](std::string text) { return pattern ? escape_pattern_text(text) : text; };
    if (init.base_url) {
        auto parsed = parse_address(*init.base_url);
        if (!parsed) return Refusal("the base address \"" + *init.base_url + "\" does not parse: " + parsed.error());
        base = std::move(*parsed);
        // Each later component is inherited only when no earlier one is given: with only a
        // pathname given, the scheme, host and port come from the base, but search and hash do
        // not. Username and password are inherited only for addresses.
        if (!init.protocol) result.protocol = from_base(base->scheme);
        if (!pattern && !init.protocol && !init.hostname && !init.port && !init.username)
            result.username = from_base(base->username);
        if (!pattern && !init.protocol && !init.hostname && !init.port && !init.username && !init.password)
            result.password = from_base(base->password);
        if (!init.protocol && !init.hostname) result.hostname = from_base(base->host.value_or(""));
        if (!init.protocol && !init.hostname && !init.port) result.port = from_base(base->port_text());
        if (!init.protocol && !init.hostname && !init.port && !init.pathname) result.pathname = from_base(base->pathname());
        if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search)
            result.search = from_base(base->query.value_or(""));
        if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search && !init.hash)
            result.hash = from_base(base->fragment.value_or(""));
    }
    // A component not given keeps what the base left; pattern texts are stored unchanged, and
    // address texts are stored only after canonicalising.
    auto apply = [&](std::optional<std::string>& slot, const std::optional<std::string>& given,
                     auto&& canonical) -> std::expected<void, std::string> {
        if (!given) return {};
        if (pattern) {
            slot = given;
            return {};
        }
        auto value = canonical(*given);
        if (!value) return std::unexpected(value.error());
        slot = std::move(*value);
        return {};
    };
    std::expected<void, std::string> step;
    if (init.protocol) {
        std::string stripped = *init.protocol;
        // One trailing ":" is dropped, so "https:" gives "https".
        if (stripped.ends_with(':')) stripped.pop_back();
        if (!(step = apply(result.protocol, stripped, canonical_protocol))) return std::unexpected(step.error());
    }
    // For patterns this is still pattern text, such as "http*", and is passed on as is.
    const std::string protocol = result.protocol.value_or("");
    if (!(step = apply(result.username, init.username, canonical_username))) return std::unexpected(step.error());
    if (!(step = apply(result.password, init.password, canonical_password))) return std::unexpected(step.error());
    if (!(step = apply(result.hostname, init.hostname,
                       [&](std::string_view v) { return canonical_hostname(v, protocol); })))
        return std::unexpected(step.error());
    if (!(step = apply(result.port, init.port, [&](std::string_view v) { return canonical_port(v, protocol); })))
        return std::unexpected(step.error());
    if (init.pathname) {
        std::string path = *init.pathname;
        const bool absolute = path.starts_with('/') ||
                              (pattern && (path.starts_with("\\/") || path.starts_with("{/")));
        // A relative path joins the base path up to its last "/": base "/a/b" and "c" give "/a/c".
        if (base && !base->opaque_path && !absolute) {
            const std::string base_path = from_base(base->pathname());
            if (const std::size_t slash = base_path.rfind('/'); slash != std::string::npos)
                path = base_path.substr(0, slash + 1) + path;
        }
        auto canonical = [&](std::string_view v) {
            return protocol.empty() || is_special_scheme(protocol) ? canonical_pathname(v)
                                                                   : canonical_opaque_pathname(v);
        };
        if (!(step = apply(result.pathname, path, canonical))) return std::unexpected(step.error());
    }
    // One leading "?" or "#" is stripped before canonicalising.
    if (init.search && !(step = apply(result.search, strip_prefix(*init.search, '?'), canonical_search)))
        return std::unexpected(step.error());
    if (init.hash && !(step = apply(result.hash, strip_prefix(*init.hash, '#'), canonical_hash)))
        return std::unexpected(step.error());
    return result;
}

}  // namespace lorvan
