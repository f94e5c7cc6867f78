/*
 * Builds a fixed table of permission manifests: a "core" manifest whose default group lists nine
 * core default sets, and one manifest per entry of service_sources. Each per-service manifest
 * holds an allow- and a deny- permission for every command, plus that service's default group.
 * build_permission_manifests drives the process: it fills one shared PermissionMap per source and
 * then moves it into that source's manifest. insert_manifest and insert_permission put the new
 * entry in and hand back any entry they replaced under the same key.
 */
#include "access/permission_manifest.hpp"

#include <algorithm>
#include <utility>

namespace lorvan {
namespace {

// name is the manifest's key, and commands are the command names in underscore form. default_group
// lists the permission identifiers placed in the default group, in the order given.
struct ServiceSource {
    const char* name;
    std::vector<std::string> commands;       // byte order
    std::vector<std::string> default_group;  // group order
    const char* group_description;
};

// The same text serves as the default group's description for every source except "log".
const char* const plugin_group_description = "Default permissions for the plugin.";

// Builds a new vector on each call; build_permission_manifests moves strings out of it, and the
// moves touch only this temporary copy.
std::vector<ServiceSource> service_sources() {
    return {
        {"core:app",
         {"app_hide", "app_show", "default_window_icon", "name", "set_app_theme", "shell_version",
          "version"},
         {"allow-version", "allow-name", "allow-shell-version"},
         plugin_group_description},
        {"core:event",
         {"emit", "emit_to", "listen", "unlisten"},
         {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"},
         plugin_group_description},
        {"core:image",
         {"from_bytes", "from_path", "new", "rgba", "size"},
         {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"},
         plugin_group_description},
        {"core:menu",
         {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
          "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
          "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
          "set_checked", "set_enabled", "set_icon", "set_text", "text"},
         {"allow-new", "allow-append", "allow-prepend", "allow-insert", "allow-remove",
          "allow-remove-at", "allow-items", "allow-get", "allow-popup", "allow-create-default",
          "allow-set-as-app-menu", "allow-set-as-window-menu", "allow-text", "allow-set-text",
          "allow-is-enabled", "allow-set-enabled", "allow-set-accelerator",
          "allow-set-as-windows-menu-for-nsapp", "allow-set-as-help-menu-for-nsapp",
          "allow-is-checked", "allow-set-checked", "allow-set-icon"},
         plugin_group_description},
        {"core:path",
         {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
          "resolve_directory"},
         {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
          "allow-dirname", "allow-extname", "allow-basename", "allow-is-absolute"},
         plugin_group_description},
        {"core:resources", {"close"}, {"allow-close"}, plugin_group_description},
        {"core:tray",
         {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
          "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
          "set_visible"},
         {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu",
          "allow-set-tooltip", "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path",
          "allow-set-icon-as-template", "allow-set-show-menu-on-left-click"},
         plugin_group_description},
        {"core:webview",
         {"clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
          "internal_toggle_devtools", "print", "reparent", "set_webview_focus",
          "set_webview_position", "set_webview_size", "set_webview_zoom", "webview_close",
          "webview_hide", "webview_position", "webview_show", "webview_size"},
         {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
          "allow-internal-toggle-devtools"},
         plugin_group_description},
        {"core:window",
         {"available_monitors", "center", "close", "create", "current_monitor", "cursor_position",
          "destroy", "get_all_windows", "hide", "inner_position", "inner_size",
          "internal_toggle_maximize", "is_closable", "is_decorated", "is_enabled", "is_focused",
          "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized",
          "is_resizable", "is_visible", "maximize", "minimize", "monitor_from_point",
          "outer_position", "outer_size", "primary_monitor", "request_user_attention",
          "scale_factor", "set_always_on_bottom", "set_always_on_top", "set_closable",
          "set_content_protected", "set_cursor_grab", "set_cursor_icon", "set_cursor_position",
          "set_cursor_visible", "set_decorations", "set_effects", "set_enabled", "set_focus",
          "set_fullscreen", "set_icon", "set_ignore_cursor_events", "set_max_size",
          "set_maximizable", "set_min_size", "set_minimizable", "set_position",
          "set_progress_bar", "set_resizable", "set_shadow", "set_size", "set_size_constraints",
          "set_skip_taskbar", "set_theme", "set_title", "set_title_bar_style",
          "set_visible_on_all_workspaces", "show", "start_dragging", "start_resize_dragging",
          "theme", "title", "toggle_maximize", "unmaximize", "unminimize"},
         {"allow-get-all-windows", "allow-scale-factor", "allow-inner-position",
          "allow-outer-position", "allow-inner-size", "allow-outer-size", "allow-is-fullscreen",
          "allow-is-minimized", "allow-is-maximized", "allow-is-focused", "allow-is-decorated",
          "allow-is-resizable", "allow-is-maximizable", "allow-is-minimizable",
          "allow-is-closable", "allow-is-visible", "allow-is-enabled", "allow-title",
          "allow-current-monitor", "allow-primary-monitor", "allow-monitor-from-point",
          "allow-available-monitors", "allow-cursor-position", "allow-theme",
          "allow-internal-toggle-maximize"},
         plugin_group_description},
        {"log", {"log"}, {"allow-log"}, "Allows the log command"},
    };
}

// The member order of the "core" group: not the order of the manifests.
const char* const core_group_members[] = {
    "core:path:default",  "core:event:default",     "core:window:default",
    "core:webview:default", "core:app:default",     "core:image:default",
    "core:resources:default", "core:menu:default", "core:tray:default",
};

// Turns "set_app_theme" into "set-app-theme", the form used in the identifiers.
std::string dashed(const std::string& command) {
    std::string text = command;
    std::replace(text.begin(), text.end(), '_', '-');
    return text;
}

ServiceManifest core_manifest() {
    // The description gains one line per member, for example "- 'core:path:default'", after the
    // heading line.
    PermissionGroup group{"default", "Default core plugins set which includes:\n", {}};
    for (const char* member : core_group_members) {
        group.permissions.emplace_back(member);
        group.description += std::string("- '") + member + "'\n";
    }
    // The core manifest has only a default group, and its permission map is empty.
    return ServiceManifest{std::move(group), std::nullopt, {}, {}};
}

}  // namespace

std::optional<ServiceManifest> insert_manifest(ManifestMap& manifests, std::string name,
                                               ServiceManifest manifest) {
    // try_emplace does not touch its arguments when the key already exists, so manifest is still
    // whole for the exchange. On a new key, the result is nullopt; otherwise the stored value is
    // replaced and the old one returned.
    auto [place, added] = manifests.try_emplace(std::move(name), std::move(manifest));
    if (added) return std::nullopt;
    return std::exchange(place->second, std::move(manifest));
}

std::optional<CommandPermission> insert_permission(PermissionMap& permissions,
                                                   std::string identifier,
                                                   CommandPermission permission) {
    // Behaves the same as insert_manifest: nullopt for a new identifier, or the replaced
    // permission.
    auto [place, added] = permissions.try_emplace(std::move(identifier), std::move(permission));
    if (added) return std::nullopt;
    return std::exchange(place->second, std::move(permission));
}

// For "is_checked", this gives the identifier "allow-is-checked", with "is_checked" in its allow
// list and in its description.
CommandPermission allow_permission(const std::string& command) {
    CommandPermission permission;
    permission.identifier = "allow-" + dashed(command);
    permission.allow = {command};
    permission.description =
        "Enables the " + command + " command without any pre-configured scope.";
    return permission;
}

// The mirror of allow_permission: "is_checked" gives "deny-is-checked", listed in deny instead of
// allow.
CommandPermission deny_permission(const std::string& command) {
    CommandPermission permission;
    permission.identifier = "deny-" + dashed(command);
    permission.deny = {command};
    permission.description =
        "Denies the " + command + " command without any pre-configured scope.";
    return permission;
}

ManifestMap build_permission_manifests() {
    ManifestMap manifests;
    // "core" goes in first. The service names that follow differ from it and from each other, so
    // no entry is replaced, and the return values are dropped.
    insert_manifest(manifests, "core", core_manifest());
    PermissionMap permissions;
    // The temporary vector lives for the whole loop, which is why its entries can be moved from.
    for (ServiceSource& source : service_sources()) {
        // The group keeps default_group's order, and the moved strings come from the temporary
        // source.
        PermissionGroup group{"default", source.group_description,
                              std::move(source.default_group)};
        // Commands are in byte order, so every allow- goes in before every deny-, each sorted.
        for (const std::string& command : source.commands) {
            CommandPermission permission = allow_permission(command);
            // The identifier is copied before the call because the order in which the arguments
            // are evaluated is unspecified: read inside the same call, it could come from an
            // already moved-from permission.
            std::string identifier = permission.identifier;
            insert_permission(permissions, std::move(identifier), std::move(permission));
        }
        for (const std::string& command : source.commands) {
            CommandPermission permission = deny_permission(command);
            std::string identifier = permission.identifier;
            insert_permission(permissions, std::move(identifier), std::move(permission));
        }
        // std::exchange hands this source's permissions to its manifest and leaves the map empty,
        // so each manifest holds only its own commands: for "log", that is "allow-log" and
        // "deny-log".
        insert_manifest(manifests, source.name,
                        ServiceManifest{std::move(group), std::nullopt,
                                        std::exchange(permissions, {}), {}});
    }
    return manifests;
}

}  // namespace lorvan
