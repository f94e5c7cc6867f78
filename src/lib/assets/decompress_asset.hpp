// Streaming Brotli decode of one stored asset stream into a growing buffer.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lorvan {

// Appends the decoded bytes of `stream` to `out`; false when the decoder rejects the data or the
// stream ends early (an empty stream included). Decodes through two 4,096-byte buffers on this
// call's stack. On failure `out` holds whatever was decoded before the fault.
bool decompress_asset(std::span<const std::uint8_t> stream, std::vector<std::uint8_t>& out);

}  // namespace lorvan
