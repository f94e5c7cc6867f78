// A window at x, y with one button that can be dragged as a file manager's or a browser's item
// would be: it offers `uri` in each target given, "text/uri-list" (as a list of one) and/or
// "text/plain". The end-to-end tests drag it onto the app's window with xdotool. It prints
// "ready" once shown, "data <target>" each time the window under the pointer asks for the data,
// so a test can tell that the drag reached it, and "end" once the drag is over.
//   drag_source <x> <y> <uri> <target>...
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string offered;
constexpr guint uri_list = 0, plain_text = 1;

void on_drag_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint info, guint,
                      gpointer) {
    if (info == uri_list) {
        const std::string list = offered + "\r\n";
        gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                               reinterpret_cast<const guchar*>(list.data()),
                               static_cast<gint>(list.size()));
        std::printf("data text/uri-list\n");
    } else {
        gtk_selection_data_set_text(data, offered.c_str(), -1);
        std::printf("data text/plain\n");
    }
    std::fflush(stdout);
}

void on_drag_end(GtkWidget*, GdkDragContext*, gpointer) {
    std::printf("end\n");
    std::fflush(stdout);
}

gboolean on_shown(gpointer) {
    std::printf("ready\n");
    std::fflush(stdout);
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <x> <y> <uri> <target>...\n", argv[0]);
        return 2;
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    offered = argv[3];
    std::vector<GtkTargetEntry> targets;
    for (int i = 4; i < argc; ++i) {
        const std::string target = argv[i];
        if (target != "text/uri-list" && target != "text/plain") {
            std::fprintf(stderr, "unknown target %s\n", argv[i]);
            return 2;
        }
        targets.push_back({argv[i], 0, target == "text/uri-list" ? uri_list : plain_text});
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "drag source");
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_move(GTK_WINDOW(window), std::atoi(argv[1]), std::atoi(argv[2]));
    gtk_window_set_default_size(GTK_WINDOW(window), 160, 80);
    GtkWidget* button = gtk_button_new_with_label("drag me");
    gtk_drag_source_set(button, GDK_BUTTON1_MASK, targets.data(),
                        static_cast<gint>(targets.size()),
                        static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_LINK));
    g_signal_connect(button, "drag-data-get", G_CALLBACK(on_drag_data_get), nullptr);
    g_signal_connect(button, "drag-end", G_CALLBACK(on_drag_end), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_container_add(GTK_CONTAINER(window), button);
    gtk_widget_show_all(window);
    g_timeout_add(200, on_shown, nullptr);
    gtk_main();
    return 0;
}
