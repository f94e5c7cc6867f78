// A built-in command module of the shell: a name, an initialise step, a page initialisation
// script, and its commands. A service's commands can come from a file of their own
// (services/<name>_commands.cpp) through add_command().
// Threads: the main thread only.
#pragma once

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "access/access_policy.hpp"
#include "webview/web_view_layer.hpp"

namespace lorvan {

struct ShellManager;
using ShellHandle = std::shared_ptr<ShellManager>;

// Who called a command: the calling web view's window and labels, the grants that let the
// call through the access check, and the calling document (as its page script names it).
struct CommandCaller {
    WindowId window = 0;
    std::string window_label;
    std::string webview_label;
    std::vector<CommandGrant> grants;
    std::string document;
};

using CommandResult = std::expected<nlohmann::json, std::string>;
using CommandHandler = std::function<CommandResult(const ShellHandle& shell,
                                                   const nlohmann::json& args,
                                                   const CommandCaller& caller)>;
// Runs at registration and again in the final pass, so it must accept being run twice.
using ServiceInitialiser =
    std::function<std::expected<void, std::string>(const ShellHandle& shell,
                                                   const nlohmann::json& config)>;

class CoreService {
public:
    explicit CoreService(std::string name, ServiceInitialiser initialise = {},
                         std::string init_script = {});

    const std::string& name() const { return name_; }
    const std::string& init_script() const { return init_script_; }

    // A command added twice keeps the last handler.
    void add_command(const std::string& command, CommandHandler handler);
    // A copy of the command's handler, so it can run without the service store's lock.
    std::optional<CommandHandler> command_handler(const std::string& command) const;

    std::expected<void, std::string> initialise(const ShellHandle& shell,
                                                const nlohmann::json& config);
    // The configuration each initialise run was given, in order (two runs after build_shell).
    const std::vector<nlohmann::json>& initialisations() const { return initialisations_; }

private:
    std::string name_;
    ServiceInitialiser initialise_;
    std::string init_script_;
    std::map<std::string, CommandHandler> commands_;
    std::vector<nlohmann::json> initialisations_;
};

}  // namespace lorvan
