// Bytes as UTF-8 text, each invalid sequence (its maximal valid beginning) replaced by U+FFFD.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace lorvan {

std::string utf8_lossy(std::span<const std::uint8_t> bytes);

}  // namespace lorvan
