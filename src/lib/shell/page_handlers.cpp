#include "shell/page_handlers.hpp"

#include "access/caller_origin.hpp"
#include "access/ipc_road.hpp"
#include "access/page_message.hpp"
#include "asset_road/answer_asset_request.hpp"
#include "shell/core_services.hpp"

namespace lorvan {
namespace {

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
        for (const CoreService& service : shell->service_store.services)
            if (service.name() == call.service) handler = service.command_handler(call.command);
    }
    if (!handler) return std::nullopt;
    nlohmann::json args;
    if (const auto* json = std::get_if<nlohmann::json>(&call.body))
        args = *json;
    else
        args = nlohmann::json::binary(std::get<std::vector<std::uint8_t>>(call.body));
    CommandCaller with_grants = caller;
    with_grants.grants = call.grants;
    return (*handler)(shell, args, with_grants);
}

// The call site lives only while one call is handled.
template <class Road>
void with_call_site(const ShellHandle& shell, WindowId window, const std::string& webview_label,
                    Road&& road) {
    // A front end served from an address with a host is local too; any other has no origin.
    std::optional<std::string> base;
    if (const auto* address = std::get_if<Url>(&shell->context.settings.build.frontend_location);
        address && address->host && !address->host->empty())
        base = address->text();
    const OriginRules rules = origin_rules_for(shell->layer().app_origin(), std::move(base));
    const std::string token = shell->ipc_token;
    PageCallSite site{
        shell->context.access_policy,
        shell->policy_mutex,
        token,
        rules,
        [shell, window] {
            auto entry = shell->find_window(window);
            return entry ? entry->label : std::string();
        },
        webview_label,
        channel_fetch_text(),
        [shell, window, webview_label](const ServiceCall& call) {
            auto entry = shell->find_window(window);
            CommandCaller caller{window, entry ? entry->label : std::string(), webview_label, {}};
            return dispatch_to_service(shell, call, caller);
        },
    };
    road(site);
}

}  // namespace

SchemeHandler make_app_scheme_handler(const ShellHandle& shell, std::string window_origin) {
    std::weak_ptr<ShellManager> weak = shell;
    return [weak, window_origin](const SchemeRequest& request, SchemeResponder respond) {
        auto shell = weak.lock();
        if (!shell) return;
        answer_asset_request(window_origin, shell->context.assets, shell->context.settings.security,
                             request, respond);
    };
}

SchemeHandler make_ipc_scheme_handler(const ShellHandle& shell, WindowId window,
                                      std::string webview_label) {
    std::weak_ptr<ShellManager> weak = shell;
    return [weak, window, webview_label](const SchemeRequest& request, SchemeResponder respond) {
        auto shell = weak.lock();
        if (!shell) return;
        with_call_site(shell, window, webview_label, [&](const PageCallSite& site) {
            answer_ipc_request(site, request, std::move(respond));
        });
    };
}

ScriptMessageHandler make_script_message_handler(const ShellHandle& shell, WindowId window,
                                                 std::string webview_label) {
    std::weak_ptr<ShellManager> weak = shell;
    return [weak, window, webview_label](const std::string& page, const std::string& message) {
        auto shell = weak.lock();
        if (!shell) return;
        with_call_site(shell, window, webview_label, [&](const PageCallSite& site) {
            answer_ipc_message(site, message, page, [weak, window](std::string script) {
                if (auto alive = weak.lock()) alive->layer().evaluate_script(window, script);
            });
        });
    };
}

std::function<void()> make_document_replaced_handler(const ShellHandle& shell,
                                                     std::string webview_label) {
    std::weak_ptr<ShellManager> weak = shell;
    return [weak, webview_label] {
        if (auto alive = weak.lock()) alive->listeners.forget_webview(webview_label);
    };
}

}  // namespace lorvan
