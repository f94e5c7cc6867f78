// The WebKitGTK layer: real GTK 3 windows on the GTK main loop, each filled by a WebKitWebView
// that loads the custom schemes directly ("app://localhost/").
// Threads: the main thread only, except post().
#pragma once

#include <expected>
#include <memory>
#include <string>

#include "webview/web_view_layer.hpp"

namespace lorvan {

// The environment variable that lets WebKitWebDriver drive the windows when it holds "true".
inline constexpr const char* automation_variable = "LORVAN_AUTOMATION";

// One per process (it serves the default web context's schemes). Fails when GTK cannot start
// (no display): the caller treats that as a start-up failure.
std::expected<std::unique_ptr<WebViewLayer>, std::string> create_webkit_gtk_layer();

}  // namespace lorvan
