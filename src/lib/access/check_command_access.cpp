/*
 * Finds the grants of one command that cover a caller. A matching refusal wins outright; otherwise
 * the granted list is filtered by origin and then by label, and an empty result means refused.
 */
#include "access/check_command_access.hpp"

#include <algorithm>

namespace lorvan {
namespace {

bool any_matches(const std::vector<LabelPattern>& globs, std::string_view label) {
    return std::any_of(globs.begin(), globs.end(),
                       [label](const LabelPattern& glob) { return glob.matches(label); });
}

}  // namespace

std::optional<std::vector<CommandGrant>> check_command_access(const AccessPolicy& policy,
                                                              std::string_view command,
                                                              std::string_view window_label,
                                                              std::string_view webview_label,
                                                              const CallerOrigin& caller) {
    const std::string key(command);
    // A refusal counts only when its origin covers the caller; its window and web-view globs are
    // never looked at.
    if (auto refused = policy.refused_commands.find(key); refused != policy.refused_commands.end()) {
        const auto& grants = refused->second;
        if (std::any_of(grants.begin(), grants.end(), [&](const CommandGrant& grant) {
                return origin_matches(grant.origin, caller);
            }))
            return std::nullopt;
    }
    auto granted = policy.granted_commands.find(key);
    if (granted == policy.granted_commands.end()) return std::nullopt;
    // The returned grants are copies, so they stay valid apart from the policy.
    std::vector<CommandGrant> kept;
    kept.reserve(4);
    for (const CommandGrant& grant : granted->second) {
        if (!origin_matches(grant.origin, caller)) continue;
        // Either label list is enough; a grant with no web-view globs, such as each shipped one,
        // is decided by the window label alone.
        if (any_matches(grant.webview_globs, webview_label) ||
            any_matches(grant.window_globs, window_label))
            kept.push_back(grant);
    }
    if (kept.empty()) return std::nullopt;
    return kept;
}

}  // namespace lorvan
