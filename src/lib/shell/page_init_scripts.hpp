// The page initialisation scripts a web view gets, rendered from the embedded page_scripts/*.js.
#pragma once

#include <string>
#include <vector>

#include "context/security_settings.hpp"

namespace lorvan {

struct ShellManager;

// The name of the shell's internal page object, and the operating-system name pages are given.
inline constexpr const char* page_internals_name = "__LORVAN_INTERNALS__";
inline constexpr const char* page_os_name = "linux";

// ipc.js with its placeholder __LORVAN_IPC_TOKEN__ replaced by the token as a JSON string.
std::string render_ipc_script(const std::string& ipc_token);
// The rendered ipc script told whether the layer serves schemes under http addresses (the
// WebView2 form, where http(s) pages call http://ipc.localhost/): "true" or "false" over
// __LORVAN_IPC_HTTP_FORM__.
std::string with_scheme_form(const std::string& ipc_script, bool schemes_as_http);

// The shell flag and internal object.
std::string render_flag_script();
// The labels of the current window and web view, each a JSON string.
std::string render_labels_script(const std::string& window_label, const std::string& webview_label);
// Prototype freeze (when asked), the frozen ipc pattern, the ipc script, core and event functions.
std::string render_core_script(const SecuritySettings& security, const std::string& ipc_script);
// "(function () { " + script + " })();"
std::string wrap_service_script(const std::string& script);

// Every script of a web view, in order: flag, ipc, labels, core, the services' scripts.
// The layer adds its own `ipc` object script after these.
std::vector<std::string> page_init_scripts(const ShellManager& shell,
                                           const std::string& window_label,
                                           const std::string& webview_label);

}  // namespace lorvan
