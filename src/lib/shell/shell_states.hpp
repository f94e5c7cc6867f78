// The three shared states that build_shell stores: the command line, the services' scopes and
// the channel data queue.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace lorvan {

// The process's command-line arguments; stored and otherwise ignored.
struct EnvironmentRecord {
    std::vector<std::string> args;
};

// Scope values granted to services; empty in this system.
struct ServiceScopes {
    std::map<std::string, std::vector<nlohmann::json>> allowed;
    std::map<std::string, std::vector<nlohmann::json>> refused;
};

// Data waiting for a page to fetch it through the channel service, by id.
struct ChannelDataQueue {
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::unordered_map<std::uint32_t, nlohmann::json>> entries =
        std::make_shared<std::unordered_map<std::uint32_t, nlohmann::json>>();
};

// Read from /proc/self/cmdline, argument 0 included; empty when it cannot be read.
EnvironmentRecord collect_command_line();
ChannelDataQueue new_shared_hash_map();

}  // namespace lorvan
