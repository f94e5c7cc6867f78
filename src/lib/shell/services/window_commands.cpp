// The "window" service's answers to its granted reading commands, read from the live window and
// the screen, and the title bar's maximise toggle. Sizes and positions are physical pixels
// (logical times the scale factor).
#include "shell/services/service_commands.hpp"

#include <cmath>

#include "shell/shell_manager.hpp"

namespace lorvan {
namespace {

// The window a command is about: the one named by "label" when given, else the caller's.
std::expected<WindowId, std::string> window_of(const ShellHandle& shell,
                                               const nlohmann::json& args,
                                               const CommandCaller& caller) {
    // The caller's window is the default; args that are not an object, or a "label" that is absent
    // or not a string, leave it in place.
    WindowId id = caller.window;
    if (args.is_object() && args.contains("label") && args["label"].is_string()) {
        // find_window hands back a copy taken under windows_mutex, so no lock is held from here
        // on.
        auto entry = shell->find_window(args["label"].get<std::string>());
        if (!entry) return std::unexpected("window not found");
        id = entry->id;
    }
    // A window found by label, or the caller's own, may still have no live state in the layer;
    // both cases fail with the same message.
    if (!shell->layer().window_state(id)) return std::unexpected(std::string("window not found"));
    return id;
}

// Resolves the window as window_of does and returns its state by value, so each reader works on a
// snapshot.
std::expected<WindowState, std::string> state_of(const ShellHandle& shell,
                                                 const nlohmann::json& args,
                                                 const CommandCaller& caller) {
    auto id = window_of(shell, args, caller);
    if (!id) return std::unexpected(id.error());
    auto state = shell->layer().window_state(*id);
    if (!state) return std::unexpected(std::string("window not found"));
    return *state;
}

// Logical to physical pixels, rounded half away from zero: 801 logical at scale 1.25 is 1001.25,
// which gives 1001.
long physical(double logical, double scale) { return std::lround(logical * scale); }

nlohmann::json physical_position(double x, double y, double scale) {
    return {{"x", physical(x, scale)}, {"y", physical(y, scale)}};
}

nlohmann::json physical_size(double width, double height, double scale) {
    return {{"width", physical(width, scale)}, {"height", physical(height, scale)}};
}

// Every rectangle is scaled by the monitor's own factor, so on a 2.0 monitor at logical x 1920 the
// position reads 3840; a monitor without a name gives null for "name".
nlohmann::json monitor_json(const MonitorInfo& m) {
    const double s = m.scale_factor;
    return {{"name", m.name ? nlohmann::json(*m.name) : nlohmann::json(nullptr)},
            {"position", physical_position(m.bounds.x, m.bounds.y, s)},
            {"size", physical_size(m.bounds.width, m.bounds.height, s)},
            {"workArea",
             {{"position", physical_position(m.work_area.x, m.work_area.y, s)},
              {"size", physical_size(m.work_area.width, m.work_area.height, s)}}},
            {"scaleFactor", s}};
}

nlohmann::json monitor_or_null(const std::optional<MonitorInfo>& monitor) {
    return monitor ? monitor_json(*monitor) : nlohmann::json(nullptr);
}

// The far edges belong to the next monitor.
bool holds(const ScreenRect& r, double x, double y) {
    // A half-open test: a rect at x 0 with width 1920 holds 1919.9 but not 1920.
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

ScreenRect physical_rect(const ScreenRect& r, double scale) {
    return {double(physical(r.x, scale)), double(physical(r.y, scale)),
            double(physical(r.width, scale)), double(physical(r.height, scale))};
}

// The monitor that holds a physical point.
std::optional<MonitorInfo> monitor_at(const std::vector<MonitorInfo>& monitors, double x,
                                      double y) {
    // The physical point is compared with each monitor's bounds scaled by that monitor's factor;
    // the first match in list order wins, and a point on no monitor gives nothing.
    for (const MonitorInfo& m : monitors)
        if (holds(physical_rect(m.bounds, m.scale_factor), x, y)) return m;
    return std::nullopt;
}

// Integer and floating JSON numbers both pass and come out as double; a missing key, a non-number,
// or args that are not an object give an error that names the argument.
std::expected<double, std::string> number_argument(const nlohmann::json& args, const char* name) {
    if (!args.is_object() || !args.contains(name) || !args[name].is_number())
        return std::unexpected("missing number argument \"" + std::string(name) + "\"");
    return args[name].get<double>();
}

using Reader = nlohmann::json (*)(const WindowState&);

// The reader is a plain function pointer, so only capture-free lambdas fit; a failed window lookup
// is returned unchanged and the reader is never called.
void add_reader(CoreService& service, const char* command, Reader read) {
    service.add_command(command, [read](const ShellHandle& shell, const nlohmann::json& args,
                                        const CommandCaller& caller) -> CommandResult {
        auto state = state_of(shell, args, caller);
        if (!state) return std::unexpected(state.error());
        return read(*state);
    });
}

void add_screen_commands(CoreService& service) {
    service.add_command("available_monitors", [](const ShellHandle& shell, const nlohmann::json&,
                                                 const CommandCaller&) -> CommandResult {
        // With no monitors the answer is an empty array, not an error.
        nlohmann::json all = nlohmann::json::array();
        for (const MonitorInfo& monitor : shell->layer().monitors())
            all.push_back(monitor_json(monitor));
        return all;
    });
    service.add_command("primary_monitor", [](const ShellHandle& shell, const nlohmann::json&,
                                              const CommandCaller&) -> CommandResult {
        // Null when the layer reports no primary monitor.
        return monitor_or_null(shell->layer().primary_monitor());
    });
    service.add_command("current_monitor", [](const ShellHandle& shell, const nlohmann::json& args,
                                              const CommandCaller& caller) -> CommandResult {
        // An unknown label is an error, but a known window that the layer places on no monitor
        // answers null.
        auto id = window_of(shell, args, caller);
        if (!id) return std::unexpected(id.error());
        return monitor_or_null(shell->layer().window_monitor(*id));
    });
    service.add_command("monitor_from_point", [](const ShellHandle& shell,
                                                 const nlohmann::json& args,
                                                 const CommandCaller&) -> CommandResult {
        // x is checked before y, so when both are missing the error names "x"; the point is taken
        // as physical pixels.
        auto x = number_argument(args, "x");
        if (!x) return std::unexpected(x.error());
        auto y = number_argument(args, "y");
        if (!y) return std::unexpected(y.error());
        return monitor_or_null(monitor_at(shell->layer().monitors(), *x, *y));
    });
    service.add_command("cursor_position", [](const ShellHandle& shell, const nlohmann::json&,
                                              const CommandCaller&) -> CommandResult {
        WebViewLayer& layer = shell->layer();
        auto point = layer.cursor_position();
        // No pointer position answers null rather than an error.
        if (!point) return nlohmann::json(nullptr);
        // Logical to physical by the scale of the monitor under the pointer.
        double scale = 1;
        // The logical point is matched against logical bounds; when no monitor holds it the scale
        // stays 1 and the point passes through unscaled.
        for (const MonitorInfo& m : layer.monitors()) {
            if (holds(m.bounds, point->x, point->y)) {
                scale = m.scale_factor;
                break;
            }
        }
        return physical_position(point->x, point->y, scale);
    });
    service.add_command("theme", [](const ShellHandle& shell, const nlohmann::json& args,
                                    const CommandCaller& caller) -> CommandResult {
        auto id = window_of(shell, args, caller);
        if (!id) return std::unexpected(id.error());
        // A live window for which the layer reports no theme is treated as missing.
        auto theme = shell->layer().window_theme(*id);
        if (!theme) return std::unexpected(std::string("window not found"));
        // Any theme other than dark reads as "light".
        return *theme == WindowTheme::dark ? "dark" : "light";
    });
}

}  // namespace

void add_window_commands(CoreService& service) {
    service.add_command("get_all_windows", [](const ShellHandle& shell, const nlohmann::json&,
                                              const CommandCaller&) -> CommandResult {
        nlohmann::json labels = nlohmann::json::array();
        // The lock covers the whole copy so the list cannot change mid-loop; labels come out in
        // the list's order.
        std::lock_guard lock(shell->windows_mutex);
        for (const WindowEntry& window : shell->windows) labels.push_back(window.label);
        return labels;
    });
    add_reader(service, "title", [](const WindowState& s) -> nlohmann::json { return s.title; });
    add_reader(service, "scale_factor",
               [](const WindowState& s) -> nlohmann::json { return s.scale_factor; });
    auto position = [](const WindowState& s) -> nlohmann::json {
        return physical_position(s.x, s.y, s.scale_factor);
    };
    add_reader(service, "inner_position", position);
    add_reader(service, "outer_position", position);
    // Each size scales its own width and height: an inner size of 800 by 600 at scale 1.5 gives
    // 1200 by 900.
    add_reader(service, "inner_size", [](const WindowState& s) -> nlohmann::json {
        return physical_size(s.inner_width, s.inner_height, s.scale_factor);
    });
    add_reader(service, "outer_size", [](const WindowState& s) -> nlohmann::json {
        return physical_size(s.outer_width, s.outer_height, s.scale_factor);
    });
    add_reader(service, "is_fullscreen", [](const WindowState& s) -> nlohmann::json { return s.fullscreen; });
    add_reader(service, "is_minimized", [](const WindowState& s) -> nlohmann::json { return s.minimized; });
    add_reader(service, "is_maximized", [](const WindowState& s) -> nlohmann::json { return s.maximized; });
    add_reader(service, "is_focused", [](const WindowState& s) -> nlohmann::json { return s.focused; });
    add_reader(service, "is_decorated", [](const WindowState& s) -> nlohmann::json { return s.decorated; });
    add_reader(service, "is_resizable", [](const WindowState& s) -> nlohmann::json { return s.resizable; });
    add_reader(service, "is_closable", [](const WindowState& s) -> nlohmann::json { return s.closable; });
    add_reader(service, "is_visible", [](const WindowState& s) -> nlohmann::json { return s.visible; });
    // A window that cannot be resized cannot be maximised either.
    add_reader(service, "is_maximizable",
               [](const WindowState& s) -> nlohmann::json { return s.resizable && s.maximizable; });
    add_reader(service, "is_minimizable", [](const WindowState& s) -> nlohmann::json { return s.minimizable; });
    // Only set_enabled could disable a window, and no page may call it.
    add_reader(service, "is_enabled", [](const WindowState&) -> nlohmann::json { return true; });
    // The monitor, pointer and theme commands join this same service.
    add_screen_commands(service);
    // The title bar's double click: a window that cannot be resized or maximised keeps its size.
    service.add_command("internal_toggle_maximize",
                        [](const ShellHandle& shell, const nlohmann::json& args,
                           const CommandCaller& caller) -> CommandResult {
                            // As with the readers, args may name another window by "label".
                            auto id = window_of(shell, args, caller);
                            if (!id) return std::unexpected(id.error());
                            auto state = shell->layer().window_state(*id);
                            if (!state) return std::unexpected(std::string("window not found"));
                            // Flips the current maximised state; when the window may not be
                            // maximised the call still succeeds with null and nothing changes.
                            if (state->resizable && state->maximizable)
                                shell->layer().set_maximized(*id, !state->maximized);
                            return nullptr;
                        });
}

}  // namespace lorvan
