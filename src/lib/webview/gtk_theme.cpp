#include "webview/gtk_theme.hpp"

namespace lorvan {

WindowTheme theme_from_gtk(bool prefer_dark, std::string_view theme_name,
                           std::string_view theme_variable) {
    if (!theme_variable.empty()) {
        // GTK reads the variable as "<name>" or "<name>:<variant>"; only the variant "dark" is dark.
        const auto colon = theme_variable.find(':');
        if (colon != std::string_view::npos)
            return theme_variable.substr(colon + 1) == "dark" ? WindowTheme::dark
                                                               : WindowTheme::light;
        theme_name = theme_variable;
    }
    if (prefer_dark) return WindowTheme::dark;
    return theme_name.ends_with("-dark") || theme_name.ends_with(":dark") ? WindowTheme::dark
                                                                          : WindowTheme::light;
}

}  // namespace lorvan
