#include <gtest/gtest.h>

#include <functional>

#include "context/window_settings_reader.hpp"

namespace lorvan {
namespace {

using Check = std::function<bool(const WindowSettings&)>;

// Every key in order: its kebab spelling, the reader's default and a value that differs from it.
struct KeyCase {
    std::string_view camel;
    std::string_view kebab;
    Check is_default;
    std::string_view other_value;  // JSON
    Check has_other;
};

const std::vector<KeyCase>& key_cases() {
    using W = const WindowSettings&;
    static const std::vector<KeyCase> cases = {
        {"label", "", [](W s) { return s.label == "main"; }, R"("second")", [](W s) { return s.label == "second"; }},
        {"create", "", [](W s) { return s.create; }, "false", [](W s) { return !s.create; }},
        {"url", "", [](W s) { return s.url == WindowUrl{AppPage{"index.html"}}; }, R"("https://example.com/x")",
         [](W s) { return std::holds_alternative<ExternalPage>(s.url) &&
                          std::get<ExternalPage>(s.url).url.text() == "https://example.com/x"; }},
        {"userAgent", "user-agent", [](W s) { return !s.user_agent; }, R"("Agent/1")",
         [](W s) { return s.user_agent == "Agent/1"; }},
        {"dragDropEnabled", "drag-drop-enabled", [](W s) { return s.drag_drop_enabled; }, "false",
         [](W s) { return !s.drag_drop_enabled; }},
        {"center", "", [](W s) { return !s.center; }, "true", [](W s) { return s.center; }},
        {"x", "", [](W s) { return !s.x; }, "12.5", [](W s) { return s.x == 12.5; }},
        {"y", "", [](W s) { return !s.y; }, "-3", [](W s) { return s.y == -3.0; }},
        {"width", "", [](W s) { return s.width == 800.0; }, "1000", [](W s) { return s.width == 1000.0; }},
        {"height", "", [](W s) { return s.height == 600.0; }, "900.5", [](W s) { return s.height == 900.5; }},
        {"minWidth", "min-width", [](W s) { return !s.min_width; }, "300", [](W s) { return s.min_width == 300.0; }},
        {"minHeight", "min-height", [](W s) { return !s.min_height; }, "200",
         [](W s) { return s.min_height == 200.0; }},
        {"maxWidth", "max-width", [](W s) { return !s.max_width; }, "3000", [](W s) { return s.max_width == 3000.0; }},
        {"maxHeight", "max-height", [](W s) { return !s.max_height; }, "2000",
         [](W s) { return s.max_height == 2000.0; }},
        {"resizable", "", [](W s) { return s.resizable; }, "false", [](W s) { return !s.resizable; }},
        {"maximizable", "", [](W s) { return s.maximizable; }, "false", [](W s) { return !s.maximizable; }},
        {"minimizable", "", [](W s) { return s.minimizable; }, "false", [](W s) { return !s.minimizable; }},
        {"closable", "", [](W s) { return s.closable; }, "false", [](W s) { return !s.closable; }},
        {"title", "", [](W s) { return s.title == default_window_title; }, R"("Other")",
         [](W s) { return s.title == "Other"; }},
        {"fullscreen", "", [](W s) { return !s.fullscreen; }, "true", [](W s) { return s.fullscreen; }},
        {"focus", "", [](W s) { return s.focus; }, "false", [](W s) { return !s.focus; }},
        {"transparent", "", [](W s) { return !s.transparent; }, "true", [](W s) { return s.transparent; }},
        {"maximized", "", [](W s) { return !s.maximized; }, "true", [](W s) { return s.maximized; }},
        {"visible", "", [](W s) { return s.visible; }, "false", [](W s) { return !s.visible; }},
        {"decorations", "", [](W s) { return s.decorations; }, "false", [](W s) { return !s.decorations; }},
        {"alwaysOnBottom", "always-on-bottom", [](W s) { return !s.always_on_bottom; }, "true",
         [](W s) { return s.always_on_bottom; }},
        {"alwaysOnTop", "always-on-top", [](W s) { return !s.always_on_top; }, "true",
         [](W s) { return s.always_on_top; }},
        {"visibleOnAllWorkspaces", "visible-on-all-workspaces", [](W s) { return !s.visible_on_all_workspaces; },
         "true", [](W s) { return s.visible_on_all_workspaces; }},
        {"contentProtected", "content-protected", [](W s) { return !s.content_protected; }, "true",
         [](W s) { return s.content_protected; }},
        {"skipTaskbar", "skip-taskbar", [](W s) { return !s.skip_taskbar; }, "true",
         [](W s) { return s.skip_taskbar; }},
        {"theme", "", [](W s) { return !s.theme; }, R"("dark")", [](W s) { return s.theme == Theme::dark; }},
        {"titleBarStyle", "title-bar-style", [](W s) { return s.title_bar_style == TitleBarStyle::visible; },
         R"("Overlay")", [](W s) { return s.title_bar_style == TitleBarStyle::overlay; }},
        {"hiddenTitle", "hidden-title", [](W s) { return !s.hidden_title; }, "true",
         [](W s) { return s.hidden_title; }},
        {"acceptFirstMouse", "accept-first-mouse", [](W s) { return !s.accept_first_mouse; }, "true",
         [](W s) { return s.accept_first_mouse; }},
        {"tabbingIdentifier", "tabbing-identifier", [](W s) { return !s.tabbing_identifier; }, R"("tabs")",
         [](W s) { return s.tabbing_identifier == "tabs"; }},
        {"additionalBrowserArgs", "additional-browser-args", [](W s) { return !s.additional_browser_args; },
         R"("--flag")", [](W s) { return s.additional_browser_args == "--flag"; }},
        {"shadow", "", [](W s) { return s.shadow; }, "false", [](W s) { return !s.shadow; }},
        {"windowEffects", "window-effects", [](W s) { return !s.window_effects; },
         R"({"effects": ["mica"], "radius": 4, "color": [1, 2, 3, 255]})",
         [](W s) {
             return s.window_effects == WindowEffects{{"mica"}, std::nullopt, 4.0, std::array<std::uint8_t, 4>{1, 2, 3, 255}};
         }},
        {"incognito", "", [](W s) { return !s.incognito; }, "true", [](W s) { return s.incognito; }},
        {"parent", "", [](W s) { return !s.parent; }, R"("owner")", [](W s) { return s.parent == "owner"; }},
        {"proxyUrl", "", [](W s) { return !s.proxy_url; }, R"("http://127.0.0.1:8080")",
         [](W s) { return s.proxy_url && s.proxy_url->port == 8080; }},
        {"zoomHotkeysEnabled", "", [](W s) { return !s.zoom_hotkeys_enabled; }, "true",
         [](W s) { return s.zoom_hotkeys_enabled; }},
        {"browserExtensionsEnabled", "", [](W s) { return !s.browser_extensions_enabled; }, "true",
         [](W s) { return s.browser_extensions_enabled; }},
    };
    return cases;
}

WindowSettings read_ok(const std::string& text) {
    auto read = read_window_settings(text);
    EXPECT_TRUE(read.has_value()) << text << ": " << (read ? "" : read.error().message);
    return read ? *read : WindowSettings{};
}

TEST(WindowSettingsReader, KeysInOrderWithTheirKebabSpellings) {
    const auto& cases = key_cases();
    ASSERT_EQ(cases.size(), window_settings_keys.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(window_settings_keys[i].camel, cases[i].camel) << i;
        EXPECT_EQ(window_settings_keys[i].kebab, cases[i].kebab) << i;
    }
}

TEST(WindowSettingsReader, AbsentKeysTakeTheirDefaults) {
    const WindowSettings empty = read_ok("{}");
    EXPECT_EQ(empty, WindowSettings{});
    for (const auto& c : key_cases()) EXPECT_TRUE(c.is_default(empty)) << c.camel;
}

TEST(WindowSettingsReader, EachKeyIsReadUnderItsCamelAndKebabNames) {
    for (const auto& c : key_cases()) {
        const std::string camel = "{\"" + std::string(c.camel) + "\": " + std::string(c.other_value) + "}";
        const WindowSettings read = read_ok(camel);
        EXPECT_TRUE(c.has_other(read)) << camel;
        // Only that key changed.
        for (const auto& other : key_cases()) {
            if (other.camel != c.camel) EXPECT_TRUE(other.is_default(read)) << camel << " moved " << other.camel;
        }
        if (!c.kebab.empty()) {
            const std::string kebab = "{\"" + std::string(c.kebab) + "\": " + std::string(c.other_value) + "}";
            EXPECT_EQ(read_ok(kebab), read) << kebab;
        }
    }
}

TEST(WindowSettingsReader, NullLeavesOptionalKeysUnsetAndUnknownKeysAreIgnored) {
    EXPECT_EQ(read_ok(R"({"x": null, "theme": null, "windowEffects": null, "somethingElse": [1, 2]})"),
              WindowSettings{});
    EXPECT_EQ(read_ok(R"({"url": "dictionary/index.html"})").url, WindowUrl{AppPage{"dictionary/index.html"}});
}

TEST(WindowSettingsReader, AWindowAddressReadsBackAsWhatWasRead) {
    // Written back as its text: an outside address by Url::text(), an app page by its path.
    const auto written = [](const WindowUrl& url) {
        if (const auto* page = std::get_if<ExternalPage>(&url)) return page->url.text();
        return std::get<AppPage>(url).path.string();
    };
    const std::string_view addresses[] = {"http://a:b:/", "http://a::/", "http://a:/", "HTTP://Host:80",
                                          "index.html"};
    for (const std::string_view address : addresses) {
        const WindowUrl read = read_ok("{\"url\": \"" + std::string(address) + "\"}").url;
        const WindowUrl again = read_ok("{\"url\": \"" + written(read) + "\"}").url;
        EXPECT_EQ(again, read) << address << " -> " << written(read);
    }
    EXPECT_EQ(read_ok(R"({"url": "http://a:b:/"})").url, WindowUrl{AppPage{"http://a:b:/"}});
}

TEST(WindowSettingsReader, RefusesWithAMessageNamingTheKey) {
    const struct {
        std::string_view text;
        std::string_view message;
    } cases[] = {
        {R"({"width": 1000, "width": 1200})", R"(key "width" is given twice)"},
        {R"({"title": "a", "height": 1, "title": "b"})", R"(key "title" is given twice)"},
        {R"({"minWidth": 1, "min-width": 2})", R"(key "minWidth" is given twice)"},
        {R"({"skip-taskbar": true, "skip-taskbar": false})", R"(key "skipTaskbar" is given twice)"},
        {R"({"windowEffects": {"effects": [], "effects": ["blur"]}})", R"(key "effects" is given twice)"},
        {R"({"width": "wide"})", R"(key "width": expected a number)"},
        {R"({"create": 1})", R"(key "create": expected a boolean)"},
        {R"({"label": null})", R"(key "label": expected a string)"},
        {R"({"theme": "purple"})", R"(key "theme": expected "light", "dark" or null)"},
        {R"({"title-bar-style": "Hidden"})", R"(key "titleBarStyle": expected "Visible", "Transparent" or "Overlay")"},
        {R"({"proxyUrl": "not an address"})",
         R"(key "proxyUrl": expected an absolute address (a relative address needs a base address))"},
        {R"({"proxyUrl": "http://127.0.0.1:99999"})",
         R"(key "proxyUrl": expected an absolute address (the port is above 65535))"},
        {R"({"window-effects": {"color": [1, 2, 3]}})", "key \"windowEffects\": expected an object"},
        {R"({"width": 1000)", "window settings are not valid JSON"},
        {R"(["main"])", "window settings must be a JSON object"},
    };
    for (const auto& c : cases) {
        const auto read = read_window_settings(c.text);
        ASSERT_FALSE(read.has_value()) << c.text;
        EXPECT_TRUE(read.error().message.starts_with(c.message)) << c.text << " gave " << read.error().message;
    }
}

}  // namespace
}  // namespace lorvan
