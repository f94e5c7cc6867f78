/*
 * Hooks WebKit's decide-policy signal so that each navigation action to a "file" address is
 * ignored and reported. Every other decision returns FALSE, which leaves it to other handlers and
 * to WebKit's default.
 */
#include "webview/file_navigation_refusal.hpp"

#include <cstring>
#include <string>

#include "runtime/process.hpp"

namespace lorvan {
namespace {

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // The scheme as GLib reads it: lower-cased, so "FILE:" is caught as well.
    const char* scheme = address ? g_uri_peek_scheme(address) : nullptr;
    if (!scheme || std::strcmp(scheme, "file") != 0) return FALSE;
    write_to_stderr_unchecked(std::string("refused to show ") + address +
                              ": the window shows no files\n");
    webkit_policy_decision_ignore(decision);
    // Returning TRUE ends the signal emission, so no later handler or default decision reverses
    // the ignore.
    return TRUE;
}

}  // namespace

void refuse_file_navigations(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

}  // namespace lorvan
