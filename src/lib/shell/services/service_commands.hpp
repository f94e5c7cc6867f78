// The commands of the core services, each defined in services/<service>_commands.cpp; the
// service maker adds them when that file is part of the build.
#pragma once

#include "shell/core_service.hpp"

namespace lorvan {

void add_path_commands(CoreService& service);
void add_event_commands(CoreService& service);
void add_window_commands(CoreService& service);
void add_webview_commands(CoreService& service);
void add_app_commands(CoreService& service);

}  // namespace lorvan
