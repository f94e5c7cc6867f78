/*
 * Reads one window's settings from JSON text into a WindowSettings that starts at every field's
 * default. Parsing runs first with a callback that records repeated keys, counting a camel key and
 * its listed kebab spelling as the same key. A Reader then indexes the top-level object under
 * camel-case names. One typed read per key overwrites its field only when the key is present, and
 * the first failure in key-list order is reported. Keys outside the table are indexed but never
 * read, so they are ignored.
 */
#include "context/window_settings_reader.hpp"

#include <cctype>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/debug_form.hpp"

namespace lorvan {

namespace {

using nlohmann::json;

// The camel-case key for a spelling the reader accepts, or the spelling itself if unknown.
std::string canonical_key(const std::string& key) {
    // This is a linear scan of the key table. Entries with an empty kebab spelling are skipped, so
    // an empty JSON key cannot match them.
    for (const auto& entry : window_settings_keys) {
        if (entry.camel == key || (!entry.kebab.empty() && entry.kebab == key)) return std::string(entry.camel);
    }
    return key;
}

// It builds messages such as: key "width": expected a number.
std::unexpected<WindowSettingsError> wrong_kind(std::string_view key, std::string_view expected) {
    return std::unexpected(WindowSettingsError{"key \"" + std::string(key) + "\": expected " + std::string(expected)});
}

// Compares ASCII letters byte by byte without regard to case; texts of different length never
// match.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

class Reader {
public:
    // It stores pointers into the parsed document, so the Reader must not outlive the json it was
    // built from.
    explicit Reader(const json& object) {
        for (const auto& [key, value] : object.items()) values_.emplace_back(canonical_key(key), &value);
    }

    // Returns the first match. After the duplicate check, each canonical name occurs at most once
    // in the top-level object.
    const json* find(std::string_view key) const {
        for (const auto& [name, value] : values_) {
            if (name == key) return value;
        }
        return nullptr;
    }

    // An absent key leaves the default in place. Unlike the optional readers, a null value is an
    // error here.
    std::expected<void, WindowSettingsError> text(std::string_view key, std::string& out) const {
        const json* value = find(key);
        if (value == nullptr) return {};
        if (!value->is_string()) return wrong_kind(key, "a string");
        out = value->get<std::string>();
        return {};
    }

    std::expected<void, WindowSettingsError> optional_text(std::string_view key, std::optional<std::string>& out) const {
        const json* value = find(key);
        // A null value counts as absent, which leaves the field as it was (nullopt by default).
        if (value == nullptr || value->is_null()) return {};
        if (!value->is_string()) return wrong_kind(key, "a string or null");
        out = value->get<std::string>();
        return {};
    }

    std::expected<void, WindowSettingsError> flag(std::string_view key, bool& out) const {
        const json* value = find(key);
        if (value == nullptr) return {};
        if (!value->is_boolean()) return wrong_kind(key, "a boolean");
        out = value->get<bool>();
        return {};
    }

    // Any JSON number, integer or fractional, is read as a double.
    std::expected<void, WindowSettingsError> number(std::string_view key, double& out) const {
        const json* value = find(key);
        if (value == nullptr) return {};
        if (!value->is_number()) return wrong_kind(key, "a number");
        out = value->get<double>();
        return {};
    }

    std::expected<void, WindowSettingsError> optional_number(std::string_view key, std::optional<double>& out) const {
        const json* value = find(key);
        if (value == nullptr || value->is_null()) return {};
        if (!value->is_number()) return wrong_kind(key, "a number or null");
        out = value->get<double>();
        return {};
    }

    // A string that parses as an absolute address becomes an ExternalPage. Anything else, such as
    // "index.html", becomes an app page path; a parse failure is not an error here.
    std::expected<void, WindowSettingsError> url(std::string_view key, WindowUrl& out) const {
        const json* value = find(key);
        if (value == nullptr) return {};
        if (!value->is_string()) return wrong_kind(key, "a string");
        const auto text = value->get<std::string>();
        if (auto parsed = parse_url(text)) out = ExternalPage{std::move(*parsed)};
        else out = AppPage{std::filesystem::path(text)};
        return {};
    }

    // Unlike url, a string that is not an absolute address is an error, and the parser's reason is
    // appended to the message.
    std::expected<void, WindowSettingsError> optional_address(std::string_view key, std::optional<Url>& out) const {
        const json* value = find(key);
        if (value == nullptr || value->is_null()) return {};
        if (!value->is_string()) return wrong_kind(key, "a string or null");
        auto parsed = parse_url(value->get<std::string>());
        if (!parsed) return wrong_kind(key, "an absolute address (" + parsed.error().reason + ")");
        out = std::move(*parsed);
        return {};
    }

