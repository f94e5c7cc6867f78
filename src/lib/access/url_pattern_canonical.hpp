// The URL Pattern standard's canonicalising of component texts through the address parser, and
// its processing of an address given as components (an "init" of the URL Pattern interface).
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace lorvan {

using Canonical = std::expected<std::string, std::string>;

Canonical canonical_protocol(std::string_view value);
Canonical canonical_username(std::string_view value);
Canonical canonical_password(std::string_view value);
Canonical canonical_hostname(std::string_view value, std::string_view protocol);
Canonical canonical_ipv6_hostname(std::string_view value);
Canonical canonical_port(std::string_view value, std::string_view protocol);
Canonical canonical_pathname(std::string_view value);
Canonical canonical_opaque_pathname(std::string_view value);
Canonical canonical_search(std::string_view value);
Canonical canonical_hash(std::string_view value);

bool is_special_scheme_text(std::string_view scheme);

struct UrlPatternInit {
    std::optional<std::string> protocol, username, password, hostname, port, pathname, search, hash;
    std::optional<std::string> base_url;
};

enum class InitKind { pattern, url };

// Components given take their canonical form (url) or stay pattern text (pattern); those left
// out come from the base address where the standard says so. Fails where a component or the
// base does not canonicalise.
std::expected<UrlPatternInit, std::string> process_url_pattern_init(const UrlPatternInit& init, InitKind kind);

}  // namespace lorvan
