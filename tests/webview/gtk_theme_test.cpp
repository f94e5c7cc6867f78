/*
 * Checks how theme_from_gtk picks light or dark from the dark-preference setting, the theme name
 * setting and a theme variable. Each row is one combination and the theme it must give.
 */
#include <gtest/gtest.h>

#include "webview/gtk_theme.hpp"

namespace lorvan {
namespace {

struct ThemeCase {
    bool prefer_dark;
    const char* theme_name;
    const char* theme_variable;
    WindowTheme expected;
};

TEST(GtkTheme, FromTheSettingsAndTheVariable) {
    const ThemeCase cases[] = {
        {false, "Adwaita", "", WindowTheme::light},
        {true, "Adwaita", "", WindowTheme::dark},
        {false, "Adwaita-dark", "", WindowTheme::dark},
        {false, "Adwaita:dark", "", WindowTheme::dark},
        {false, "Darkness", "", WindowTheme::light},  // only the suffix names the variant
        {false, "", "", WindowTheme::light},
        // The variable replaces the setting's name, and its variant overrides the preference.
        {false, "Adwaita", "Adwaita:dark", WindowTheme::dark},
        {true, "Adwaita", "Adwaita:light", WindowTheme::light},
        {false, "Adwaita-dark", "Adwaita", WindowTheme::light},
        {true, "Adwaita", "Adwaita", WindowTheme::dark},
        {false, "Adwaita", "Yaru-dark", WindowTheme::dark},
    };
    // Per the rows, a name ending in -dark or :dark means dark, and a non-empty variable replaces
    // the name. An explicit :light beats the preference, while a variable with no variant leaves
    // the preference in force.
    for (const ThemeCase& c : cases)
        EXPECT_EQ(theme_from_gtk(c.prefer_dark, c.theme_name, c.theme_variable), c.expected)
            << c.prefer_dark << " " << c.theme_name << " " << c.theme_variable;
}

}  // namespace
}  // namespace lorvan
