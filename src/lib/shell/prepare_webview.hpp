// Everything a web view gets before it is built: its start address, the origin its pages
// answer under, the "app" and "ipc" scheme handlers, and the page initialisation scripts.
// Threads: the main thread.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "context/window_settings.hpp"
#include "shell/shell_error.hpp"
#include "shell/shell_manager.hpp"

namespace lorvan {

inline constexpr std::string_view app_scheme = "app";
inline constexpr std::string_view app_host = "localhost";
inline constexpr std::string_view ipc_scheme = "ipc";

struct PreparedWebView {
    WebViewOptions options;
    std::string window_origin;
};

// The start address of a window's url: an app page resolves against the root of the app
// origin ("index.html" is that root itself); an external address stays as it is.
std::string start_address_of(const WindowUrl& url, std::string_view app_origin);

// The origin a start address gives its pages: "null" for data:, the scheme and authority for
// http(s); for a custom scheme, its http form where the layer serves schemes that way and the
// scheme form otherwise.
std::string window_origin_of(std::string_view start_address, bool schemes_as_http);

std::expected<PreparedWebView, ShellError> prepare_webview(const ShellHandle& shell,
                                                           WindowId window,
                                                           const std::string& window_label,
                                                           const WindowSettings& settings);

}  // namespace lorvan
