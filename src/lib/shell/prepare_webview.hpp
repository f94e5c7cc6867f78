// Everything a web view gets before it is built: its start address, the origin its pages
// answer under, the "app" and "ipc" scheme handlers, and the page initialisation scripts.
// Threads: the main thread.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "context/build_settings.hpp"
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

// Where app pages are found: the front end's address when it is given as one, otherwise the
// root of the app origin.
std::string base_address_of(const FrontendLocation& frontend, std::string_view app_origin);

// The start address of a window's url: "index.html" is the base itself, any other app page is
// resolved against the base as a link is; an external address stays as it is. Fails for a page
// that names an authority which does not parse.
std::expected<std::string, std::string> start_address_of(const WindowUrl& url,
                                                         std::string_view base_address);

// The origin a start address gives its pages: "null" for data:, the scheme and authority for
// http(s); for a custom scheme, its http form where the layer serves schemes that way and the
// scheme form otherwise.
std::string window_origin_of(std::string_view start_address, bool schemes_as_http);

std::expected<PreparedWebView, ShellError> prepare_webview(const ShellHandle& shell,
                                                           WindowId window,
                                                           const std::string& window_label,
                                                           const WindowSettings& settings);

}  // namespace lorvan
