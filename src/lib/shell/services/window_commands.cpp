// The "window" service's answers to its granted reading commands, read from the live window.
// Sizes and positions are physical pixels (logical times the scale factor).
#include "shell/services/service_commands.hpp"

#include <cmath>

#include "shell/shell_manager.hpp"

namespace lorvan {
namespace {

// The window a command reads: the one named by "label" when given, else the caller's.
std::expected<WindowState, std::string> state_of(const ShellHandle& shell,
                                                 const nlohmann::json& args,
                                                 const CommandCaller& caller) {
    WindowId id = caller.window;
    if (args.is_object() && args.contains("label") && args["label"].is_string()) {
        auto entry = shell->find_window(args["label"].get<std::string>());
        if (!entry) return std::unexpected("window not found");
        id = entry->id;
    }
    auto state = shell->layer().window_state(id);
    if (!state) return std::unexpected(std::string("window not found"));
    return *state;
}

long physical(double logical, double scale) { return std::lround(logical * scale); }

using Reader = nlohmann::json (*)(const WindowState&);

void add_reader(CoreService& service, const char* command, Reader read) {
    service.add_command(command, [read](const ShellHandle& shell, const nlohmann::json& args,
                                        const CommandCaller& caller) -> CommandResult {
        auto state = state_of(shell, args, caller);
        if (!state) return std::unexpected(state.error());
        return read(*state);
    });
}

// What the web-view layer does not report: monitors, the cursor and the theme.
void add_unreported(CoreService& service, const char* command) {
    service.add_command(command, [command](const ShellHandle&, const nlohmann::json&,
                                           const CommandCaller&) -> CommandResult {
        return std::unexpected(std::string(command) + " is not reported by this window layer");
    });
}

}  // namespace

void add_window_commands(CoreService& service) {
    service.add_command("get_all_windows", [](const ShellHandle& shell, const nlohmann::json&,
                                              const CommandCaller&) -> CommandResult {
        nlohmann::json labels = nlohmann::json::array();
        std::lock_guard lock(shell->windows_mutex);
        for (const WindowEntry& window : shell->windows) labels.push_back(window.label);
        return labels;
    });
    add_reader(service, "title", [](const WindowState& s) -> nlohmann::json { return s.title; });
    add_reader(service, "scale_factor",
               [](const WindowState& s) -> nlohmann::json { return s.scale_factor; });
    auto position = [](const WindowState& s) -> nlohmann::json {
        return {{"x", physical(s.x, s.scale_factor)}, {"y", physical(s.y, s.scale_factor)}};
    };
    add_reader(service, "inner_position", position);
    add_reader(service, "outer_position", position);
    add_reader(service, "inner_size", [](const WindowState& s) -> nlohmann::json {
        return {{"width", physical(s.inner_width, s.scale_factor)},
                {"height", physical(s.inner_height, s.scale_factor)}};
    });
    add_reader(service, "outer_size", [](const WindowState& s) -> nlohmann::json {
        return {{"width", physical(s.outer_width, s.scale_factor)},
                {"height", physical(s.outer_height, s.scale_factor)}};
    });
    add_reader(service, "is_fullscreen", [](const WindowState& s) -> nlohmann::json { return s.fullscreen; });
    add_reader(service, "is_minimized", [](const WindowState& s) -> nlohmann::json { return s.minimized; });
    add_reader(service, "is_maximized", [](const WindowState& s) -> nlohmann::json { return s.maximized; });
    add_reader(service, "is_focused", [](const WindowState& s) -> nlohmann::json { return s.focused; });
    add_reader(service, "is_decorated", [](const WindowState& s) -> nlohmann::json { return s.decorated; });
    add_reader(service, "is_resizable", [](const WindowState& s) -> nlohmann::json { return s.resizable; });
    add_reader(service, "is_closable", [](const WindowState& s) -> nlohmann::json { return s.closable; });
    add_reader(service, "is_visible", [](const WindowState& s) -> nlohmann::json { return s.visible; });
    // GTK has no maximise switch of its own: a window that cannot be resized cannot be maximised.
    add_reader(service, "is_maximizable", [](const WindowState& s) -> nlohmann::json { return s.resizable; });
    // GTK lets the window manager minimise every top-level window; nothing here turns it off.
    add_reader(service, "is_minimizable", [](const WindowState&) -> nlohmann::json { return true; });
    // Only set_enabled could disable a window, and no page may call it.
    add_reader(service, "is_enabled", [](const WindowState&) -> nlohmann::json { return true; });
    for (const char* command : {"current_monitor", "primary_monitor", "monitor_from_point",
                                "available_monitors", "cursor_position", "theme"})
        add_unreported(service, command);
}

}  // namespace lorvan
