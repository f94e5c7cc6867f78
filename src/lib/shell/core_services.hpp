// The makers of the nine built-in services, registered by build_shell in this order: "path",
// "event", "window", "webview", "app", "resources", "image", "menu", then the channel service.
#pragma once

#include <string_view>

#include "shell/core_service.hpp"

namespace lorvan {

// The channel service, through which pages fetch queued data by id.
inline constexpr std::string_view channel_service_name = "__LORVAN_CHANNEL__";
inline constexpr std::string_view channel_fetch_command = "fetch";

CoreService make_path_service();
CoreService make_event_service();
CoreService make_window_service();
CoreService make_webview_service();
CoreService make_app_service();
CoreService make_resources_service();
CoreService make_image_service();
CoreService make_menu_service();
CoreService make_channel_service();

}  // namespace lorvan
