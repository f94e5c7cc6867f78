// Real GTK windows on an X display (CTest gives it an Xvfb of its own): what the window settings
// hand to the window manager, read back from the X properties that it reads.
#include <gtest/gtest.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>
#include <vector>

#include "webview/webkit_gtk_layer.hpp"

namespace lorvan {
namespace {

// The Motif hints as the window manager reads them: flags, functions, decorations.
constexpr long mwm_hint_functions = 1, mwm_hint_decorations = 2;
constexpr long mwm_func_all = 1, mwm_func_minimize = 8, mwm_func_maximize = 16, mwm_func_close = 32;
constexpr long mwm_decor_all = 1, mwm_decor_minimize = 32, mwm_decor_maximize = 64;

std::optional<std::vector<long>> long_property(Window window, const char* name, Atom type) {
    Display* display = gdk_x11_get_default_xdisplay();
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, atom, 0, 16, False, type, &actual, &format, &count,
                           &after, &data) != Success ||
        actual == None) {
        if (data) XFree(data);
        return std::nullopt;
    }
    const long* values = reinterpret_cast<const long*>(data);
    std::vector<long> out(values, values + count);
    XFree(data);
    return out;
}

class RealWindow : public testing::Test {
protected:
    void SetUp() override {
        auto made = create_webkit_gtk_layer();
        ASSERT_TRUE(made) << made.error();
        layer_ = std::move(*made);
    }

    // The X window of the layer's window titled `title`, once it is shown.
    Window shown(const WindowOptions& options) {
        auto id = layer_->create_window(options);
        EXPECT_TRUE(id) << (id ? "" : id.error());
        while (gtk_events_pending()) gtk_main_iteration();
        gdk_display_sync(gdk_display_get_default());
        Window found = None;
        GList* all = gtk_window_list_toplevels();
        for (GList* at = all; at; at = at->next) {
            GtkWindow* window = GTK_WINDOW(at->data);
            const char* title = gtk_window_get_title(window);
            if (title && options.title == title && gtk_widget_get_window(GTK_WIDGET(window)))
                found = gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(window)));
        }
        g_list_free(all);
        return found;
    }

    std::unique_ptr<WebViewLayer> layer_;
};

TEST_F(RealWindow, MaximiseAndMinimiseSwitchesReachTheWindowManager) {
    const struct {
        bool maximizable, minimizable, closable;
        std::optional<std::vector<long>> functions_and_buttons;  // nothing: no hints at all
    } cases[] = {
        {true, true, true, std::nullopt},
        {false, true, true, std::vector<long>{mwm_func_all | mwm_func_maximize, mwm_decor_all | mwm_decor_maximize}},
        {true, false, true, std::vector<long>{mwm_func_all | mwm_func_minimize, mwm_decor_all | mwm_decor_minimize}},
        {false, false, false,
         std::vector<long>{mwm_func_all | mwm_func_maximize | mwm_func_minimize | mwm_func_close,
                           mwm_decor_all | mwm_decor_maximize | mwm_decor_minimize}},
    };
    int n = 0;
    for (const auto& c : cases) {
        WindowOptions options;
        options.label = "w" + std::to_string(n);
        options.title = "hints " + std::to_string(n++);
        options.maximizable = c.maximizable;
        options.minimizable = c.minimizable;
        options.closable = c.closable;
        const Window window = shown(options);
        ASSERT_NE(window, Window(None)) << options.title;
        const auto hints = long_property(window, "_MOTIF_WM_HINTS", AnyPropertyType);
        if (!c.functions_and_buttons) {
            // A closable, maximisable, minimisable window asks nothing of the manager.
            if (hints) EXPECT_EQ((*hints)[0] & (mwm_hint_functions | mwm_hint_decorations), 0) << options.title;
            continue;
        }
        ASSERT_TRUE(hints && hints->size() >= 3) << options.title;
        EXPECT_EQ((*hints)[0] & (mwm_hint_functions | mwm_hint_decorations),
                  mwm_hint_functions | mwm_hint_decorations) << options.title;
        EXPECT_EQ((*hints)[1], (*c.functions_and_buttons)[0]) << options.title;
        EXPECT_EQ((*hints)[2], (*c.functions_and_buttons)[1]) << options.title;
    }
}

TEST_F(RealWindow, AWindowThatDoesNotTakeTheFocusAtFirstCanStillTakeItLater) {
    for (const bool focus : {true, false}) {
        WindowOptions options;
        options.label = focus ? "focused" : "unfocused";
        options.title = options.label;
        options.focus = focus;
        const Window window = shown(options);
        ASSERT_NE(window, Window(None));
        // The keyboard may reach either window: WM_HINTS keeps the input hint on.
        XWMHints* wm = XGetWMHints(gdk_x11_get_default_xdisplay(), window);
        ASSERT_NE(wm, nullptr);
        EXPECT_TRUE((wm->flags & InputHint) && wm->input) << options.title;
        XFree(wm);
        // Not taking the focus when shown is a user time of 0, on the window itself or, where
        // the manager supports one, on the window's time window.
        auto user_time = long_property(window, "_NET_WM_USER_TIME", XA_CARDINAL);
        if (const auto time_window = long_property(window, "_NET_WM_USER_TIME_WINDOW", XA_WINDOW);
            !user_time && time_window && !time_window->empty())
            user_time = long_property(Window((*time_window)[0]), "_NET_WM_USER_TIME", XA_CARDINAL);
        if (focus) EXPECT_TRUE(!user_time || user_time->at(0) != 0) << "focused";
        else EXPECT_EQ(user_time, std::vector<long>{0}) << "unfocused";
    }
}

}  // namespace
}  // namespace lorvan
