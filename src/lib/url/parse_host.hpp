// Reading the host of an address: IPv6 literals, IPv4 in all its number forms, domains turned
// to ASCII, and the opaque hosts of schemes the standard does not know.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace lorvan {

// The serialised host ("[::1]", "192.168.0.1", "example.com", "H%4FSt"), or why it is refused.
// opaque: the address's scheme is not special, so the host is kept as written.
std::expected<std::string, std::string> parse_host(std::string_view input, bool opaque);

// Domain to ASCII without the strict flags, as browsers apply it to addresses.
std::expected<std::string, std::string> domain_to_ascii(std::string_view domain);

bool is_forbidden_host_code_point(char32_t c);
bool is_forbidden_domain_code_point(char32_t c);

}  // namespace lorvan
