/*
 * Creates the windows and runs the layer's event loop for a built shell. drive_event_loop hands
 * the layer two callbacks. The ready callback builds the configured windows, runs the asset step
 * and runs the setup hook. The close_requested callback destroys a window and asks the layer to
 * quit once the table is empty. Windows live in shell->windows under windows_mutex, and each entry
 * gains its web views only after the layer has created them.
 */
#include "shell/event_loop.hpp"

#include <algorithm>

#include "runtime/fatal_error.hpp"
#include "runtime/process.hpp"
#include "shell/prepare_webview.hpp"

namespace lorvan {
namespace {

WindowOptions window_options_of(const WindowSettings& s, const ShellManager& shell) {
    WindowOptions o;
    o.label = s.label;
    o.title = s.title;
    o.width = s.width;
    o.height = s.height;
    o.x = s.x;
    o.y = s.y;
    o.min_width = s.min_width;
    o.min_height = s.min_height;
    o.max_width = s.max_width;
    o.max_height = s.max_height;
    o.center = s.center;
    o.resizable = s.resizable;
    o.maximizable = s.maximizable;
    o.minimizable = s.minimizable;
    o.closable = s.closable;
    o.decorations = s.decorations;
    o.visible = s.visible;
    o.focus = s.focus;
    o.maximized = s.maximized;
    o.fullscreen = s.fullscreen;
    o.always_on_top = s.always_on_top;
    o.always_on_bottom = s.always_on_bottom;
    o.skip_taskbar = s.skip_taskbar;
    o.visible_on_all_workspaces = s.visible_on_all_workspaces;
    if (const auto& icon = shell.context.default_window_icon)
        o.icon = WindowIconPixels{icon->width, icon->height, icon->rgba};
    return o;
}

std::expected<void, ShellError> create_window(const ShellHandle& shell,
                                              const WindowSettings& settings) {
    // Pages and grants name windows by label, so no two windows may share one.
    {
        // The lock covers only this check and is released before the layer is called, so it is
        // never held while a window is created.
        std::lock_guard lock(shell->windows_mutex);
        for (const WindowEntry& w : shell->windows)
            if (w.label == settings.label)
                return std::unexpected(ShellError{ShellError::Kind::window_creation, {},
                                                  "a window labelled \"" + settings.label +
                                                      "\" already exists"});
    }
    WebViewLayer& layer = shell->layer();
    auto window = layer.create_window(window_options_of(settings, *shell));
    if (!window)
        return std::unexpected(ShellError{ShellError::Kind::window_creation, {}, window.error()});
    {
        std::lock_guard lock(shell->windows_mutex);
        // The window enters the table with an empty web-view list, and its web view is appended
        // below once built.
        shell->windows.push_back({*window, settings.label, {}});
    }
    auto prepared = prepare_webview(shell, *window, settings.label, settings);
    if (!prepared) return std::unexpected(prepared.error());
    // Label, start address and origin are copied out here because prepared->options is moved into
    // the layer on the next line.
    WebViewEntry entry{prepared->options.label, prepared->options.start_address,
                       prepared->window_origin};
    auto built = layer.create_web_view(*window, std::move(prepared->options));
    if (!built)
        return std::unexpected(ShellError{ShellError::Kind::window_creation, {}, built.error()});
    std::lock_guard lock(shell->windows_mutex);
    // If the window left the table in the meantime, no entry matches and the web view stays
    // unrecorded.
    for (WindowEntry& w : shell->windows)
        if (w.id == *window) w.web_views.push_back(std::move(entry));
    return {};
}

}  // namespace

std::expected<void, ShellError> create_configured_windows(AppShell& app) {
    const ShellHandle& shell = app.manager;
    shell->setup_done = true;
    for (const WindowSettings& settings : shell->context.settings.windows) {
        if (!settings.create) continue;
        // The first failing window stops the rest: windows already made stay open, and neither the
        // asset step nor the hook runs.
        if (auto done = create_window(shell, settings); !done) return done;
    }
    shell->context.assets.prepare_assets(*shell);
    // std::exchange leaves the shell's hook empty, so a second call to create_configured_windows
    // runs no hook.
    SetupHook hook = std::exchange(app.setup_hook, nullptr);
    if (hook) {
        if (auto done = hook(shell); !done)
            return std::unexpected(ShellError{ShellError::Kind::setup, {}, done.error()});
    }
    return {};
}

void close_window(const ShellHandle& shell, WindowId window) {
    // Nothing in the system listens to close requests, so none is ever refused.
    shell->layer().destroy_window(window);
    bool none_left = false;
    {
        std::lock_guard lock(shell->windows_mutex);
        std::erase_if(shell->windows, [&](const WindowEntry& w) { return w.id == window; });
        // The emptiness is read under the lock, but quit is called only after the lock is
        // released.
        none_left = shell->windows.empty();
    }
    // About to exit: nothing objects, so the loop ends with no explicit code, which is 0.
    if (none_left) shell->layer().quit(0);
}

int drive_event_loop(AppShell& app) {
    ShellHandle shell = app.manager;
    LoopEvents events;
    // Captures app by reference, which is sound because run returns before drive_event_loop's
    // caller can drop app.
    events.ready = [&app] {
        if (auto done = create_configured_windows(app); !done)
            fatal_error("Failed to setup app: " + describe(done.error()));
    };
    // Captures the handle by value, so this callback keeps the manager alive for as long as the
    // layer holds it.
    events.close_requested = [shell](WindowId window) { close_window(shell, window); };
    try {
        const int code = shell->layer().run(std::move(events));
        return code;
    } catch (...) {
        // The layer released its windows; the shell's table goes with them.
        std::lock_guard lock(shell->windows_mutex);
        shell->windows.clear();
        throw;
    }
}

void run_event_loop(AppShell shell) {
    const int code = drive_event_loop(shell);
    // exit_process ends the process with _exit, so the shell's destructor never runs.
    exit_process(code);
}

}  // namespace lorvan
