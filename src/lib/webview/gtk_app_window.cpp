/*
 * Builds a GTK top-level window from WindowOptions and keeps the few flags its callbacks need
 * later. The constructor applies every option GTK can take directly and connects two handlers. The
 * realize handler passes the minimise and maximise switches to the window manager once a GdkWindow
 * exists. The delete-event handler hands a close request to the owner instead of letting GTK
 * destroy the window. state(), theme() and monitor() read live values back from GTK, and the
 * destructor disconnects the handlers before destroying the widget, so none of them runs with a
 * freed this.
 */
#include "webview/gtk_app_window.hpp"

#include <cstdlib>
#include <utility>

#include "webview/gtk_monitors.hpp"
#include "webview/gtk_theme.hpp"

namespace lorvan {

GtkAppWindow::GtkAppWindow(const WindowOptions& o, std::function<void()> on_close_requested)
    : label_(o.label),
      closable_(o.closable),
      maximizable_(o.maximizable),
      minimizable_(o.minimizable),
      decorated_(o.decorations),
      on_close_requested_(std::move(on_close_requested)) {
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    window_ = GTK_WIDGET(window);
    gtk_window_set_title(window, o.title.c_str());
    gtk_window_set_default_size(window, static_cast<int>(o.width), static_cast<int>(o.height));
    gtk_window_set_resizable(window, o.resizable);
    gtk_window_set_decorated(window, o.decorations);
    gtk_window_set_deletable(window, o.closable);
    gtk_window_set_keep_above(window, o.always_on_top);
    gtk_window_set_keep_below(window, o.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(window, o.skip_taskbar);
    // Taking the focus when first shown; a window that does not may still take it later.
    gtk_window_set_focus_on_map(window, o.focus);
    if (o.visible_on_all_workspaces) gtk_window_stick(window);
    if (o.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    // The position is set only when both coordinates are given; a lone x or y is ignored.
    if (o.x && o.y) gtk_window_move(window, static_cast<int>(*o.x), static_cast<int>(*o.y));
    GdkGeometry hints{};
    int hint_mask = 0;
    // A missing minimum becomes 0 and a missing maximum becomes G_MAXINT16, so giving only
    // max_width 800 caps the width at 800 and leaves the height limit at 32767.
    if (o.min_width || o.min_height) {
        hints.min_width = static_cast<int>(o.min_width.value_or(0));
        hints.min_height = static_cast<int>(o.min_height.value_or(0));
        hint_mask |= GDK_HINT_MIN_SIZE;
    }
    if (o.max_width || o.max_height) {
        hints.max_width = static_cast<int>(o.max_width.value_or(G_MAXINT16));
        hints.max_height = static_cast<int>(o.max_height.value_or(G_MAXINT16));
        hint_mask |= GDK_HINT_MAX_SIZE;
    }
    if (hint_mask)
        gtk_window_set_geometry_hints(window, nullptr, &hints,
                                      static_cast<GdkWindowHints>(hint_mask));
    // The size check is done in std::size_t. A 32 by 32 icon needs at least 4096 bytes, and a
    // shorter buffer leaves the window without an icon. Each row is width * 4 bytes, with alpha.
    if (o.icon && o.icon->rgba.size() >= std::size_t{o.icon->width} * o.icon->height * 4) {
        // The pixbuf refers to the executable's pixels: no copy, nothing to free.
        GdkPixbuf* icon = gdk_pixbuf_new_from_data(
            o.icon->rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(o.icon->width),
            static_cast<int>(o.icon->height), static_cast<int>(o.icon->width * 4), nullptr,
            nullptr);
        gtk_window_set_icon(window, icon);
        // The window holds its own reference, so this one is dropped at once.
        g_object_unref(icon);
    }
    if (o.maximized) gtk_window_maximize(window);
    if (o.fullscreen) gtk_window_fullscreen(window);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), this);
    g_signal_connect(window, "realize", G_CALLBACK(on_realize), this);
}

GtkAppWindow::~GtkAppWindow() {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
}

WindowState GtkAppWindow::state() const {
    GtkWindow* window = GTK_WINDOW(window_);
    WindowState state;
    state.label = label_;
    if (const char* title = gtk_window_get_title(window)) state.title = title;
    int width = 0, height = 0, x = 0, y = 0;
    gtk_window_get_size(window, &width, &height);
    gtk_window_get_position(window, &x, &y);
    // Before the window is realized, outer and inner sizes are the same. Once a GdkWindow exists,
    // the frame extents below replace the outer size, and only then are minimized and fullscreen
    // read.
    state.inner_width = state.outer_width = width;
    state.inner_height = state.outer_height = height;
    state.x = x;
    state.y = y;
    if (GdkWindow* gdk = gtk_widget_get_window(window_)) {
        GdkRectangle frame{};
        gdk_window_get_frame_extents(gdk, &frame);
        state.outer_width = frame.width;
        state.outer_height = frame.height;
        const GdkWindowState flags = gdk_window_get_state(gdk);
        state.minimized = (flags & GDK_WINDOW_STATE_ICONIFIED) != 0;
        state.fullscreen = (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    }
    state.scale_factor = gtk_widget_get_scale_factor(window_);
    state.visible = gtk_widget_is_visible(window_);
    state.focused = gtk_window_is_active(window);
    state.maximized = gtk_window_is_maximized(window);
    state.resizable = gtk_window_get_resizable(window);
    state.decorated = gtk_window_get_decorated(window);
    state.closable = closable_;
    state.maximizable = maximizable_;
    state.minimizable = minimizable_;
    return state;
}

WindowTheme GtkAppWindow::theme() const {
    gboolean prefer_dark = FALSE;
    gchar* theme_name = nullptr;
    // g_object_get hands back a newly allocated theme name, which is freed below after
    // theme_from_gtk has read it. GTK_THEME, when set, decides over these settings.
    g_object_get(gtk_widget_get_settings(window_), "gtk-application-prefer-dark-theme",
                 &prefer_dark, "gtk-theme-name", &theme_name, nullptr);
    const char* variable = std::getenv("GTK_THEME");
    const WindowTheme theme =
        theme_from_gtk(prefer_dark, theme_name ? theme_name : "", variable ? variable : "");
    g_free(theme_name);
    return theme;
}

std::optional<MonitorInfo> GtkAppWindow::monitor() const {
    GdkWindow* gdk = gtk_widget_get_window(window_);
    if (!gdk) return std::nullopt;
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_display_get_default(), gdk);
    if (!monitor) return std::nullopt;
    return monitor_info(monitor);
}

void GtkAppWindow::set_maximized(bool maximized) {
    if (maximized) gtk_window_maximize(GTK_WINDOW(window_));
    else gtk_window_unmaximize(GTK_WINDOW(window_));
}

// GTK has no switch for the minimise and maximise buttons: they go to the window manager as
// hints (Motif hints on X11) once the window exists, after GTK has set its own.
void GtkAppWindow::on_realize(GtkWidget* widget, gpointer data) {
    auto* self = static_cast<GtkAppWindow*>(data);
    GdkWindow* gdk = gtk_widget_get_window(widget);
    // With both buttons allowed there is nothing to take away. A window that only may not be
    // closed is already covered by gtk_window_set_deletable in the constructor.
    if (!gdk || (self->maximizable_ && self->minimizable_)) return;
    // With the "all" flag set, every other flag names something taken away.
    unsigned functions = GDK_FUNC_ALL;
    unsigned buttons = GDK_DECOR_ALL;
    if (!self->closable_) functions |= GDK_FUNC_CLOSE;
    if (!self->maximizable_) {
        functions |= GDK_FUNC_MAXIMIZE;
        buttons |= GDK_DECOR_MAXIMIZE;
    }
    if (!self->minimizable_) {
        functions |= GDK_FUNC_MINIMIZE;
        buttons |= GDK_DECOR_MINIMIZE;
    }
    gdk_window_set_functions(gdk, static_cast<GdkWMFunction>(functions));
    // Decorations are set only on a decorated window, so an undecorated one is not given buttons
    // back.
    if (self->decorated_) gdk_window_set_decorations(gdk, static_cast<GdkWMDecoration>(buttons));
}

gboolean GtkAppWindow::on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<GtkAppWindow*>(data);
    if (!self->closable_) return TRUE;  // a window that may not be closed stays
    // The request may destroy this window: nothing of it is touched afterwards.
    const std::function<void()> request = self->on_close_requested_;
    // Runs the local copy, which outlives the GtkAppWindow if the owner deletes it here. With an
    // empty callback, the close request does nothing.
    if (request) request();
    return TRUE;  // the owner destroys the window itself
}

}  // namespace lorvan
