#include "webview/outside_drops.hpp"

namespace lorvan {
namespace {

// GTK names the source widget only for a drag that began in this process.
bool from_outside(GdkDragContext* context) {
    return gtk_drag_get_source_widget(context) == nullptr;
}

// Each handler runs before WebKit's and, for a drag from outside, ends the signal there.

gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
    if (!from_outside(context)) return FALSE;
    gdk_drag_status(context, gdk_drag_context_get_suggested_action(context), time);
    return TRUE;
}

void on_drag_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer) {
    if (from_outside(context)) g_signal_stop_emission_by_name(widget, "drag-leave");
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                      gpointer) {
    if (!from_outside(context)) return FALSE;
    // The drop is taken (its data fetched) and then let go: nothing in the system uses it.
    const GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
    if (target == GDK_NONE) gtk_drag_finish(context, FALSE, FALSE, time);
    else gtk_drag_get_data(widget, context, target, time);
    return TRUE;
}

void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                           GtkSelectionData*, guint, guint time, gpointer) {
    if (!from_outside(context)) return;
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    gtk_drag_finish(context, TRUE, FALSE, time);
}

}  // namespace

void take_outside_drops(WebKitWebView* view) {
    g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), nullptr);
    g_signal_connect(view, "drag-leave", G_CALLBACK(on_drag_leave), nullptr);
    g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), nullptr);
    g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), nullptr);
}

}  // namespace lorvan
