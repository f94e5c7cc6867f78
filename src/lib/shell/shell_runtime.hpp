// The event loop and its web-view layer. Created on the main thread only.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <source_location>
#include <string>

#include "webview/web_view_layer.hpp"

namespace lorvan {

using WebViewLayerFactory =
    std::function<std::expected<std::unique_ptr<WebViewLayer>, std::string>()>;

struct ShellRuntime {
    std::unique_ptr<WebViewLayer> layer;
};

inline constexpr const char* event_loop_thread_message =
    "the event loop must be created on the main thread; initialising it on another thread "
    "is not supported";

// Off the main thread (unless `any_thread`) a fatal stop; a layer that cannot start (no
// display) an error value.
std::expected<std::shared_ptr<ShellRuntime>, std::string> create_shell_runtime(
    const WebViewLayerFactory& make_layer, bool any_thread,
    std::source_location where = std::source_location::current());

}  // namespace lorvan
