#include "context/window_icon.hpp"

#include <array>

namespace lorvan {

namespace {
// Made once from icons/source.png by tools/make_icons.sh.
constexpr std::array<std::uint8_t, 32 * 32 * 4> default_icon_pixels = {
#include "context/window_icon_rgba.inc"
};
}  // namespace

WindowIcon default_window_icon() { return WindowIcon{32, 32, default_icon_pixels}; }

}  // namespace lorvan
