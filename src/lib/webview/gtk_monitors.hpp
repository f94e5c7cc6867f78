// The screen as GDK reports it: monitors and the pointer, in logical pixels.
// Threads: the main thread only.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "webview/web_view_layer.hpp"

namespace lorvan {

MonitorInfo monitor_info(GdkMonitor* monitor);
std::vector<MonitorInfo> all_monitors();
std::optional<MonitorInfo> primary_monitor_info();
std::optional<ScreenPoint> pointer_position();

}  // namespace lorvan
