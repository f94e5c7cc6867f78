// A window icon: width x height pixels, four bytes each (R, G, B, A), rows from the top.
#pragma once

#include <cstdint>
#include <span>

namespace lorvan {

struct WindowIcon {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> rgba;  // pixel data that lives in the executable
};

// The 32 x 32 icon every window gets unless it has one of its own.
WindowIcon default_window_icon();

}  // namespace lorvan
