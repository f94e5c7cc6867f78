// The schemes the URL standard treats as special: they always have a host and a "/" path.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lorvan {

bool is_special_scheme(std::string_view scheme);

// 80 for http and ws, 443 for https and wss, 21 for ftp; none for file and other schemes.
std::optional<std::uint16_t> default_port_of(std::string_view scheme);

}  // namespace lorvan
