// Which theme GTK gives a window, from its settings and the GTK_THEME variable that overrides
// them. Kept apart from the layer so the rule can be checked without a display.
#pragma once

#include <string_view>

#include "webview/web_view_layer.hpp"

namespace lorvan {

// `theme_name` is the gtk-theme-name setting ("Adwaita-dark"); `theme_variable` the value of
// GTK_THEME ("Adwaita:dark"), empty when unset; the variable wins over the setting's name.
WindowTheme theme_from_gtk(bool prefer_dark, std::string_view theme_name,
                           std::string_view theme_variable);

}  // namespace lorvan
