/*
 * Turns GDK's monitors and pointer into the layer's MonitorInfo and ScreenPoint, always asking the
 * default display.
 */
#include "webview/gtk_monitors.hpp"

namespace lorvan {

MonitorInfo monitor_info(GdkMonitor* monitor) {
    MonitorInfo info;
    // X11 gives each monitor its output's name ("HDMI-1") as the model.
    if (const char* model = gdk_monitor_get_model(monitor)) info.name = model;
    // One rectangle serves both reads. bounds is the whole monitor and work_area the part GDK
    // reports as usable. The scale factor is kept separately, so the rectangles stay in logical
    // pixels.
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    info.bounds = {double(area.x), double(area.y), double(area.width), double(area.height)};
    gdk_monitor_get_workarea(monitor, &area);
    info.work_area = {double(area.x), double(area.y), double(area.width), double(area.height)};
    info.scale_factor = gdk_monitor_get_scale_factor(monitor);
    return info;
}

std::vector<MonitorInfo> all_monitors() {
    std::vector<MonitorInfo> all;
    GdkDisplay* display = gdk_display_get_default();
    const int count = gdk_display_get_n_monitors(display);
    // Monitors that GDK does not return are skipped, so the list may be shorter than the count.
    for (int i = 0; i < count; ++i)
        if (GdkMonitor* monitor = gdk_display_get_monitor(display, i))
            all.push_back(monitor_info(monitor));
    return all;
}

std::optional<MonitorInfo> primary_monitor_info() {
    GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default());
    if (!monitor) return std::nullopt;
    return monitor_info(monitor);
}

std::optional<ScreenPoint> pointer_position() {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return std::nullopt;
    ScreenPoint point;
    // The coordinates are read without asking for the screen, which is not wanted.
    gdk_device_get_position_double(pointer, nullptr, &point.x, &point.y);
    return point;
}

}  // namespace lorvan
