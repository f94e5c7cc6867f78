// Reads one window's settings from JSON text: absent keys take their defaults, seventeen keys
// also take a kebab-case spelling, and a key given twice is an error naming it.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "context/window_settings.hpp"

namespace lorvan {

struct WindowSettingsError {
    std::string message;  // names the key where one is at fault
};

std::string debug_form(const WindowSettingsError& error);

std::expected<WindowSettings, WindowSettingsError> read_window_settings(std::string_view json_text);

}  // namespace lorvan
