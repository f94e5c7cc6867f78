// The per-run token that pages send with every call: 16 bytes from the OS random source,
// written as 20 Z85 characters.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace lorvan {

// Z85 of a byte run whose length is a multiple of 4 (big-endian groups of four bytes).
std::string z85_encode(std::span<const std::uint8_t> bytes);

// A failing random source is a fatal stop.
std::string make_ipc_token();

}  // namespace lorvan
