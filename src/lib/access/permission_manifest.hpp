// The permission manifests of the shell's command modules: for every command a page could call,
// one permission that allows it and one that refuses it, plus each module's default group.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lorvan {

struct PermissionGroup {
    std::string identifier;
    std::string description;
    std::vector<std::string> permissions;  // in the order the group lists them, not sorted
};

struct CommandPermission {
    std::string identifier;
    std::vector<std::string> allow;
    std::vector<std::string> deny;
    std::optional<std::string> description;
    std::optional<std::vector<nlohmann::json>> scope_allow;
    std::optional<std::vector<nlohmann::json>> scope_deny;
    std::optional<std::vector<std::uint8_t>> platforms;
    std::optional<std::uint64_t> permission_version;
};

struct ServiceManifest {
    std::optional<PermissionGroup> default_group;
    std::optional<nlohmann::json> scope_schema;
    std::map<std::string, CommandPermission> permissions;
    std::map<std::string, PermissionGroup> permission_groups;
};

using ManifestMap = std::map<std::string, ServiceManifest>;
using PermissionMap = std::map<std::string, CommandPermission>;

// Both return what the key held before, if anything.
std::optional<ServiceManifest> insert_manifest(ManifestMap& manifests, std::string name,
                                               ServiceManifest manifest);
std::optional<CommandPermission> insert_permission(PermissionMap& permissions,
                                                   std::string identifier,
                                                   CommandPermission permission);

// "allow-" / "deny-" and the command with every "_" turned into "-".
CommandPermission allow_permission(const std::string& command);
CommandPermission deny_permission(const std::string& command);

// The 11 compiled-in manifests, built in their fixed order.
ManifestMap build_permission_manifests();

}  // namespace lorvan
