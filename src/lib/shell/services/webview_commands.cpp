// The "webview" service's answers: the web views that exist, where the caller's lies, and the
// developer tools' toggle.
#include "shell/services/service_commands.hpp"

#include <cmath>

#include "shell/shell_manager.hpp"

namespace lorvan {

void add_webview_commands(CoreService& service) {
    service.add_command("get_all_webviews", [](const ShellHandle& shell, const nlohmann::json&,
                                               const CommandCaller&) -> CommandResult {
        nlohmann::json views = nlohmann::json::array();
        std::lock_guard lock(shell->windows_mutex);
        for (const WindowEntry& window : shell->windows)
            for (const WebViewEntry& view : window.web_views)
                views.push_back({{"windowLabel", window.label}, {"label", view.label}});
        return views;
    });
    // The web view fills its window's client area: it sits at the client area's corner and has
    // the window's inner size.
    service.add_command("webview_position", [](const ShellHandle& shell, const nlohmann::json&,
                                               const CommandCaller& caller) -> CommandResult {
        if (!shell->layer().window_state(caller.window))
            return std::unexpected(std::string("webview not found"));
        return nlohmann::json{{"x", 0}, {"y", 0}};
    });
    service.add_command("webview_size", [](const ShellHandle& shell, const nlohmann::json&,
                                           const CommandCaller& caller) -> CommandResult {
        auto state = shell->layer().window_state(caller.window);
        if (!state) return std::unexpected(std::string("webview not found"));
        return nlohmann::json{{"width", std::lround(state->inner_width * state->scale_factor)},
                              {"height", std::lround(state->inner_height * state->scale_factor)}};
    });
    service.add_command("internal_toggle_devtools", [](const ShellHandle& shell,
                                                       const nlohmann::json&,
                                                       const CommandCaller& caller) -> CommandResult {
        auto toggled = shell->layer().toggle_devtools(caller.window);
        if (!toggled) return std::unexpected(toggled.error());
        return nullptr;
    });
}

}  // namespace lorvan
