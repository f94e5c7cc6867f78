// Builds the shell from the builder and the context: the event loop on the main thread, the nine
// core services registered and initialised, the shared states stored, nothing shown yet.
// Threads: the main thread.
#pragma once

#include <expected>
#include <filesystem>
#include <source_location>

#include "context/app_context.hpp"
#include "shell/shell_builder.hpp"
#include "shell/shell_error.hpp"

namespace lorvan {

std::expected<AppShell, ShellError> build_shell(
    ShellBuilder builder, AppContext context,
    std::source_location where = std::source_location::current());

// Runs a service's initialise step with its entry of service_settings (JSON null when absent).
std::expected<void, ShellError> initialize_service(CoreService& service, const ShellHandle& shell,
                                                   const std::map<std::string, nlohmann::json>& settings);

// The directory the executable lives in; nothing when the executable's path is unknown.
std::optional<std::filesystem::path> resolve_resource_directory();

// The name of the variable the fixed-runtime install mode sets.
inline constexpr const char* browser_folder_variable = "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";

}  // namespace lorvan
