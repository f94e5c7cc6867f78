/*
 * Stores a service's name, initialiser, page script and command handlers. It also records each
 * configuration passed to initialise before running the initialiser.
 */
#include "shell/core_service.hpp"

namespace lorvan {

CoreService::CoreService(std::string name, ServiceInitialiser initialise, std::string init_script)
    : name_(std::move(name)),
      initialise_(std::move(initialise)),
      init_script_(std::move(init_script)) {}

void CoreService::add_command(const std::string& command, CommandHandler handler) {
    commands_[command] = std::move(handler);
}

std::optional<CommandHandler> CoreService::command_handler(const std::string& command) const {
    auto found = commands_.find(command);
    // A command bound to an empty handler counts as absent.
    if (found == commands_.end() || !found->second) return std::nullopt;
    return found->second;
}

std::expected<void, std::string> CoreService::initialise(const ShellHandle& shell,
                                                         const nlohmann::json& config) {
    // Recorded even when no initialiser is set, so initialisations() counts every run.
    initialisations_.push_back(config);
    if (!initialise_) return {};
    return initialise_(shell, config);
}

}  // namespace lorvan