    std::expected<void, WindowSettingsError> theme(std::string_view key, std::optional<Theme>& out) const {
        const json* value = find(key);
        if (value == nullptr || value->is_null()) return {};
        if (value->is_string()) {
            const auto text = value->get<std::string>();
            // The comma expression stores the theme and then returns success; "DARK" and "Dark"
            // are accepted too.
            if (equals_ignoring_case(text, "light")) return out = Theme::light, std::expected<void, WindowSettingsError>{};
            if (equals_ignoring_case(text, "dark")) return out = Theme::dark, std::expected<void, WindowSettingsError>{};
        }
        // A non-string value, such as a number or a boolean, also ends up here.
        return wrong_kind(key, "\"light\", \"dark\" or null");
    }

    std::expected<void, WindowSettingsError> title_bar_style(std::string_view key, TitleBarStyle& out) const {
        const json* value = find(key);
        if (value == nullptr) return {};
        if (value->is_string()) {
            const auto text = value->get<std::string>();
            static constexpr std::pair<std::string_view, TitleBarStyle> styles[] = {
                {"visible", TitleBarStyle::visible},
                {"transparent", TitleBarStyle::transparent},
                {"overlay", TitleBarStyle::overlay},
            };
            for (const auto& [name, style] : styles) {
                if (equals_ignoring_case(text, name)) {
                    out = style;
                    return {};
                }
            }
        }
        // The message shows capitalised names, but matching ignores case, so "overlay" is
        // accepted.
        return wrong_kind(key, "\"Visible\", \"Transparent\" or \"Overlay\"");
    }

    std::expected<void, WindowSettingsError> effects(std::string_view key, std::optional<WindowEffects>& out) const {
        const json* value = find(key);
        if (value == nullptr || value->is_null()) return {};
        static constexpr std::string_view shape =
            "an object with \"effects\" (strings), optional \"state\", \"radius\" and \"color\" ([r, g, b, a])";
        // Each of the four members is optional, and unknown members are ignored. Any malformed
        // member reports the whole expected shape.
        if (!value->is_object()) return wrong_kind(key, shape);
        WindowEffects effects;
        if (auto list = value->find("effects"); list != value->end()) {
            if (!list->is_array()) return wrong_kind(key, shape);
            for (const auto& item : *list) {
                if (!item.is_string()) return wrong_kind(key, shape);
                effects.effects.push_back(item.get<std::string>());
            }
        }
        if (auto state = value->find("state"); state != value->end() && !state->is_null()) {
            if (!state->is_string()) return wrong_kind(key, shape);
            effects.state = state->get<std::string>();
        }
        if (auto radius = value->find("radius"); radius != value->end() && !radius->is_null()) {
            if (!radius->is_number()) return wrong_kind(key, shape);
            effects.radius = radius->get<double>();
        }
        if (auto color = value->find("color"); color != value->end() && !color->is_null()) {
            // The color needs exactly four unsigned integers from 0 to 255. [255, 0, 0, 256]
            // fails, and so do negative or fractional parts, which are not unsigned numbers.
            if (!color->is_array() || color->size() != 4) return wrong_kind(key, shape);
            std::array<std::uint8_t, 4> rgba{};
            for (std::size_t i = 0; i < 4; ++i) {
                const auto& part = (*color)[i];
                if (!part.is_number_unsigned() || part.get<std::uint64_t>() > 255) return wrong_kind(key, shape);
                rgba[i] = static_cast<std::uint8_t>(part.get<std::uint64_t>());
            }
            effects.color = rgba;
        }
        // `out` is assigned only after every member has passed, so a failure leaves the field
        // unchanged.
        out = std::move(effects);
        return {};
    }

private:
    // Each pair holds a canonical name and a pointer to its value inside the document.
    std::vector<std::pair<std::string, const json*>> values_;
};

// nlohmann's parser keeps the last of two equal keys without a word, so the callback watches
// every object's keys (the window's under their camel-case names) and remembers the first repeat.
struct DuplicateWatch {
    // Holds one key set per object still open, so keys of a nested object are checked only against
    // each other.
    std::vector<std::set<std::string>> open_objects;
    std::optional<std::string> repeated;

