// The web-view layers' own page scripts, embedded at build time from page_scripts/*.js.
#pragma once

#include <string_view>

namespace lorvan {

std::string_view page_script_ipc_object_webkit();
std::string_view page_script_ipc_relay_webkit();
std::string_view page_script_ipc_object_webview2();

}  // namespace lorvan
