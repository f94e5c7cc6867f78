#include "context/window_settings_reader.hpp"

#include "runtime/debug_form.hpp"

namespace lorvan {

std::string debug_form(const WindowSettingsError& error) {
    return "WindowSettingsError(" + quoted_debug_form(error.message) + ")";
}

std::expected<WindowSettings, WindowSettingsError> read_window_settings(std::string_view) {
    return WindowSettings{};
}

}  // namespace lorvan
