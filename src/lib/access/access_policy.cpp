/*
 * Builds the access policy the shell ships with, and the general policy from already resolved
 * maps. A static table of nine services and their command names becomes 83 keys of the form
 * "plugin:<service>|<command>", and each key gets one grant: local pages in a window whose label
 * matches the glob "main". insert_command_grants adds a key or swaps new grants in for an existing
 * one, and the two-argument build_access_policy moves the resolved maps into an AccessPolicy,
 * giving every command scope id an empty value store.
 */
#include "access/access_policy.hpp"

#include <utility>

#include "runtime/fail_result_unwrap.hpp"

namespace lorvan {
namespace {

// One table row: a service name and its command names, all pointing at string literals that live
// for the whole program.
struct ServiceCommands {
    const char* service;
    std::vector<const char*> commands;
};

// The commands of the nine default groups, resolved once when the program was written.
const std::vector<ServiceCommands>& granted_by_service() {
    // Built on the first call and kept; the order of the rows, and of the commands in each row, is
    // the order of the keys granted_command_keys yields.
    static const std::vector<ServiceCommands> table = {
        {"app", {"name", "shell_version", "version"}},
        {"event", {"emit", "emit_to", "listen", "unlisten"}},
        {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
        {"menu",
         {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
          "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
          "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
          "set_checked", "set_enabled", "set_icon", "set_text", "text"}},
        {"path",
         {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
          "resolve_directory"}},
        {"resources", {"close"}},
        {"tray",
         {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
          "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
          "set_visible"}},
        {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position",
                     "webview_size"}},
        {"window",
         {"available_monitors", "current_monitor", "cursor_position", "get_all_windows",
          "inner_position", "inner_size", "internal_toggle_maximize", "is_closable",
          "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable",
          "is_maximized", "is_minimizable", "is_minimized", "is_resizable", "is_visible",
          "monitor_from_point", "outer_position", "outer_size", "primary_monitor", "scale_factor",
          "theme", "title"}},
    };
    return table;
}

}  // namespace

const std::vector<std::string>& granted_command_keys() {
    // A function-local static, so the key list is built once, even when the first calls come
    // concurrently.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const ServiceCommands& entry : granted_by_service())
            for (const char* command : entry.commands)
                out.push_back(std::string("plugin:") + entry.service + "|" + command);
        return out;
    }();
    return keys;
}

std::optional<std::vector<CommandGrant>> insert_command_grants(CommandGrantMap& map,
                                                               std::string command_key,
                                                               std::vector<CommandGrant> grants) {
    // try_emplace leaves command_key and grants unmoved when the key is already present, so grants
    // can still be swapped in below; a new key returns nothing, and an existing key returns the
    // grants it held before.
    auto [place, added] = map.try_emplace(std::move(command_key), std::move(grants));
    if (added) return std::nullopt;
    return std::exchange(place->second, std::move(grants));
}

AccessPolicy build_access_policy(ManifestMap manifests, ResolvedAccess resolved) {
    AccessPolicy policy;
    // Runs before scopes_by_command is moved out below: one empty ScopeValueStore under each scope
    // id.
    for (const auto& entry : resolved.scopes_by_command)
        policy.command_scope_cache.emplace(entry.first, ScopeValueStore{});
    policy.service_scope_cache = ScopeValueStore{};
    policy.manifests = std::move(manifests);
    policy.granted_commands = std::move(resolved.granted_commands);
    policy.refused_commands = std::move(resolved.refused_commands);
    policy.scopes_by_command = std::move(resolved.scopes_by_command);
    policy.scopes_by_service = std::move(resolved.scopes_by_service);
    return policy;
}

AccessPolicy build_access_policy() {
    ManifestMap manifests = build_permission_manifests();
    CommandGrantMap granted;
    for (const std::string& key : granted_command_keys()) {
        // Each grant compiles its own pattern, as the grants were resolved one by one.
        LabelPattern window = expect_ok(compile_glob("main"));
        std::vector<CommandGrant> grants;
        // Local origin, window glob "main", no web-view globs and no scope, so the access check
        // lets the window label alone decide.
        grants.push_back(CommandGrant{OriginKind::local(), {std::move(window)}, {}, std::nullopt});
        // The displaced grants are dropped, so a repeated key would keep only its last grants.
        insert_command_grants(granted, key, std::move(grants));
    }
    // No refused commands and no scopes, so command_scope_cache stays empty.
    return build_access_policy(std::move(manifests), ResolvedAccess{std::move(granted), {}, {}, {}});
}

bool has_app_manifest(const AccessPolicy& policy) {
    return policy.manifests.contains(app_manifest_key);
}

}  // namespace lorvan
