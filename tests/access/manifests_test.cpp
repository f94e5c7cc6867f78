/*
 * Checks the table returned by build_permission_manifests, a map from service name to its
 * manifest. It must hold eleven services in byte order of their names, with fixed sizes. Every
 * command gets exactly one allow and one deny permission, named by a dashed rule and given a fixed
 * description. Each default group keeps its listed order and names only allow permissions of its
 * own manifest. A last test checks that insert_manifest and insert_permission replace a key's
 * value and give back what the key held before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "access/permission_manifest.hpp"

namespace lorvan {
namespace {

// Expected sizes for one service: its permissions, its distinct allowed commands and the members
// of its default group.
struct ManifestRow {
    const char* name;
    std::size_t permissions;
    std::size_t commands;
    std::size_t group_members;
};

// The rows follow the map's byte order. "core" has no permissions of its own, only nine members
// naming the other services' default groups. Each other service has two permissions per command,
// so core:window with 69 commands has 138.
const ManifestRow manifest_rows[] = {
    {"core", 0, 0, 9},           {"core:app", 14, 7, 3},    {"core:event", 8, 4, 4},
    {"core:image", 10, 5, 5},    {"core:menu", 44, 22, 22}, {"core:path", 16, 8, 8},
    {"core:resources", 2, 1, 1}, {"core:tray", 22, 11, 11}, {"core:webview", 32, 16, 4},
    {"core:window", 138, 69, 25}, {"log", 2, 1, 1},
};

// Permission identifiers spell command names this way, so "shell_version" becomes "shell-version".
std::string dashed(std::string text) {
    std::replace(text.begin(), text.end(), '_', '-');
    return text;
}

TEST(PermissionManifests, HoldTheElevenServicesInByteOrderWithTheirSizes) {
    const ManifestMap manifests = build_permission_manifests();
    // The map iterator and the table are walked in step, so the sizes must agree before the
    // iterator is advanced once per row.
    ASSERT_EQ(manifests.size(), std::size(manifest_rows));
    auto entry = manifests.begin();
    std::size_t all_permissions = 0;
    std::set<std::string> all_commands;
    for (const ManifestRow& row : manifest_rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(entry->first, row.name);
        const ServiceManifest& manifest = entry->second;
        EXPECT_EQ(manifest.permissions.size(), row.permissions);
        ASSERT_TRUE(manifest.default_group);
        EXPECT_EQ(manifest.default_group->identifier, "default");
        EXPECT_EQ(manifest.default_group->permissions.size(), row.group_members);
        EXPECT_FALSE(manifest.scope_schema);
        EXPECT_TRUE(manifest.permission_groups.empty());
        std::set<std::string> commands;
        for (const auto& [id, permission] : manifest.permissions) {
            for (const auto& c : permission.allow) commands.insert(c);
            // The key is service plus command, so a command's allow and deny permissions count
            // once: the 288 permissions give 144 distinct commands.
            all_commands.insert(std::string(row.name) + "/" +
                                (permission.allow.empty() ? permission.deny : permission.allow)[0]);
        }
        EXPECT_EQ(commands.size(), row.commands);
        all_permissions += manifest.permissions.size();
        ++entry;
    }
    EXPECT_EQ(all_permissions, 288u);
    EXPECT_EQ(all_commands.size(), 144u);
}

TEST(PermissionManifests, EveryCommandHasOneAllowAndOneDenyPermissionByTheRule) {
    for (const auto& [name, manifest] : build_permission_manifests()) {
        SCOPED_TRACE(name);
        std::set<std::string> allowed, denied;
        for (const auto& [id, permission] : manifest.permissions) {
            EXPECT_EQ(id, permission.identifier);
            // Each permission names exactly one command, either in allow or in deny, never both.
            ASSERT_EQ(permission.allow.size() + permission.deny.size(), 1u) << id;
            const bool allows = !permission.allow.empty();
            const std::string& command = allows ? permission.allow[0] : permission.deny[0];
            EXPECT_EQ(id, (allows ? "allow-" : "deny-") + dashed(command));
            EXPECT_EQ(permission.description,
                      (allows ? "Enables the " : "Denies the ") + command +
                          " command without any pre-configured scope.");
            EXPECT_FALSE(permission.scope_allow || permission.scope_deny || permission.platforms ||
                         permission.permission_version);
            // insert().second is false on a repeat, so no command may appear in two allow or two
            // deny permissions. The equal sets at the end then pair each allow with exactly one
            // deny.
            EXPECT_TRUE((allows ? allowed : denied).insert(command).second) << command;
        }
        EXPECT_EQ(allowed, denied);
    }
}

TEST(PermissionManifests, DashedFormsTurnEveryUnderscoreAndNothingElse) {
    const ManifestMap manifests = build_permission_manifests();
    const auto& menu = manifests.at("core:menu").permissions;
    // Only the identifier is dashed; the command list keeps its underscores.
    ASSERT_TRUE(menu.contains("allow-set-as-windows-menu-for-nsapp"));
    EXPECT_EQ(menu.at("allow-set-as-windows-menu-for-nsapp").allow,
              std::vector<std::string>{"set_as_windows_menu_for_nsapp"});
    const auto& window = manifests.at("core:window").permissions;
    EXPECT_EQ(window.at("deny-set-always-on-top").deny,
              std::vector<std::string>{"set_always_on_top"});
    EXPECT_EQ(manifests.at("core:app").permissions.at("allow-shell-version").allow,
              std::vector<std::string>{"shell_version"});
}

TEST(PermissionManifests, DefaultGroupsKeepTheirListedOrder) {
    const ManifestMap manifests = build_permission_manifests();
    using List = std::vector<std::string>;
    // Expected members of each default group in their listed order. core:window, core:menu and
    // core:tray are too long to list and are checked only at their ends below.
    const std::pair<const char*, List> rows[] = {
        {"core",
         {"core:path:default", "core:event:default", "core:window:default",
          "core:webview:default", "core:app:default", "core:image:default",
          "core:resources:default", "core:menu:default", "core:tray:default"}},
        {"core:app", {"allow-version", "allow-name", "allow-shell-version"}},
        {"core:event", {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}},
        {"core:image",
         {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"}},
        {"core:path",
         {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
          "allow-dirname", "allow-extname", "allow-basename", "allow-is-absolute"}},
        {"core:resources", {"allow-close"}},
        {"core:webview",
         {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
          "allow-internal-toggle-devtools"}},
        {"log", {"allow-log"}},
    };
    for (const auto& [name, members] : rows)
        EXPECT_EQ(manifests.at(name).default_group->permissions, members) << name;

    const List& window = manifests.at("core:window").default_group->permissions;
    EXPECT_EQ(window.front(), "allow-get-all-windows");
    EXPECT_EQ(window[1], "allow-scale-factor");
    EXPECT_EQ(window.back(), "allow-internal-toggle-maximize");
    const List& menu = manifests.at("core:menu").default_group->permissions;
    EXPECT_EQ(menu.front(), "allow-new");
    EXPECT_EQ(menu.back(), "allow-set-icon");
    const List& tray = manifests.at("core:tray").default_group->permissions;
    EXPECT_EQ(tray.front(), "allow-new");
    EXPECT_EQ(tray.back(), "allow-set-show-menu-on-left-click");

    // Every service group names allow permissions of its own manifest, and never in map order.
    for (const auto& [name, manifest] : manifests) {
        // "core" is skipped because its members name other services' groups, not its own
        // permissions.
        if (name == "core") continue;
        for (const std::string& member : manifest.default_group->permissions) {
            EXPECT_TRUE(member.starts_with("allow-")) << member;
            EXPECT_TRUE(manifest.permissions.contains(member)) << name << " " << member;
        }
    }
    // An unsorted window group shows that the listed order is kept rather than the sorted order of
    // the map's keys.
    EXPECT_FALSE(std::is_sorted(window.begin(), window.end()));
}

TEST(PermissionManifests, GroupDescriptions) {
    const ManifestMap manifests = build_permission_manifests();
    EXPECT_EQ(manifests.at("core").default_group->description,
              "Default core plugins set which includes:\n"
              "- 'core:path:default'\n"
              "- 'core:event:default'\n"
              "- 'core:window:default'\n"
              "- 'core:webview:default'\n"
              "- 'core:app:default'\n"
              "- 'core:image:default'\n"
              "- 'core:resources:default'\n"
              "- 'core:menu:default'\n"
              "- 'core:tray:default'\n");
    EXPECT_TRUE(manifests.at("core").permissions.empty());
    EXPECT_EQ(manifests.at("log").default_group->description, "Allows the log command");
    // These four services share one generic description, while core's description lists its nine
    // groups, one per line.
    for (const char* name : {"core:app", "core:window", "core:tray", "core:resources"})
        EXPECT_EQ(manifests.at(name).default_group->description,
                  "Default permissions for the plugin.");
}

TEST(PermissionManifests, InsertingGivesBackWhatAKeyHeld) {
    ManifestMap manifests;
    // The first insert under a key returns nothing, since that key held no value before.
    EXPECT_FALSE(insert_manifest(manifests, "core:x", ServiceManifest{}));
    ServiceManifest second;
    second.default_group = PermissionGroup{"default", "second", {}};
    const auto replaced = insert_manifest(manifests, "core:x", second);
    ASSERT_TRUE(replaced);
    // The replaced value comes back whole: the empty manifest had no default group, and the map
    // now holds the second manifest.
    EXPECT_FALSE(replaced->default_group);
    EXPECT_EQ(manifests.at("core:x").default_group->description, "second");

    PermissionMap permissions;
    EXPECT_FALSE(insert_permission(permissions, "allow-a", allow_permission("a")));
    // Permissions behave the same way: the allow permission stored under "allow-a" comes back once
    // a deny permission replaces it under that key.
    const auto old = insert_permission(permissions, "allow-a", deny_permission("a"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->allow, std::vector<std::string>{"a"});
    EXPECT_EQ(permissions.at("allow-a").deny, std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace lorvan
