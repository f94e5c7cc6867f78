// The "app" service's answers: the product's name and version, the shell's own version, and
// the icon that windows without one of their own get.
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
    // Not among the shipped grants: only a policy that grants it reaches it.
    service.add_command("default_window_icon", [](const ShellHandle& shell, const nlohmann::json&,
                                                  const CommandCaller&) -> CommandResult {
        const auto& icon = shell->context.default_window_icon;
        if (!icon) return nullptr;
        return nlohmann::json{{"width", icon->width},
                              {"height", icon->height},
                              {"rgba", std::vector<std::uint8_t>(icon->rgba.begin(), icon->rgba.end())}};
    });
    service.add_command("shell_version",
                        [](const ShellHandle&, const nlohmann::json&,
                           const CommandCaller&) -> CommandResult { return shell_version_text; });
}

}  // namespace lorvan
