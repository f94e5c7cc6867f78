// A web-view layer without a display, for tests: windows and web views are records, the loop is
// a task queue, and requests go through the WebView2 http-form road ("http://app.localhost/").
// The screen is fixed: one monitor "Headless Monitor", 1920 x 1080 at 0,0, all of it work area,
// scale 1, primary; the pointer rests at 0,0; every window's theme is light.
// Threads: the loop thread, except post() and request_close(), which any thread may call.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "webview/held_failure.hpp"
#include "webview/http_form_road.hpp"
#include "webview/web_view_layer.hpp"

namespace lorvan {

class HeadlessLayer final : public WebViewLayer {
public:
    // A built web view as the tests inspect it.
    struct WebViewRecord {
        WebViewOptions options;
        std::string current_address;
        std::vector<std::string> evaluated_scripts;
        bool devtools_open = false;
    };
    struct WindowRecord {
        WindowOptions options;
        std::optional<WebViewRecord> web_view;
    };

    std::string app_origin() const override;
    bool serves_schemes_as_http() const override { return true; }
    std::string ipc_object_script() const override;

    std::expected<WindowId, std::string> create_window(const WindowOptions& options) override;
    std::expected<void, std::string> create_web_view(WindowId window,
                                                     WebViewOptions options) override;
    void destroy_window(WindowId window) override;
    std::optional<WindowState> window_state(WindowId window) const override;
    void evaluate_script(WindowId window, const std::string& script) override;

    std::vector<MonitorInfo> monitors() const override;
    std::optional<MonitorInfo> primary_monitor() const override;
    std::optional<MonitorInfo> window_monitor(WindowId window) const override;
    std::optional<ScreenPoint> cursor_position() const override;
    std::optional<WindowTheme> window_theme(WindowId window) const override;
    void set_maximized(WindowId window, bool maximized) override;
    std::expected<void, std::string> toggle_devtools(WindowId window) override;

    int run(LoopEvents events) override;
    void quit(int exit_code) override;
    void post(std::function<void()> task) override;

    // As the user clicking a window's close button: a close request, handled by the loop.
    void request_close(WindowId window);

    // As the web view asking for `request.uri` (http form) from the page of `window`: false when
    // no scheme of that web view takes it (the request would go to the network).
    bool send_request(WindowId window, HttpFormRequest request, HttpFormCompletion complete);

    // As a page posting `message` through window.ipc.postMessage.
    void post_script_message(WindowId window, const std::string& message);

    // As a reload of the window's page: a new document takes the web view's place.
    void replace_document(WindowId window);

    const std::map<WindowId, WindowRecord>& windows() const { return windows_; }

private:
    std::map<WindowId, WindowRecord> windows_;
    WindowId next_id_ = 1;
    HeldFailure held_;
    LoopEvents events_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::optional<int> exit_code_;
};

}  // namespace lorvan
