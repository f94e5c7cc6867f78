// The content type that a file's own bytes name: 93 file signatures tried in a fixed order,
// the first that matches decides.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace lorvan {

std::optional<std::string_view> sniff_content_type(std::span<const std::uint8_t> content);

// The kind each signature row names ("wasm", "elf", ..., "sh"), in the order they are tried.
std::span<const std::string_view> sniff_signature_kinds();

}  // namespace lorvan
