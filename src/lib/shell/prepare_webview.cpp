/*
 * Fills in the options a web view is built from. prepare_webview resolves the window's start
 * address against the front end's base and derives the origin its pages answer under. It then adds
 * the app and ipc scheme handlers and the script-message handler from make_page_call_handlers, and
 * collects the init scripts, ending with the layer's ipc object script. A start address that
 * cannot be formed stops it with a window_creation error.
 */
#include "shell/prepare_webview.hpp"

#include <algorithm>

#include "context/resolve_url.hpp"
#include "context/url.hpp"
#include "shell/page_handlers.hpp"
#include "shell/page_init_scripts.hpp"

namespace lorvan {

std::string base_address_of(const FrontendLocation& frontend, std::string_view app_origin) {
    if (const auto* address = std::get_if<Url>(&frontend)) return address->text();
    return std::string(app_origin) + "/";
}

std::expected<std::string, std::string> start_address_of(const WindowUrl& url,
                                                         std::string_view base_address) {
    if (const auto* external = std::get_if<ExternalPage>(&url)) return external->url.text();
    // The path as written: its generic form would fold a leading "//" into "/".
    const std::string page = std::get<AppPage>(url).path.string();
    // "index.html" maps straight to the base text without parsing it.
    if (page == "index.html") return std::string(base_address);
    auto base = parse_url(base_address);
    if (!base) return std::unexpected("the base address \"" + std::string(base_address) + "\" does not parse");
    auto resolved = resolve_url(*base, page);
    if (!resolved)
        return std::unexpected("the page \"" + page + "\" gives no address: " + resolved.error().reason);
    return resolved->text();
}

std::string window_origin_of(std::string_view start_address, bool schemes_as_http) {
    auto parsed = parse_url(start_address);
    // An address that does not parse gets the opaque origin "null".
    if (!parsed) return "null";
    const Url& url = *parsed;
    if (url.scheme == "data") return "null";
    if (url.scheme != "http" && url.scheme != "https") {
        if (schemes_as_http) return "http://" + url.scheme + "." + std::string(app_host);
        // Under WebKitGTK a registered custom scheme gives its pages the origin "scheme://host",
        // where the URL standard would call it opaque.
        return url.scheme + "://" + url.host.value_or("");
    }
    // http and https keep the scheme, host and port given by Url::origin.
    return url.origin();
}

std::expected<PreparedWebView, ShellError> prepare_webview(const ShellHandle& shell,
                                                           WindowId window,
                                                           const std::string& window_label,
                                                           const WindowSettings& settings) {
    WebViewLayer& layer = shell->layer();
    PreparedWebView prepared;
    WebViewOptions& options = prepared.options;
    options.label = window_label;
    options.user_agent = settings.user_agent;
    options.shell_takes_drops = settings.drag_drop_enabled;
    auto start = start_address_of(
        settings.url, base_address_of(shell->context.settings.build.frontend_location, layer.app_origin()));
    if (!start) return std::unexpected(ShellError{ShellError::Kind::window_creation, {}, start.error()});
    options.start_address = std::move(*start);
    prepared.window_origin = window_origin_of(options.start_address, layer.serves_schemes_as_http());

    // The application registers no schemes of its own; "app" comes first, then "ipc". No
    // local-file scheme: that setting is off.
    auto registered = [&](std::string_view name) {
        // A scheme whose name is already in the list keeps its handler and is not added again.
        return std::ranges::any_of(options.schemes, [&](const auto& s) { return s.name == name; });
    };
    if (!registered(app_scheme))
        options.schemes.push_back(
            {std::string(app_scheme), make_app_scheme_handler(shell, prepared.window_origin)});
    // The ipc scheme handler and the script-message handler share one call site; both are made
    // even when ipc is not added.
    PageCallHandlers calls = make_page_call_handlers(shell, window, window_label);
    if (!registered(ipc_scheme))
        options.schemes.push_back({std::string(ipc_scheme), std::move(calls.ipc_scheme)});
    options.on_script_message = std::move(calls.script_message);
    // Every web view gets the shell's one per-run token, the same token that is rendered into its
    // ipc script.
    options.ipc_token = shell->ipc_token;
    options.on_document_replaced = make_document_replaced_handler(shell, window_label);

    options.init_scripts = page_init_scripts(*shell, window_label, window_label);
    // The layer's ipc object script goes last, after the services' scripts.
    options.init_scripts.push_back(layer.ipc_object_script());
    return prepared;
}

}  // namespace lorvan
