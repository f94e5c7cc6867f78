// One top-level GTK window built from WindowOptions, with the switches GTK leaves to the window
// manager. It holds no web view of its own: the layer puts one into it.
// Threads: the main thread only.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "webview/web_view_layer.hpp"

namespace lorvan {

class GtkAppWindow {
public:
    // `on_close_requested` runs when the user asks to close a window that may be closed; the
    // window stays until its owner destroys it. Not shown yet: see show().
    GtkAppWindow(const WindowOptions& options, std::function<void()> on_close_requested);
    ~GtkAppWindow();
    GtkAppWindow(const GtkAppWindow&) = delete;
    GtkAppWindow& operator=(const GtkAppWindow&) = delete;

    GtkWidget* widget() const { return window_; }
    void show() { gtk_widget_show(window_); }
    WindowState state() const;
    WindowTheme theme() const;
    // Nothing for a window never shown: it lies on no monitor yet.
    std::optional<MonitorInfo> monitor() const;
    void set_maximized(bool maximized);

private:
    static void on_realize(GtkWidget* widget, gpointer data);
    static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data);

    GtkWidget* window_ = nullptr;
    std::string label_;
    bool closable_ = true;
    bool maximizable_ = true;
    bool minimizable_ = true;
    bool decorated_ = true;
    std::function<void()> on_close_requested_;
};

}  // namespace lorvan
