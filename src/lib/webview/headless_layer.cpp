/*
 * A web-view layer with no display. Windows and web views are records in a map keyed by ids
 * counted up from next_id_; their state is read straight back from the options, and scripts are
 * only collected. There is one fixed 1920 by 1080 monitor at scale 1. run() is a task loop that
 * meets post() and quit() under mutex_, so those two may be called from another thread.
 */
#include "webview/headless_layer.hpp"

#include <algorithm>

#include "webview/page_scripts.hpp"

namespace lorvan {
namespace {

MonitorInfo headless_monitor() {
    return MonitorInfo{"Headless Monitor", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1};
}

// Length shared by two spans, and 0 when they only touch or lie apart. A window at x 1900 and 800
// wide shares min(2700, 1920) - max(1900, 0) = 20 pixels with the monitor.
double overlap(double a_start, double a_length, double b_start, double b_length) {
    return std::max(0.0, std::min(a_start + a_length, b_start + b_length) -
                             std::max(a_start, b_start));
}

}  // namespace

std::string HeadlessLayer::app_origin() const { return "http://app.localhost"; }

std::string HeadlessLayer::ipc_object_script() const {
    return std::string(page_script_ipc_object_webview2());
}

std::expected<WindowId, std::string> HeadlessLayer::create_window(const WindowOptions& options) {
    const WindowId id = next_id_++;
    // Ids come only from the counter, so an erased window's id is not handed out again.
    windows_.emplace(id, WindowRecord{options, std::nullopt});
    return id;
}

std::expected<void, std::string> HeadlessLayer::create_web_view(WindowId window,
                                                                WebViewOptions options) {
    auto found = windows_.find(window);
    if (found == windows_.end()) return std::unexpected(std::string("no such window"));
    if (found->second.web_view) return std::unexpected(std::string("the window has a web view"));
    // The address is copied first because options is moved into the record within the same
    // initializer.
    std::string address = options.start_address;
    found->second.web_view = WebViewRecord{std::move(options), std::move(address), {}, false};
    return {};
}

void HeadlessLayer::destroy_window(WindowId window) { windows_.erase(window); }

std::optional<WindowState> HeadlessLayer::window_state(WindowId window) const {
    auto found = windows_.find(window);
    if (found == windows_.end()) return std::nullopt;
    const WindowOptions& o = found->second.options;
    WindowState state;
    state.label = o.label;
    state.title = o.title;
    state.inner_width = state.outer_width = o.width;
    state.inner_height = state.outer_height = o.height;
    state.x = o.x.value_or(0);
    state.y = o.y.value_or(0);
    state.visible = o.visible;
    // A hidden window is never reported as focused. The outer size equals the inner one, since
    // there is no frame.
    state.focused = o.visible && o.focus;
    state.maximized = o.maximized;
    state.fullscreen = o.fullscreen;
    state.resizable = o.resizable;
    state.maximizable = o.maximizable;
    state.minimizable = o.minimizable;
    state.decorated = o.decorations;
    state.closable = o.closable;
    return state;
}

void HeadlessLayer::evaluate_script(WindowId window, const std::string& script) {
    auto found = windows_.find(window);
    // Scripts are only recorded, never run, and a window without a web view drops them.
    if (found != windows_.end() && found->second.web_view)
        found->second.web_view->evaluated_scripts.push_back(script);
}

std::vector<MonitorInfo> HeadlessLayer::monitors() const { return {headless_monitor()}; }

std::optional<MonitorInfo> HeadlessLayer::primary_monitor() const { return headless_monitor(); }

std::optional<MonitorInfo> HeadlessLayer::window_monitor(WindowId window) const {
    auto state = window_state(window);
    if (!state) return std::nullopt;
    const MonitorInfo monitor = headless_monitor();
    const ScreenRect& b = monitor.bounds;
    // A window counts as on the monitor only when it shares some area with it, so a window wholly
    // off screen gets no monitor.
    if (overlap(state->x, state->outer_width, b.x, b.width) *
            overlap(state->y, state->outer_height, b.y, b.height) <= 0)
        return std::nullopt;
    return monitor;
}

std::optional<ScreenPoint> HeadlessLayer::cursor_position() const { return ScreenPoint{0, 0}; }

std::optional<WindowTheme> HeadlessLayer::window_theme(WindowId window) const {
    if (!windows_.contains(window)) return std::nullopt;
    return WindowTheme::light;
}

void HeadlessLayer::set_maximized(WindowId window, bool maximized) {
    auto found = windows_.find(window);
    if (found != windows_.end()) found->second.options.maximized = maximized;
}

std::expected<void, std::string> HeadlessLayer::toggle_devtools(WindowId window) {
    auto found = windows_.find(window);
    if (found == windows_.end() || !found->second.web_view)
        return std::unexpected(std::string("webview not found"));
    found->second.web_view->devtools_open = !found->second.web_view->devtools_open;
    return {};
}

int HeadlessLayer::run(LoopEvents events) {
    events_ = std::move(events);
    if (events_.ready) held_.run(events_.ready);
    while (!held_.holding()) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            // A set exit code ends the loop even with tasks still queued; those tasks are dropped.
            wake_.wait(lock, [&] { return exit_code_ || !tasks_.empty(); });
            if (exit_code_) break;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // The task runs outside the lock, so it may call post() or quit() without deadlock.
        held_.run(task);
    }
    // The handlers hold the shell, which owns this layer: a loop that ended lets them go.
    events_ = {};
    // When the loop stopped because held_ reports holding, the window records are cleared before
    // rethrow_if_held is called.
    if (held_.holding()) {
        windows_.clear();
        held_.rethrow_if_held();
    }
    std::lock_guard lock(mutex_);
    return *exit_code_;
}

void HeadlessLayer::quit(int exit_code) {
    std::lock_guard lock(mutex_);
    // Only the first exit code counts; later calls only wake the loop.
    if (!exit_code_) exit_code_ = exit_code;
    wake_.notify_all();
}

void HeadlessLayer::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    wake_.notify_all();
}

void HeadlessLayer::request_close(WindowId window) {
    // Delivered through the queue like a window message: the close handler runs as its own event.
    post([this, window] {
        // The window is looked up again when the task runs, since it may have been destroyed in
        // between.
        if (windows_.contains(window) && events_.close_requested) events_.close_requested(window);
    });
}

bool HeadlessLayer::send_request(WindowId window, HttpFormRequest request,
                                 HttpFormCompletion complete) {
    auto found = windows_.find(window);
    if (found == windows_.end() || !found->second.web_view) return false;
    // The request goes to the web view's scheme handlers. The result is false when the window or
    // its web view is missing.
    return intercept_scheme_request(std::move(request), found->second.web_view->options.schemes,
                                    std::move(complete));
}

void HeadlessLayer::post_script_message(WindowId window, const std::string& message) {
    auto found = windows_.find(window);
    if (found == windows_.end() || !found->second.web_view) return;
    const WebViewRecord& view = *found->second.web_view;
    // The message is passed along with the web view's current address, which create_web_view set
    // to the start address.
    if (view.options.on_script_message) view.options.on_script_message(view.current_address, message);
}

void HeadlessLayer::replace_document(WindowId window) {
    auto found = windows_.find(window);
    if (found == windows_.end() || !found->second.web_view) return;
    if (auto& replaced = found->second.web_view->options.on_document_replaced) replaced();
}

}  // namespace lorvan
