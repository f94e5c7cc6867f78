// The road of one page call through the shell: origin, token, access check, then the service
// that carries the command. Main thread only (the web view's callbacks).
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "access/access_policy.hpp"
#include "access/caller_origin.hpp"
#include "access/page_call.hpp"

namespace lorvan {

// What the shell lends a web view's calls, made once per web view: the policy behind its lock,
// the token, and the calling web view. It refers into the shell, so it is used only while the
// shell lives.
struct PageCallSite {
    const AccessPolicy& policy;
    std::mutex& policy_lock;
    std::string ipc_token;
    OriginRules origin_rules;
    // Reads the calling window's label under that window's own lock.
    std::function<std::string()> window_label;
    std::string webview_label;
    // The channel service's fetch command, which the check never refuses.
    std::string channel_fetch_command;
    // Hands the call to the service of that name; nothing when no service has the name.
    std::function<std::optional<PageAnswer>(const ServiceCall&)> dispatch;
};

// Constant time in the bytes compared: a mismatch does not tell how much of a token was right.
bool tokens_equal(std::string_view received, std::string_view expected);

// The received token as one printable line: control and non-ASCII bytes become "\xNN".
std::string escape_for_log(std::string_view text);

struct CommandName {
    std::string service;  // empty unless the text begins with "plugin:"
    std::string command;
};
CommandName split_command(std::string_view text);

// The one line a call with a wrong token leaves on standard error: the token escaped, cut after
// its first 64 bytes (then its length follows).
void report_wrong_token(std::string_view received);

// The one place a call's token is checked: a wrong one writes one line to standard error and
// drops the responder unused, so the page gets no answer at all. The body is read only after
// the access check has let the call through.
void handle_page_message(const PageCallSite& site, PageCall call, PageCallResponder respond);

}  // namespace lorvan
