/*
 * Builds the callbacks that a web view's scheme requests and script messages reach.
 * make_page_call_handlers makes one PageCallSite per web view, and both the ipc scheme handler and
 * the script-message handler use it. The site holds the access policy, the token, the origin rules
 * and two closures. A call that passes the roads' checks comes back through dispatch_to_service,
 * which finds the named service's command handler and runs it. Every closure holds the shell
 * through a weak pointer and does nothing once the shell is gone.
 */
#include "shell/page_handlers.hpp"

#include "access/caller_origin.hpp"
#include "access/ipc_road.hpp"
#include "access/page_message.hpp"
#include "asset_road/answer_asset_request.hpp"
#include "shell/core_services.hpp"

namespace lorvan {
namespace {

// The text has the form "plugin:<service>|<command>" for the channel service's fetch command and
// is handed to the call site.
std::string channel_fetch_text() {
    return "plugin:" + std::string(channel_service_name) + "|" + std::string(channel_fetch_command);
}

// Hands a checked call to the service of that name; the store's lock is not held while the
// command runs, so a command may look at the services itself.
std::optional<PageAnswer> dispatch_to_service(const ShellHandle& shell, const ServiceCall& call,
                                              const CommandCaller& caller) {
    std::optional<CommandHandler> handler;
    {
        std::lock_guard lock(shell->service_store.mutex);
        // Each matching service overwrites `handler`, so when two services share a name, the last
        // one in the list wins.
        for (const CoreService& service : shell->service_store.services)
            if (service.name() == call.service) handler = service.command_handler(call.command);
    }
    // An unknown service or command gives nullopt, and the caller decides the answer.
    if (!handler) return std::nullopt;
    nlohmann::json args;
    // A JSON body is passed as it is; a byte body becomes a JSON binary value.
    if (const auto* json = std::get_if<nlohmann::json>(&call.body))
        args = *json;
    else
        args = nlohmann::json::binary(std::get<std::vector<std::uint8_t>>(call.body));
    // The caller arrives with empty grants, and the command sees the grants attached to this call.
    CommandCaller with_grants = caller;
    with_grants.grants = call.grants;
    return (*handler)(shell, args, with_grants);
}

// Made once per web view. Its functions hold the shell weakly (the layer that keeps them
// belongs to the shell); the roads use the site only while they hold the shell.
std::shared_ptr<const PageCallSite> make_call_site(const ShellHandle& shell, WindowId window,
                                                   const std::string& webview_label) {
    // A front end served from an address with a host is local too; any other has no origin.
    std::optional<std::string> base;
    // Only a Url front end with a non-empty host gives a base; any other front end leaves `base`
    // empty, so only the app origin counts.
    if (const auto* address = std::get_if<Url>(&shell->context.settings.build.frontend_location);
        address && address->host && !address->host->empty())
        base = address->text();
    std::weak_ptr<ShellManager> weak = shell;
    return std::make_shared<const PageCallSite>(PageCallSite{
        shell->context.access_policy,
        shell->policy_mutex,
        shell->ipc_token,
        origin_rules_for(shell->layer().app_origin(), std::move(base)),
        [weak, window] {
            // The window label is looked up on each call; it is empty once the shell or the window
            // is gone.
            auto alive = weak.lock();
            auto entry = alive ? alive->find_window(window) : std::nullopt;
            return entry ? entry->label : std::string();
        },
        webview_label,
        channel_fetch_text(),
        [weak, window, webview_label](const ServiceCall& call) -> std::optional<PageAnswer> {
            auto alive = weak.lock();
            if (!alive) return std::nullopt;
            auto entry = alive->find_window(window);
            // Grants start empty here; dispatch_to_service fills them from the call.
            CommandCaller caller{window, entry ? entry->label : std::string(), webview_label, {},
                                 call.document};
            return dispatch_to_service(alive, call, caller);
        },
    });
}

}  // namespace

SchemeHandler make_app_scheme_handler(const ShellHandle& shell, std::string window_origin) {
    std::weak_ptr<ShellManager> weak = shell;
    return [weak, window_origin](const SchemeRequest& request, SchemeResponder respond) {
        auto shell = weak.lock();
        // Once the shell is gone, the request is dropped without any response.
        if (!shell) return;
        answer_asset_request(window_origin, shell->context.assets, shell->context.settings.security,
                             request, respond);
    };
}

PageCallHandlers make_page_call_handlers(const ShellHandle& shell, WindowId window,
                                         std::string webview_label) {
    std::weak_ptr<ShellManager> weak = shell;
    auto site = make_call_site(shell, window, webview_label);
    PageCallHandlers handlers;
    handlers.ipc_scheme = [weak, site](const SchemeRequest& request, SchemeResponder respond) {
        auto shell = weak.lock();
        if (!shell) return;
        answer_ipc_request(*site, request, std::move(respond));
    };
    handlers.script_message = [weak, window, site](const std::string& page,
                                                   const std::string& message) {
        auto shell = weak.lock();
        if (!shell) return;
        // Scripts needed for the answer run in this window through the layer, and only while the
        // shell still lives.
        answer_ipc_message(*site, message, page, [weak, window](std::string script) {
            if (auto alive = weak.lock()) alive->layer().evaluate_script(window, script);
        });
    };
    return handlers;
}

std::function<void()> make_document_replaced_handler(const ShellHandle& shell,
                                                     std::string webview_label) {
    std::weak_ptr<ShellManager> weak = shell;
    return [weak, webview_label] {
        // This runs when a new document replaces the page, so listeners registered by the old
        // document stop receiving events.
        if (auto alive = weak.lock()) alive->listeners.forget_webview(webview_label);
    };
}

}  // namespace lorvan
