/*
 * Carries one page call through the shell: it classifies the caller's origin, compares the token,
 * and consults the access policy under its lock. Only after that does it read the body and hand
 * the call to the site's dispatch. A command without "plugin:" never reaches a service and ends in
 * a refusal or "not found".
 */
#include "access/page_message.hpp"

#include <cstdio>

#include "access/check_command_access.hpp"

namespace lorvan {

bool tokens_equal(std::string_view received, std::string_view expected) {
    if (received.size() != expected.size()) return false;
    // OR-ing each byte's XOR leaves zero only when every byte matched. The volatile accumulator
    // keeps each read and write, so the loop runs the full length instead of stopping at the first
    // difference.
    volatile unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        difference = difference | static_cast<unsigned char>(received[i] ^ expected[i]);
    return difference == 0;
}

std::string escape_for_log(std::string_view text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        // Backslash is escaped as well, so a token holding "\x41" cannot be mistaken for an
        // escaped byte; a newline becomes "\x0a".
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

CommandName split_command(std::string_view text) {
    constexpr std::string_view prefix = "plugin:";
    // Without the prefix, the whole text is the command: "greet" gives service "" and command
    // "greet". "plugin:fs|read" gives "fs" and "read", "plugin:fs" gives "fs" and "", and anything
    // after a second "|" is dropped.
    if (!text.starts_with(prefix)) return {{}, std::string(text)};
    text.remove_prefix(prefix.size());
    const std::size_t bar = text.find('|');
    if (bar == std::string_view::npos) return {std::string(text), {}};
    const std::string_view rest = text.substr(bar + 1);
    return {std::string(text.substr(0, bar)), std::string(rest.substr(0, rest.find('|')))};
}

void report_wrong_token(std::string_view received) {
    // The token is the page's to choose: a long one is cut, so each call costs one short line.
    constexpr std::size_t shown = 64;
    std::string line = "the page call's ipc token did not match; received \"" +
                       escape_for_log(received.substr(0, shown)) + "\"";
    if (received.size() > shown) line += "... (" + std::to_string(received.size()) + " bytes)";
    line += "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void handle_page_message(const PageCallSite& site, PageCall call, PageCallResponder respond) {
    const CallerOrigin caller = classify_caller_origin(call.page_address, site.origin_rules);

    if (!tokens_equal(call.token, site.ipc_token)) {
        report_wrong_token(call.token);
        // Dropped unused: the layer fails the page's request with it, so nothing stays held.
        respond = nullptr;
        return;
    }

    std::optional<std::vector<CommandGrant>> grants;
    bool app_manifest = false;
    {
        // The grants, the manifest flag and the window label are read while holding policy_lock.
        // The lock is released before the body is read or the service runs.
        std::lock_guard policy_guard(site.policy_lock);
        const std::string window_label = site.window_label();
        grants = check_command_access(site.policy, call.command, window_label, site.webview_label,
                                      caller);
        app_manifest = has_app_manifest(site.policy);
    }

    const CommandName name = split_command(call.command);
    const bool is_plugin = call.command.starts_with("plugin:");
    // Plugin commands need grants, and so does every command once the policy has an app manifest;
    // only the channel fetch command passes without them.
    if ((is_plugin || app_manifest) && call.command != site.channel_fetch_command && !grants) {
        respond(std::unexpected("Command " + call.command + " not allowed by ACL"));
        return;
    }

    if (is_plugin) {
        std::expected<PageCallBody, std::string> body =
            call.read_body ? call.read_body() : PageCallBody(nlohmann::json::object());
        if (!body) {
            respond(std::unexpected(std::move(body.error())));
            return;
        }
        // ServiceCall holds references, so this empty list is static, which keeps it alive through
        // the dispatch call when the check returned no grants.
        static const std::vector<CommandGrant> no_grants;
        const ServiceCall service_call{name.service, name.command, *body,
                                       grants ? *grants : no_grants, call.document};
        std::optional<PageAnswer> answer = site.dispatch ? site.dispatch(service_call) : std::nullopt;
        if (!answer) {
            // The error names only the command part: "plugin:fs|read" with no service answering
            // gives "Command read not found".
            respond(std::unexpected("Command " + name.command + " not found"));
            return;
        }
        respond(std::move(*answer));
        return;
    }
    // The application registers no command handler of its own.
    respond(std::unexpected("Command " + call.command + " not found"));
}

}  // namespace lorvan
