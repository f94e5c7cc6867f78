// The table that decides which page calls the shell's services accept: the permission
// manifests, the granted and refused commands with the callers they cover, and the scopes.
// Built once while the context is made; read-only afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "access/label_pattern.hpp"
#include "access/permission_manifest.hpp"
#include "access/url_pattern.hpp"

namespace lorvan {

// Where a calling page must come from. A remote kind keeps its compiled pattern shared, so a
// copied grant does not copy the pattern.
struct OriginKind {
    enum class Kind { local, remote };
    Kind kind = Kind::local;
    std::shared_ptr<const UrlPattern> url_pattern;  // remote only

    static OriginKind local() { return {}; }
    static OriginKind remote(std::shared_ptr<const UrlPattern> pattern) {
        return {Kind::remote, std::move(pattern)};
    }
};

struct CommandGrant {
    OriginKind origin;
    std::vector<LabelPattern> window_globs;
    std::vector<LabelPattern> webview_globs;
    std::optional<std::uint64_t> scope_ref;
};

struct ScopeRecord {
    std::vector<nlohmann::json> allow;
    std::vector<nlohmann::json> deny;
};

// Decoded scope values, one per value type.
struct ScopeValueStore {
    std::map<std::type_index, std::shared_ptr<void>> values;
};

using CommandGrantMap = std::map<std::string, std::vector<CommandGrant>>;

struct ResolvedAccess {
    CommandGrantMap granted_commands;
    CommandGrantMap refused_commands;
    std::map<std::uint64_t, ScopeRecord> scopes_by_command;
    std::map<std::string, ScopeRecord> scopes_by_service;
};

struct AccessPolicy {
    ManifestMap manifests;
    CommandGrantMap granted_commands;
    CommandGrantMap refused_commands;
    std::map<std::uint64_t, ScopeRecord> scopes_by_command;
    std::map<std::string, ScopeRecord> scopes_by_service;
    std::map<std::uint64_t, ScopeValueStore> command_scope_cache;
    ScopeValueStore service_scope_cache;
};

// The key under which a manifest of the application's own commands would be kept.
inline constexpr const char* app_manifest_key = "__app-acl__";

std::optional<std::vector<CommandGrant>> insert_command_grants(CommandGrantMap& map,
                                                               std::string command_key,
                                                               std::vector<CommandGrant> grants);

AccessPolicy build_access_policy(ManifestMap manifests, ResolvedAccess resolved);

// The shipped policy: the 11 manifests and the 83 grants to the window "main" for local pages.
// A grant pattern that does not compile is a fatal stop.
AccessPolicy build_access_policy();

bool has_app_manifest(const AccessPolicy& policy);

// The 83 granted command keys, in byte order.
const std::vector<std::string>& granted_command_keys();

}  // namespace lorvan
