#include "webview/webkit_page_view.hpp"

#include <optional>
#include <utility>

#include "webview/file_navigation_refusal.hpp"
#include "webview/outside_drops.hpp"
#include "webview/page_scripts.hpp"
#include "webview/script_placeholders.hpp"

namespace lorvan {
namespace {

// The script world in which the "ipc" message handler and its relay live.
constexpr const char* ipc_world = "lorvan-ipc";

// WebKitGTK does not say which frame posted a script message, so nothing but the top frame may
// post: the page scripts (with the ipc token) go into the top frame only, and the "ipc" handler
// exists only in a script world of ours whose one script, the relay, runs in the top frame only.
// The relay names the document that posted, as it reads it.
WebKitUserContentManager* page_content(const WebViewOptions& options) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    for (const std::string& script : options.init_scripts) {
        WebKitUserScript* user_script = webkit_user_script_new(
            script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, user_script);
        webkit_user_script_unref(user_script);
    }
    const std::string relay = fill_placeholder(page_script_ipc_relay_webkit(),
                                               "__LORVAN_IPC_TOKEN__",
                                               script_string(options.ipc_token));
    WebKitUserScript* relay_script = webkit_user_script_new_for_world(
        relay.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, ipc_world, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, relay_script);
    webkit_user_script_unref(relay_script);
    return content;
}

// The text property `name` of a message object, or nothing.
std::optional<std::string> text_property(JSCValue* object, const char* name) {
    JSCValue* value = jsc_value_object_get_property(object, name);
    std::optional<std::string> text;
    if (value && jsc_value_is_string(value)) {
        char* chars = jsc_value_to_string(value);
        if (chars) text = std::string(chars);
        g_free(chars);
    }
    if (value) g_object_unref(value);
    return text;
}

// A page brought back from the back/forward cache keeps its script state while the shell has
// let its listeners go with the document; the app never navigates, so its pages are not kept.
void keep_pages_out_of_back_forward_cache(WebKitWebView* view) {
    webkit_settings_set_enable_page_cache(webkit_web_view_get_settings(view), FALSE);
}

}  // namespace

WebKitPageView::WebKitPageView(WebKitWebContext* context, WebViewOptions options, bool automated,
                               ShellCall call_shell, std::function<void()> on_close_requested)
    : options_(std::move(options)),
      call_shell_(std::move(call_shell)),
      on_close_requested_(std::move(on_close_requested)) {
    WebKitUserContentManager* content = page_content(options_);
    g_signal_connect(content, "script-message-received::ipc", G_CALLBACK(on_script_message),
                     this);
    webkit_user_content_manager_register_script_message_handler_in_world(content, "ipc",
                                                                         ipc_world);
    // is-controlled-by-automation can only be given while the web view is built.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                         "user-content-manager", content,
                                         "is-controlled-by-automation", automated ? TRUE : FALSE,
                                         nullptr));
    g_object_unref(content);
    keep_pages_out_of_back_forward_cache(view_);
    if (options_.user_agent)
        webkit_settings_set_user_agent(webkit_web_view_get_settings(view_),
                                       options_.user_agent->c_str());
    g_signal_connect(view_, "close", G_CALLBACK(on_close), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(webkit_web_view_get_inspector(view_), "closed",
                     G_CALLBACK(on_inspector_closed), this);
    keep_the_page();
}

// What could take the window away from its start page for good, each kept apart.
void WebKitPageView::keep_the_page() {
    if (options_.shell_takes_drops) take_outside_drops(view_);
    refuse_file_navigations(view_);
    recovery_ = std::make_unique<WebProcessRecovery>(view_, options_.start_address);
}

WebKitPageView::~WebKitPageView() {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_inspector(view_), this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_), this);
}

const RegisteredScheme* WebKitPageView::scheme(std::string_view name) const {
    const RegisteredScheme* found = nullptr;
    for (const RegisteredScheme& s : options_.schemes)
        if (s.name == name) found = &s;
    return found;
}

void WebKitPageView::load_start_address() {
    webkit_web_view_load_uri(view_, options_.start_address.c_str());
}

void WebKitPageView::evaluate_script(const std::string& script) {
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

void WebKitPageView::toggle_devtools() {
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(view_);
    if (devtools_open_) {
        devtools_open_ = false;
        webkit_web_inspector_close(inspector);
    } else {
        // The inspector stays unreachable until the web view allows developer extras.
        webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view_), TRUE);
        devtools_open_ = true;
        webkit_web_inspector_show(inspector);
    }
}

void WebKitPageView::on_close(WebKitWebView*, gpointer data) {
    // The request may destroy this view: nothing of it is touched afterwards.
    const std::function<void()> request = static_cast<WebKitPageView*>(data)->on_close_requested_;
    if (request) request();
}

// A committed load means a new document in the view; a same-document navigation commits
// nothing.
void WebKitPageView::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<WebKitPageView*>(data);
    if (event != WEBKIT_LOAD_COMMITTED || !self->options_.on_document_replaced) return;
    auto replaced = self->options_.on_document_replaced;
    self->call_shell_([&] { replaced(); });
}

void WebKitPageView::on_inspector_closed(WebKitWebInspector*, gpointer data) {
    static_cast<WebKitPageView*>(data)->devtools_open_ = false;
}

void WebKitPageView::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                       gpointer data) {
    auto* self = static_cast<WebKitPageView*>(data);
    if (!self->options_.on_script_message) return;
    // Only the relay of our own world can post (see page_content): an object with the posting
    // document's address and the page's text. webkit_web_view_get_uri() would name the view's
    // active address, which during a load is already the next page's.
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_object(value)) return;
    const std::optional<std::string> page = text_property(value, "address");
    const std::optional<std::string> message = text_property(value, "message");
    if (!page || !message) return;
    ScriptMessageHandler handler = self->options_.on_script_message;
    self->call_shell_([&] { handler(*page, *message); });
}

}  // namespace lorvan
