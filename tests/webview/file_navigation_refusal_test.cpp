// A real WebKit web view on the test's display: what the file-address refusal lets through.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "webview/file_navigation_refusal.hpp"

namespace lorvan {
namespace {

// Runs the loop until `done`, or for at most `seconds`.
bool run_until(const bool& done, int seconds) {
    const gint64 give_up = g_get_monotonic_time() + seconds * G_USEC_PER_SEC;
    while (!done && g_get_monotonic_time() < give_up) g_main_context_iteration(nullptr, FALSE);
    return done;
}

// What the view did with one address: whether its navigation was decided on, and whether it
// then ended as a load (finished or failed).
struct Watch {
    bool decided = false;
    bool ended = false;
};

gboolean on_decide(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType type,
                   Watch* watch) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) watch->decided = true;
    return FALSE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, Watch* watch) {
    if (event == WEBKIT_LOAD_FINISHED) watch->ended = true;
}

TEST(FileNavigationRefusal, AFileAddressIsRefusedAndThePageStaysEverythingElseLoads) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);
    // Connected first, so it sees every navigation the refusal sees.
    Watch watch;
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide), &watch);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &watch);
    refuse_file_navigations(view);

    const struct {
        const char* address;
        const char* refusal;  // the line on standard error; nothing: not refused
    } cases[] = {
        {"file:///etc/hostname", "refused to show file:///etc/hostname: the window shows no files\n"},
        {"FILE:///etc/hostname", "refused to show file:///etc/hostname: the window shows no files\n"},
        {"data:text/html,<p>a page", nullptr},
        {"about:blank", nullptr},
    };
    for (const auto& c : cases) {
        watch = {};
        webkit_web_view_load_html(view, "<p>the page before</p>", "about:srcdoc");
        // A bound only a hung web process reaches.
        ASSERT_TRUE(run_until(watch.ended, 30)) << c.address;
        const std::string before = webkit_web_view_get_uri(view);
        watch = {};
        testing::internal::CaptureStderr();
        webkit_web_view_load_uri(view, c.address);
        ASSERT_TRUE(run_until(watch.decided, 30)) << c.address;
        // A refused navigation never ends as a load; one let through ends at once.
        run_until(watch.ended, c.refusal ? 3 : 30);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(watch.ended, c.refusal == nullptr) << c.address;
        EXPECT_EQ(said, c.refusal ? c.refusal : "") << c.address;
        if (c.refusal) EXPECT_EQ(webkit_web_view_get_uri(view), before) << c.address;
    }
    gtk_widget_destroy(window);
}

}  // namespace
}  // namespace lorvan