    // Always returns true, so no value is dropped from the document; the callback only observes.
    bool operator()(int depth, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start: open_objects.emplace_back(); break;
            case json::parse_event_t::object_end:
                if (!open_objects.empty()) open_objects.pop_back();
                break;
            case json::parse_event_t::key: {
                auto key = parsed.get<std::string>();
                // Only keys of the top-level object are canonicalised. Keys inside nested objects
                // such as windowEffects are compared exactly as written.
                if (depth == 1) key = canonical_key(key);
                // Only the first repeat is kept, for the error message; later ones are ignored.
                if (!open_objects.empty() && !open_objects.back().insert(key).second && !repeated) repeated = key;
                break;
            }
            default: break;
        }
        return true;
    }
};

}  // namespace

std::string debug_form(const WindowSettingsError& error) {
    // The result has the form WindowSettingsError("message"), with the message quoted.
    return "WindowSettingsError(" + quoted_debug_form(error.message) + ")";
}

std::expected<WindowSettings, WindowSettingsError> read_window_settings(std::string_view json_text) {
    DuplicateWatch watch;
    // With exceptions off, invalid JSON yields a discarded value instead of a throw. std::ref
    // makes the parser use this local watch, so `repeated` can be read after parsing.
    json document = json::parse(json_text.begin(), json_text.end(), std::ref(watch), /*allow_exceptions=*/false);
    if (document.is_discarded()) return std::unexpected(WindowSettingsError{"window settings are not valid JSON"});
    // Checks run in this order: invalid JSON first, then a repeated key, then a top-level value
    // that is not an object.
    if (watch.repeated) return std::unexpected(WindowSettingsError{"key \"" + *watch.repeated + "\" is given twice"});
    // This catches, for example, an array or a bare string at the top level.
    if (!document.is_object()) return std::unexpected(WindowSettingsError{"window settings must be a JSON object"});

    const Reader read(document);
    WindowSettings s;
    // The braced initialiser runs every read, left to right. Fields may be written after an
    // earlier read has failed, but `s` is returned only when every step succeeded.
    const std::expected<void, WindowSettingsError> steps[] = {
        read.text("label", s.label),
        read.flag("create", s.create),
        read.url("url", s.url),
        read.optional_text("userAgent", s.user_agent),
        read.flag("dragDropEnabled", s.drag_drop_enabled),
        read.flag("center", s.center),
        read.optional_number("x", s.x),
        read.optional_number("y", s.y),
        read.number("width", s.width),
        read.number("height", s.height),
        read.optional_number("minWidth", s.min_width),
        read.optional_number("minHeight", s.min_height),
        read.optional_number("maxWidth", s.max_width),
        read.optional_number("maxHeight", s.max_height),
        read.flag("resizable", s.resizable),
        read.flag("maximizable", s.maximizable),
        read.flag("minimizable", s.minimizable),
        read.flag("closable", s.closable),
        read.text("title", s.title),
        read.flag("fullscreen", s.fullscreen),
        read.flag("focus", s.focus),
        read.flag("transparent", s.transparent),
        read.flag("maximized", s.maximized),
        read.flag("visible", s.visible),
        read.flag("decorations", s.decorations),
        read.flag("alwaysOnBottom", s.always_on_bottom),
        read.flag("alwaysOnTop", s.always_on_top),
        read.flag("visibleOnAllWorkspaces", s.visible_on_all_workspaces),
        read.flag("contentProtected", s.content_protected),
        read.flag("skipTaskbar", s.skip_taskbar),
        read.theme("theme", s.theme),
        read.title_bar_style("titleBarStyle", s.title_bar_style),
        read.flag("hiddenTitle", s.hidden_title),
        read.flag("acceptFirstMouse", s.accept_first_mouse),
        read.optional_text("tabbingIdentifier", s.tabbing_identifier),
        read.optional_text("additionalBrowserArgs", s.additional_browser_args),
        read.flag("shadow", s.shadow),
        read.effects("windowEffects", s.window_effects),
        read.flag("incognito", s.incognito),
        read.optional_text("parent", s.parent),
        read.optional_address("proxyUrl", s.proxy_url),
        read.flag("zoomHotkeysEnabled", s.zoom_hotkeys_enabled),
        read.flag("browserExtensionsEnabled", s.browser_extensions_enabled),
    };
    // Keeps exactly one read per entry of window_settings_keys; adding a setting means adding
    // both.
    static_assert(std::size(steps) == window_settings_keys.size());
    for (const auto& step : steps) {
        // The error reported belongs to the first failing key in this list's order, not in the
        // document's order.
        if (!step) return std::unexpected(step.error());
    }
    return s;
}

}  // namespace lorvan
