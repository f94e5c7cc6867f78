// One window's settings: the 43 keys a configured window can have, each starting at the
// default the window-settings reader gives an absent key.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "context/url.hpp"

namespace lorvan {

// The title a window gets when its settings name none.
inline constexpr std::string_view default_window_title = "Lorvan Shell";

// Start address: a page of the embedded site (served through the app scheme) or an outside address.
struct AppPage {
    std::filesystem::path path;
    bool operator==(const AppPage&) const = default;
};
struct ExternalPage {
    Url url;
    bool operator==(const ExternalPage&) const = default;
};
using WindowUrl = std::variant<AppPage, ExternalPage>;

enum class Theme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };

struct WindowEffects {
    std::vector<std::string> effects;
    std::optional<std::string> state;
    std::optional<double> radius;
    std::optional<std::array<std::uint8_t, 4>> color;  // R, G, B, A
    bool operator==(const WindowEffects&) const = default;
};

struct WindowSettings {
    std::string label = "main";
    bool create = true;
    WindowUrl url = AppPage{"index.html"};
    std::optional<std::string> user_agent;
    bool drag_drop_enabled = true;
    bool center = false;
    std::optional<double> x;
    std::optional<double> y;
    double width = 800.0;
    double height = 600.0;
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    std::string title{default_window_title};
    bool fullscreen = false;
    bool focus = true;
    bool transparent = false;
    bool maximized = false;
    bool visible = true;
    bool decorations = true;
    bool always_on_bottom = false;
    bool always_on_top = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool skip_taskbar = false;
    std::optional<Theme> theme;
    TitleBarStyle title_bar_style = TitleBarStyle::visible;
    bool hidden_title = false;
    bool accept_first_mouse = false;
    std::optional<std::string> tabbing_identifier;
    std::optional<std::string> additional_browser_args;
    bool shadow = true;
    std::optional<WindowEffects> window_effects;
    bool incognito = false;
    std::optional<std::string> parent;
    std::optional<Url> proxy_url;
    bool zoom_hotkeys_enabled = false;
    bool browser_extensions_enabled = false;

    bool operator==(const WindowSettings&) const = default;
};

// The keys in their order, camel case, with the kebab-case spelling that the reader also
// accepts (empty where there is none).
struct WindowSettingsKey {
    std::string_view camel;
    std::string_view kebab;
};
extern const std::array<WindowSettingsKey, 43> window_settings_keys;

}  // namespace lorvan
