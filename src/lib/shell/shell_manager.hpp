// The shell's shared core, made once by build_shell and shared by everything that needs it:
// the context's parts, the services, the shared states, the windows, the ipc token.
// Threads: the main thread, except the stores, which guard themselves.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "context/app_context.hpp"
#include "shell/core_service.hpp"
#include "shell/event_listener_registry.hpp"
#include "shell/managed_state_store.hpp"
#include "shell/shell_runtime.hpp"

namespace lorvan {

// A mutex-guarded list of services in registration order.
struct ServiceStore {
    mutable std::mutex mutex;
    std::vector<CoreService> services;
};

// A command that is not a "plugin:" one goes here; nothing handles it by default.
using AppCommandHandler = std::function<std::optional<CommandResult>(
    const ShellHandle& shell, const std::string& command, const nlohmann::json& args,
    const CommandCaller& caller)>;

struct WebViewEntry {
    std::string label;
    std::string start_address;
    std::string window_origin;
};

struct WindowEntry {
    WindowId id = 0;
    std::string label;
    std::vector<WebViewEntry> web_views;
};

struct ShellManager {
    AppContext context;
    ServiceStore service_store;
    ManagedStateStore states;
    EventListenerRegistry listeners;
    std::string ipc_token;
    std::string ipc_script;
    AppCommandHandler app_command_handler;
    std::shared_ptr<ShellRuntime> runtime;
    // The access policy is read-only, but every check takes this lock (policy before window).
    mutable std::mutex policy_mutex;

    mutable std::mutex windows_mutex;
    std::vector<WindowEntry> windows;
    std::atomic<bool> setup_done = false;

    WebViewLayer& layer() const { return *runtime->layer; }
    // A copy of the window's entry, or nothing.
    std::optional<WindowEntry> find_window(const std::string& label) const;
    std::optional<WindowEntry> find_window(WindowId id) const;
};

}  // namespace lorvan
