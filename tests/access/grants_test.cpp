/*
 * Tests the access policy and the check made against it. build_access_policy's default grants must
 * be exactly the commands reached from the "core" manifest's default group, each as one grant to
 * local callers in window "main". check_command_access must allow or refuse a command by its key,
 * window label, webview label and caller origin. Hand-built ResolvedAccess values show remote
 * grants, refusals and webview patterns at work. Further tests cover insert_command_grants handing
 * back a replaced list, and build_access_policy making one scope-cache entry per command scope.
 */
#include <gtest/gtest.h>

#include <set>

#include "access/access_policy.hpp"
#include "access/check_command_access.hpp"

namespace lorvan {
namespace {

// Rules for the scheme-form origin, used wherever these tests classify a page as WebKitGTK serves
// it.
const OriginRules webkit_rules = origin_rules_for("app://localhost");

// The grants, worked out afresh from the "core" group: every command that an allow list of the
// nine member groups names, keyed by the service name without "core:".
std::set<std::string> keys_resolved_from_manifests(const ManifestMap& manifests) {
    std::set<std::string> keys;
    for (const std::string& member : manifests.at("core").default_group->permissions) {
        // Each member of core's group ends in ":default"; cutting that suffix leaves the manifest
        // key, so "core:window:default" gives "core:window".
        const std::string service = member.substr(0, member.size() - std::string(":default").size());
        const ServiceManifest& manifest = manifests.at(service);
        // service.substr(5) drops "core:", so service "core:window" with allowed command "title"
        // gives the key "plugin:window|title".
        for (const std::string& id : manifest.default_group->permissions)
            for (const std::string& command : manifest.permissions.at(id).allow)
                keys.insert("plugin:" + service.substr(5) + "|" + command);
    }
    return keys;
}

// The shipped policy has 11 manifests and 83 command keys. Each key holds exactly one grant: local
// origin, the single window glob "main", no webview globs and no scope reference.
TEST(CommandGrants, AreTheResolvedCoreGroupOneLocalMainGrantEach) {
    const AccessPolicy policy = build_access_policy();
    EXPECT_EQ(policy.manifests.size(), 11u);
    const std::set<std::string> expected = keys_resolved_from_manifests(policy.manifests);
    EXPECT_EQ(expected.size(), 83u);
    std::set<std::string> keys;
    for (const auto& [key, grants] : policy.granted_commands) {
        keys.insert(key);
        ASSERT_EQ(grants.size(), 1u) << key;
        const CommandGrant& grant = grants[0];
        EXPECT_EQ(grant.origin.kind, OriginKind::Kind::local);
        ASSERT_EQ(grant.window_globs.size(), 1u);
        EXPECT_EQ(grant.window_globs[0].source, "main");
        EXPECT_TRUE(grant.webview_globs.empty());
        EXPECT_FALSE(grant.scope_ref);
    }
    EXPECT_EQ(keys, expected);
    // granted_command_keys() must list the same keys in ascending order, since that is the order
    // in which std::set yields them.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.end()), granted_command_keys());
    // The log command must not be granted, and nothing is refused or scoped in the shipped policy.
    EXPECT_FALSE(policy.granted_commands.contains("plugin:log|log"));
    EXPECT_TRUE(policy.refused_commands.empty());
    EXPECT_TRUE(policy.scopes_by_command.empty());
    EXPECT_TRUE(policy.scopes_by_service.empty());
    EXPECT_TRUE(policy.command_scope_cache.empty());
    EXPECT_FALSE(has_app_manifest(policy));
}

// A default-built AccessPolicy holds nothing; moving a built one carries all 83 granted keys
// across.
TEST(CommandGrants, EmptyPolicyIsTheDefaultAndMoves) {
    AccessPolicy empty;
    EXPECT_TRUE(empty.manifests.empty() && empty.granted_commands.empty());
    AccessPolicy built = build_access_policy();
    AccessPolicy moved = std::move(built);
    EXPECT_EQ(moved.granted_commands.size(), 83u);
}

// One check: command key, window label, webview label, page address, and whether a grant list must
// come back.
struct CheckCase {
    const char* command;
    const char* window;
    const char* webview;
    const char* page;
    bool allowed;
};

TEST(CheckCommandAccess, ShippedPolicy) {
    const AccessPolicy policy = build_access_policy();
    const CheckCase cases[] = {
        {"plugin:window|title", "main", "main", "app://localhost", true},
        {"plugin:window|title", "main", "other", "app://localhost/dictionary", true},
        {"plugin:tray|new", "main", "main", "app://localhost", true},
        {"plugin:event|emit_to", "main", "main", "app://localhost", true},
        {"plugin:window|close", "main", "main", "app://localhost", false},
        {"plugin:log|log", "main", "main", "app://localhost", false},
        {"plugin:window|title", "Main", "main", "app://localhost", false},
        {"plugin:window|title", "main2", "main", "app://localhost", false},
        {"plugin:window|title", "", "main", "app://localhost", false},
        {"plugin:window|title", "main", "main", "https://example.com", false},
        {"plugin:window|title", "main", "main", "null", false},
        {"plugin:window|title|x", "main", "main", "app://localhost", false},
        {"plugin:window", "main", "main", "app://localhost", false},
        {"window|title", "main", "main", "app://localhost", false},
    };
    // Window labels match case-sensitively and whole, so "Main", "main2" and "" fail where "main"
    // passes. Any webview label passes because the shipped grants carry no webview globs. Keys
    // must keep the "plugin:<service>|<command>" shape exactly, and remote or "null" pages fail
    // since every shipped grant is local.
    for (const CheckCase& c : cases) {
        const CallerOrigin caller = classify_caller_origin(c.page, webkit_rules);
        const auto grants = check_command_access(policy, c.command, c.window, c.webview, caller);
        EXPECT_EQ(grants.has_value(), c.allowed)
            << c.command << " from " << c.window << "/" << c.webview << " at " << c.page;
        // An allowed check returns the matching grants, and the shipped policy holds one per key.
        if (grants) EXPECT_EQ(grants->size(), 1u);
    }
}

// Builds a test grant with no scope reference. compile_glob's result is dereferenced, so every
// pattern passed here must compile.
CommandGrant grant_for(OriginKind origin, std::vector<const char*> windows,
                       std::vector<const char*> webviews = {}) {
    CommandGrant grant{std::move(origin), {}, {}, std::nullopt};
    for (const char* w : windows) grant.window_globs.push_back(*compile_glob(w));
    for (const char* w : webviews) grant.webview_globs.push_back(*compile_glob(w));
    return grant;
}

TEST(CheckCommandAccess, TestPolicyWithRemoteGrantsRefusalsAndWebviewPatterns) {
    auto docs = std::make_shared<const UrlPattern>(*compile_url_pattern("https://*.example.com/docs/*"));
    ResolvedAccess resolved;
    insert_command_grants(resolved.granted_commands, "plugin:window|title",
                          {grant_for(OriginKind::local(), {"main"}),
                           grant_for(OriginKind::remote(docs), {"main"}),
                           grant_for(OriginKind::local(), {"nomatch"}, {"panel-*"})});
    insert_command_grants(resolved.granted_commands, "plugin:window|theme",
                          {grant_for(OriginKind::local(), {"main"})});
    // Refused for local callers whatever the labels; remote callers are not named.
    insert_command_grants(resolved.refused_commands, "plugin:window|theme",
                          {grant_for(OriginKind::local(), {"elsewhere"})});
    insert_command_grants(resolved.refused_commands, "plugin:window|title",
                          {grant_for(OriginKind::remote(docs), {"x"})});
    // build_access_policy takes the manifests (none here) and the resolved grants and refusals.
    const AccessPolicy policy = build_access_policy({}, std::move(resolved));

    auto check = [&](const char* command, const char* window, const char* webview, const char* page) {
        return check_command_access(policy, command, window, webview,
                                    classify_caller_origin(page, webkit_rules));
    };
    // A refusal with a matching origin wins over a grant that covers the caller.
    EXPECT_FALSE(check("plugin:window|theme", "main", "main", "app://localhost"));
    // The remote refusal of "title" only stops remote callers that match its pattern.
    EXPECT_FALSE(check("plugin:window|title", "main", "main", "https://a.example.com/docs/x"));
    // A local caller in "main" with webview "panel-left" matches the first grant by window and the
    // third by webview glob, and the remote second grant is skipped. A grant therefore matches
    // when either its window globs or its webview globs match.
    const auto local = check("plugin:window|title", "main", "panel-left", "app://localhost");
    ASSERT_TRUE(local);
    ASSERT_EQ(local->size(), 2u);  // first and third grant, in list order
    EXPECT_EQ(local->at(0).window_globs[0].source, "main");
    EXPECT_EQ(local->at(1).webview_globs[0].source, "panel-*");
    // Window "side" matches no window glob, so only the third grant's "panel-*" webview glob lets
    // the call through.
    const auto by_webview = check("plugin:window|title", "side", "panel-x", "app://localhost");
    ASSERT_TRUE(by_webview);
    EXPECT_EQ(by_webview->size(), 1u);
    // Webview globs are case-sensitive as well: "Panel-x" fails.
    EXPECT_FALSE(check("plugin:window|title", "side", "Panel-x", "app://localhost"));
}

// The pattern needs https, a label before ".example.com", the default port and a path under
// "/docs/". So http, bare example.com, port 8443 and "/blog/" all fail, while ":443" written out
// counts as the default.
TEST(CheckCommandAccess, RemoteGrantCoversOnlyMatchingAddresses) {
    auto docs = std::make_shared<const UrlPattern>(*compile_url_pattern("https://*.example.com/docs/*"));
    ResolvedAccess resolved;
    insert_command_grants(resolved.granted_commands, "plugin:app|name",
                          {grant_for(OriginKind::remote(docs), {"main"})});
    const AccessPolicy policy = build_access_policy({}, std::move(resolved));
    const std::pair<const char*, bool> pages[] = {
        {"https://help.example.com/docs/start", true},
        {"https://help.example.com:443/docs/", true},
        {"https://help.example.com/blog/", false},
        {"http://help.example.com/docs/start", false},
        {"https://example.com/docs/start", false},
        {"https://help.example.com:8443/docs/start", false},
        {"app://localhost/docs/start", false},  // local callers never match a remote grant
    };
    for (const auto& [page, allowed] : pages) {
        const auto grants = check_command_access(policy, "plugin:app|name", "main", "main",
                                                 classify_caller_origin(page, webkit_rules));
        EXPECT_EQ(grants.has_value(), allowed) << page;
        // A copied grant shares the compiled pattern.
        if (grants) EXPECT_EQ(grants->at(0).origin.url_pattern.get(), docs.get());
    }
}

// insert_command_grants returns nothing for a new key and the replaced list for a key already
// present; the new list, here empty, takes its place.
TEST(CommandGrants, InsertingAKeyAgainGivesBackTheOldList) {
    CommandGrantMap map;
    EXPECT_FALSE(insert_command_grants(map, "k", {grant_for(OriginKind::local(), {"a"})}));
    const auto old = insert_command_grants(map, "k", {});
    ASSERT_TRUE(old);
    EXPECT_EQ(old->at(0).window_globs[0].source, "a");
    EXPECT_TRUE(map.at("k").empty());
}

// Two command scopes give two cache entries, and the first one the cache yields is key 2 although
// 7 was set first. The records stay readable through scopes_by_command after the move.
TEST(BuildAccessPolicy, MakesOneScopeCacheEntryPerCommandScope) {
    ResolvedAccess resolved;
    resolved.scopes_by_command[7] = ScopeRecord{{nlohmann::json("a")}, {}};
    resolved.scopes_by_command[2] = ScopeRecord{};
    const AccessPolicy policy = build_access_policy({}, std::move(resolved));
    ASSERT_EQ(policy.command_scope_cache.size(), 2u);
    EXPECT_EQ(policy.command_scope_cache.begin()->first, 2u);
    EXPECT_EQ(policy.scopes_by_command.at(7).allow[0], "a");
}

}  // namespace
}  // namespace lorvan
