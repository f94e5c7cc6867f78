// The shell's builder with its defaults, and the built shell. run_application makes the
// builder, gives it its setup hook, and hands it to build_shell.
// Threads: the main thread.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/core_service.hpp"
#include "shell/shell_manager.hpp"
#include "shell/shell_runtime.hpp"

namespace lorvan {

// Run once at Ready, after the windows exist; an error becomes the setup error.
using SetupHook = std::function<std::expected<void, std::string>(const ShellHandle& shell)>;

// Builds a menu for the windows; the system gives none.
using MenuBuilder = std::function<void(const ShellHandle& shell)>;

enum class RawInputFilter {
    foreground_only,  // the default
    always_filter,    // no raw input at all
    never_filter,     // raw input in the background too
};

struct ShellBuilder {
    std::string ipc_token;
    std::string ipc_script;  // the page IPC script rendered with ipc_token
    AppCommandHandler app_command_handler;
    SetupHook setup_hook;
    std::vector<CoreService> services;
    std::optional<MenuBuilder> menu_builder;
    bool event_loop_any_thread = false;
    RawInputFilter raw_input_filter = RawInputFilter::foreground_only;
    // Which web-view layer the shell runs on: WebKitGTK unless a test gives the headless one.
    WebViewLayerFactory make_layer;
};

// The built shell: the shared manager, the runtime, and the hook taken out at Ready.
struct AppShell {
    ShellHandle manager;
    std::shared_ptr<ShellRuntime> runtime;
    SetupHook setup_hook;
};

// Handles no call and reports it as not handled.
std::optional<CommandResult> handle_no_command(const ShellHandle& shell,
                                               const std::string& command,
                                               const nlohmann::json& args,
                                               const CommandCaller& caller);

// The defaults; a failing OS random source is a fatal stop.
ShellBuilder new_shell_builder();

void set_setup_hook(ShellBuilder& builder, SetupHook hook);

}  // namespace lorvan
