// The WebKitWebView that fills a window: its page scripts and the script world of the "ipc"
// message handler, script messages, loads, the developer tools and a page's own close request;
// and what keeps the dictionary in it: drops, file addresses and a web process that ends.
// Threads: the main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "webview/web_process_recovery.hpp"
#include "webview/web_view_layer.hpp"

namespace lorvan {

// Runs one call into the shell the way the layer wants it run (a failure is held, the loop
// stops).
using ShellCall = std::function<void(const std::function<void()>&)>;

class WebKitPageView {
public:
    // Built in `context`, whose schemes the layer has registered already; the start address
    // is loaded by load_start_address(). `automated`: the view WebKitWebDriver drives.
    WebKitPageView(WebKitWebContext* context, WebViewOptions options, bool automated,
                   ShellCall call_shell, std::function<void()> on_close_requested);
    // Lets go of the view's signals; the widget goes with the window that holds it.
    ~WebKitPageView();
    WebKitPageView(const WebKitPageView&) = delete;
    WebKitPageView& operator=(const WebKitPageView&) = delete;

    WebKitWebView* view() const { return view_; }
    GtkWidget* widget() const { return GTK_WIDGET(view_); }
    // The scheme of this view named `name`, or nothing.
    const RegisteredScheme* scheme(std::string_view name) const;

    void load_start_address();
    void evaluate_script(const std::string& script);
    void toggle_devtools();

private:
    void keep_the_page();
    static void on_close(WebKitWebView*, gpointer data);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data);
    static void on_inspector_closed(WebKitWebInspector*, gpointer data);
    static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                  gpointer data);

    WebKitWebView* view_ = nullptr;
    WebViewOptions options_;
    ShellCall call_shell_;
    std::function<void()> on_close_requested_;
    bool devtools_open_ = false;
    std::unique_ptr<WebProcessRecovery> recovery_;
};

}  // namespace lorvan
