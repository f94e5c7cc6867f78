#include "webview/headless_layer.hpp"

#include "webview/page_scripts.hpp"

namespace lorvan {

std::string HeadlessLayer::app_origin() const { return "http://app.localhost"; }

std::string HeadlessLayer::ipc_object_script() const {
    return std::string(page_script_ipc_object_webview2());
}

std::expected<WindowId, std::string> HeadlessLayer::create_window(const WindowOptions& options) {
    for (const auto& [id, record] : windows_) {
        if (record.options.label == options.label)
            return std::unexpected("a window labelled \"" + options.label + "\" already exists");
    }
    const WindowId id = next_id_++;
    windows_.emplace(id, WindowRecord{options, std::nullopt});
    return id;
}

std::expected<void, std::string> HeadlessLayer::create_web_view(WindowId window,
                                                                WebViewOptions options) {
    auto found = windows_.find(window);
    if (found == windows_.end()) return std::unexpected(std::string("no such window"));
    if (found->second.web_view) return std::unexpected(std::string("the window has a web view"));
    std::string address = options.start_address;
    found->second.web_view = WebViewRecord{std::move(options), std::move(address)};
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
    state.focused = o.visible && o.focus;
    state.maximized = o.maximized;
    state.fullscreen = o.fullscreen;
    state.resizable = o.resizable;
    state.decorated = o.decorations;
    state.closable = o.closable;
    return state;
}

void HeadlessLayer::evaluate_script(WindowId window, const std::string& script) {
    auto found = windows_.find(window);
    if (found != windows_.end() && found->second.web_view)
        found->second.web_view->evaluated_scripts.push_back(script);
}

int HeadlessLayer::run(LoopEvents events) {
    events_ = std::move(events);
    if (events_.ready) held_.run(events_.ready);
    while (!held_.holding()) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return exit_code_ || !tasks_.empty(); });
            if (exit_code_) break;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        held_.run(task);
    }
    if (held_.holding()) {
        windows_.clear();
        held_.rethrow_if_held();
    }
    std::lock_guard lock(mutex_);
    return *exit_code_;
}

void HeadlessLayer::quit(int exit_code) {
    std::lock_guard lock(mutex_);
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
        if (windows_.contains(window) && events_.close_requested) events_.close_requested(window);
    });
}

bool HeadlessLayer::send_request(WindowId window, HttpFormRequest request,
                                 HttpFormCompletion complete) {
    auto found = windows_.find(window);
    if (found == windows_.end() || !found->second.web_view) return false;
    return intercept_scheme_request(std::move(request), found->second.web_view->options.schemes,
                                    std::move(complete));
}

void HeadlessLayer::post_script_message(WindowId window, const std::string& message) {
    auto found = windows_.find(window);
    if (found == windows_.end() || !found->second.web_view) return;
    const WebViewRecord& view = *found->second.web_view;
    if (view.options.on_script_message) view.options.on_script_message(view.current_address, message);
}

}  // namespace lorvan
