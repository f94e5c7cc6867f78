#include "shell/build_shell.hpp"

#include <variant>

#include "runtime/debug_form.hpp"
#include "runtime/fatal_error.hpp"
#include "runtime/process.hpp"
#include "runtime/process_records.hpp"
#include "shell/core_services.hpp"
#include "shell/shell_states.hpp"

namespace lorvan {

std::expected<void, ShellError> initialize_service(
    CoreService& service, const ShellHandle& shell,
    const std::map<std::string, nlohmann::json>& settings) {
    auto found = settings.find(service.name());
    const nlohmann::json config = found == settings.end() ? nlohmann::json() : found->second;
    auto done = service.initialise(shell, config);
    if (!done)
        return std::unexpected(
            ShellError{ShellError::Kind::service_initialisation, service.name(), done.error()});
    return {};
}

std::optional<std::filesystem::path> resolve_resource_directory() {
    const auto& executable = starting_executable();
    if (!executable || !executable->has_parent_path()) return std::nullopt;
    return executable->parent_path();
}

namespace {

std::expected<void, ShellError> register_service(const ShellHandle& shell, CoreService service) {
    std::lock_guard lock(shell->service_store.mutex);
    auto done = initialize_service(service, shell, shell->context.settings.service_settings);
    if (!done) return done;
    shell->service_store.services.push_back(std::move(service));
    return {};
}

void apply_fixed_runtime(const ShellManager& shell, std::source_location where) {
    const auto& mode = shell.context.settings.packaging.windows.webview_install_mode;
    const auto* fixed = std::get_if<FixedRuntime>(&mode);
    if (!fixed) return;
    if (!shell.states.find<EnvironmentRecord>())
        fatal_error("a shared state was looked up before it was stored: EnvironmentRecord", where);
    const auto directory = resolve_resource_directory();
    if (!directory) return;
    const std::string value = (*directory / fixed->path).string();
    auto set = set_environment_variable(browser_folder_variable, value);
    if (!set)
        fatal_error(std::string("failed to set environment variable ") + browser_folder_variable +
                        " to " + quoted_debug_form(value) + ": " + debug_form(set.error()),
                    where);
}

}  // namespace

std::expected<AppShell, ShellError> build_shell(ShellBuilder builder, AppContext context,
                                                std::source_location where) {
    // 1. The manager, owning the context whole; the store starts with the builder's services.
    auto shell = std::make_shared<ShellManager>();
    shell->context = std::move(context);
    shell->service_store.services = std::move(builder.services);
    shell->ipc_token = std::move(builder.ipc_token);
    shell->ipc_script = std::move(builder.ipc_script);
    shell->app_command_handler = std::move(builder.app_command_handler);

    // 2. The event loop and its layer. Menu accelerators need no message hook under GTK.
    auto runtime = create_shell_runtime(builder.make_layer, builder.event_loop_any_thread, where);
    if (!runtime) return std::unexpected(ShellError{ShellError::Kind::runtime, {}, runtime.error()});
    // 3-4. Menu events reach GTK handlers directly, and raw input has no counterpart here, so
    // neither the forwarder nor the raw-input filter has anything to install.
    // 5. The shell keeps a handle to the runtime.
    shell->runtime = *runtime;
    // 6. A menu only when one is given.
    if (builder.menu_builder) (*builder.menu_builder)(shell);

    // 7. The core services, each initialised as it is registered.
    for (auto make : {make_path_service, make_event_service, make_window_service,
                      make_webview_service, make_app_service, make_resources_service,
                      make_image_service, make_menu_service}) {
        if (auto done = register_service(shell, make()); !done) return std::unexpected(done.error());
    }
    // 8. The shared states; a second state of a type would be dropped.
    shell->states.manage(collect_command_line());
    shell->states.manage(ServiceScopes{});
    shell->states.manage(new_shared_hash_map());
    // 9. The channel service.
    if (auto done = register_service(shell, make_channel_service()); !done)
        return std::unexpected(done.error());
    // 10. The fixed web-view runtime, only in that install mode.
    apply_fixed_runtime(*shell, where);
    // 11. Every service once more, in store order.
    {
        // A C++ mutex is never poisoned: a failed service leaves the store as it was.
        std::lock_guard lock(shell->service_store.mutex);
        for (CoreService& service : shell->service_store.services) {
            auto done = initialize_service(service, shell, shell->context.settings.service_settings);
            if (!done) return std::unexpected(done.error());
        }
    }
    // 12.
    return AppShell{shell, *runtime, std::move(builder.setup_hook)};
}

}  // namespace lorvan
