// The "app" service's answers: the product's name and version, and the shell's own version.
#include "shell/services/service_commands.hpp"

#include "shell/shell_manager.hpp"

namespace lorvan {
namespace {

// The version of this shell (as against the product's version in ProductInfo).
constexpr const char* shell_version_text = "1.0.0";

std::string version_text(const SemanticVersion& v) {
    std::string text = std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                       std::to_string(v.patch);
    if (!v.pre_release.empty()) text += "-" + v.pre_release;
    if (!v.build_metadata.empty()) text += "+" + v.build_metadata;
    return text;
}

}  // namespace

void add_app_commands(CoreService& service) {
    service.add_command("name", [](const ShellHandle& shell, const nlohmann::json&,
                                   const CommandCaller&) -> CommandResult {
        return shell->context.product_info.name;
    });
    service.add_command("version", [](const ShellHandle& shell, const nlohmann::json&,
                                      const CommandCaller&) -> CommandResult {
        return version_text(shell->context.product_info.version);
    });
    service.add_command("shell_version",
                        [](const ShellHandle&, const nlohmann::json&,
                           const CommandCaller&) -> CommandResult { return shell_version_text; });
}

}  // namespace lorvan
