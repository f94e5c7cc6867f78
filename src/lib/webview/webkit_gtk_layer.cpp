/*
 * Implements the web view layer on GTK and WebKitGTK. Windows live in a map under ids that count
 * up from 1, and each record owns a GtkAppWindow and, after create_web_view, one WebKitPageView.
 * Custom scheme requests come back through record_of() to the handler of the requesting view's
 * scheme. Every call into the shell passes through handle(), which holds a failure and stops the
 * GTK loop with exit code 101. run() drives gtk_main, rethrows a held failure after tearing down
 * every window, and with automation on hands the one automated view to driver sessions.
 */
#include "webview/webkit_gtk_layer.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "webview/gtk_app_window.hpp"
#include "webview/gtk_monitors.hpp"
#include "webview/held_failure.hpp"
#include "webview/page_scripts.hpp"
#include "webview/webkit_page_view.hpp"
#include "webview/webkit_scheme_bridge.hpp"

// Raw input (mice and keyboards registered for raw events) has no counterpart under GTK.

namespace lorvan {
namespace {

// A window and, once the shell has asked for it, the web view inside it. The view is declared
// last so that it lets go of its signals before the window (and the widget with it) goes.
struct GtkWindowRecord {
    std::unique_ptr<GtkAppWindow> window;
    std::unique_ptr<WebKitPageView> web_view;
};

class WebKitGtkLayer final : public WebViewLayer {
public:
    // Automation is allowed on the shared default context only when the layer is built for it. The
    // "automation-started" handler carries this layer as data and is disconnected in the
    // destructor.
    explicit WebKitGtkLayer(bool automation) : automation_(automation) {
        context_ = webkit_web_context_get_default();
        if (automation_) {
            // Only one web context per process may allow automation: the default one.
            webkit_web_context_set_automation_allowed(context_, TRUE);
            g_signal_connect(context_, "automation-started", G_CALLBACK(on_automation_started),
                             this);
        }
    }

    // Windows go one by one through destroy_window(), so automated_view_ is cleared as they go.
    // The context signals are disconnected afterwards so a later automation session cannot reach a
    // destroyed layer.
    ~WebKitGtkLayer() override {
        while (!windows_.empty()) destroy_window(windows_.begin()->first);
        g_signal_handlers_disconnect_by_data(context_, this);
    }

    std::string app_origin() const override { return "app://localhost"; }
    bool serves_schemes_as_http() const override { return false; }
    std::string ipc_object_script() const override {
        return std::string(page_script_ipc_object_webkit());
    }

    // Ids are never reused: a destroyed window's id stays unknown to every lookup. The record is
    // in windows_ before show(), so a close request raised from then on finds its id.
    std::expected<WindowId, std::string> create_window(const WindowOptions& options) override {
        const WindowId id = next_id_++;
        auto record = std::make_unique<GtkWindowRecord>();
        record->window = std::make_unique<GtkAppWindow>(options, close_request_of(id));
        GtkAppWindow& window = *record->window;
        windows_.emplace(id, std::move(record));
        if (options.visible) window.show();
        return id;
    }

    // Fails if the window is unknown or already has a web view. Schemes are registered on the
    // context before the view is built, and register_scheme() skips names it has seen, so two
    // views sharing a scheme register it once.
    std::expected<void, std::string> create_web_view(WindowId id, WebViewOptions options) override {
        GtkWindowRecord* found = record(id);
        if (!found) return std::unexpected(std::string("no such window"));
        if (found->web_view) return std::unexpected(std::string("the window has a web view"));
        for (const RegisteredScheme& scheme : options.schemes) register_scheme(scheme.name);
        // Only one view at a time is automated. With automation on, the first view gets it and a
        // second does not; once the first is destroyed, automated_view_ is null and the next view
        // built gets it.
        const bool automated = automation_ && automated_view_ == nullptr;
        found->web_view = std::make_unique<WebKitPageView>(
            context_, std::move(options), automated,
            [this](const std::function<void()>& call) { handle(call); }, close_request_of(id));
        WebKitPageView& view = *found->web_view;
        if (automated) automated_view_ = view.view();
        gtk_container_add(GTK_CONTAINER(found->window->widget()), view.widget());
        gtk_widget_show(view.widget());
        // Nothing else in the window takes the keyboard: without this the page gets it only at
        // the first click, even when the window is active.
        gtk_widget_grab_focus(view.widget());
        view.load_start_address();
        return {};
    }

    // An unknown id is ignored. The record leaves the map before it is destroyed at the end of
    // this scope, and the web view, declared last, goes before its window. automated_view_ is
    // cleared so a later driver session is not handed a view that is gone.
    void destroy_window(WindowId id) override {
        auto found = windows_.find(id);
        if (found == windows_.end()) return;
        std::unique_ptr<GtkWindowRecord> gone = std::move(found->second);
        windows_.erase(found);
        if (gone->web_view && gone->web_view->view() == automated_view_) automated_view_ = nullptr;
    }

    std::optional<WindowState> window_state(WindowId id) const override {
        const GtkWindowRecord* found = record(id);
        if (!found) return std::nullopt;
        return found->window->state();
    }

    void evaluate_script(WindowId id, const std::string& script) override {
        GtkWindowRecord* found = record(id);
        if (found && found->web_view) found->web_view->evaluate_script(script);
    }

    std::vector<MonitorInfo> monitors() const override { return all_monitors(); }
    std::optional<MonitorInfo> primary_monitor() const override { return primary_monitor_info(); }

    std::optional<MonitorInfo> window_monitor(WindowId id) const override {
        const GtkWindowRecord* found = record(id);
        if (!found) return std::nullopt;
        return found->window->monitor();
    }

    std::optional<ScreenPoint> cursor_position() const override { return pointer_position(); }

    std::optional<WindowTheme> window_theme(WindowId id) const override {
        const GtkWindowRecord* found = record(id);
        if (!found) return std::nullopt;
        return found->window->theme();
    }

    void set_maximized(WindowId id, bool maximized) override {
        if (GtkWindowRecord* found = record(id)) found->window->set_maximized(maximized);
    }

    std::expected<void, std::string> toggle_devtools(WindowId id) override {
        GtkWindowRecord* found = record(id);
        if (!found || !found->web_view) return std::unexpected(std::string("webview not found"));
        found->web_view->toggle_devtools();
        return {};
    }

    // The ready handler runs at G_PRIORITY_HIGH, so it runs before tasks queued by post() at
    // default priority. A quit() made before run() leaves exit_code_ set, so gtk_main is never
    // entered.
    int run(LoopEvents events) override {
        events_ = std::move(events);
        running_ = true;
        g_idle_add_full(
            G_PRIORITY_HIGH,
            [](gpointer data) -> gboolean {
                auto* self = static_cast<WebKitGtkLayer*>(data);
                if (self->events_.ready) self->handle(self->events_.ready);
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        if (!exit_code_) gtk_main();
        running_ = false;
        // The handlers hold the shell, which owns this layer: a loop that ended lets them go.
        events_ = {};
        // With a held failure, every window is destroyed before the failure is rethrown, so the
        // failure leaves the layer with no windows.
        if (held_.holding()) {
            while (!windows_.empty()) destroy_window(windows_.begin()->first);
            held_.rethrow_if_held();
        }
        // With no quit and no failure the result is 0; a failure without an earlier quit gives
        // 101.
        return exit_code_.value_or(0);
    }

    // The first exit code wins and later calls change nothing. Outside the loop only the code is
    // stored, and run() then sees it.
    void quit(int exit_code) override {
        if (exit_code_) return;
        exit_code_ = exit_code;
        if (running_ && gtk_main_level() > 0) gtk_main_quit();
    }

    // Each task is wrapped with the layer in a heap pair, which the idle callback runs through
    // handle() and then deletes. GLib lets idle sources be added to the default context from any
    // thread.
    void post(std::function<void()> task) override {
        auto* job = new std::pair<WebKitGtkLayer*, std::function<void()>>(this, std::move(task));
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                auto* j = static_cast<decltype(job)>(data);
                j->first->handle(j->second);
                delete j;
                return G_SOURCE_REMOVE;
            },
            job, nullptr);
    }

private:
    GtkWindowRecord* record(WindowId id) {
        auto found = windows_.find(id);
        return found == windows_.end() ? nullptr : found->second.get();
    }
    const GtkWindowRecord* record(WindowId id) const {
        auto found = windows_.find(id);
        return found == windows_.end() ? nullptr : found->second.get();
    }

    // A linear search by view pointer. A view that belongs to no record, for example one whose
    // window is gone, gives null.
    GtkWindowRecord* record_of(WebKitWebView* view) {
        for (auto& [id, found] : windows_)
            if (found->web_view && found->web_view->view() == view) return found.get();
        return nullptr;
    }

    // Every call into the shell goes through here: a failure is held, the loop then stops.
    template <class Handler>
    void handle(Handler&& handler) {
        // held_.run() returns false when the handler failed. The loop is stopped only while it is
        // running, and an exit code set by quit() is kept instead of 101.
        if (!held_.run(std::forward<Handler>(handler)) && running_ && gtk_main_level() > 0) {
            if (!exit_code_) exit_code_ = 101;
            gtk_main_quit();
        }
    }

    // The user, or a page, asks to close window `id`: the shell decides.
    std::function<void()> close_request_of(WindowId id) {
        // events_.close_requested is read when the request fires, not when the callback is made.
        // Once run() has cleared events_, close requests do nothing.
        return [this, id] {
            if (events_.close_requested) handle([&] { events_.close_requested(id); });
        };
    }

    // A name already in registered_schemes_ returns at once, so each scheme is registered once on
    // the context.
    void register_scheme(const std::string& name) {
        if (!registered_schemes_.insert(name).second) return;
        // Secure and CORS-enabled before the first web view: pages are a secure context and
        // fetch() reaches the scheme.
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
        webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
        webkit_web_context_register_uri_scheme(context_, name.c_str(), on_scheme_request, this,
                                               nullptr);
    }

    // An unknown view, or a scheme the view does not have, is answered 404, and a request that
    // cannot be read gets 400. The handler is copied out of the view's options before it runs, so
    // it stays valid even if the call destroys that view.
    static void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
        auto* self = static_cast<WebKitGtkLayer*>(data);
        GtkWindowRecord* found = self->record_of(webkit_uri_scheme_request_get_web_view(request));
        const RegisteredScheme* target =
            found ? found->web_view->scheme(webkit_uri_scheme_request_get_scheme(request))
                  : nullptr;
        if (!target) {
            finish_webkit_scheme_request(request, 404);
            return;
        }
        auto built = read_webkit_scheme_request(request);
        if (!built) {
            finish_webkit_scheme_request(request, 400);
            return;
        }
        SchemeHandler handler = target->handler;
        self->handle([&] { handler(*built, make_webkit_scheme_responder(request)); });
    }

    // Gives the session the application name and version, then connects "create-web-view" with the
    // layer as data, so the driver is handed automated_view_, which may be null.
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                      gpointer data) {
        auto* info = webkit_application_info_new();
        webkit_application_info_set_name(info, "lorvan-dictionary");
        webkit_application_info_set_version(info, 1, 0, 0);
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
    }

    // The driver's browsing context is the main web view, built for automation.
    static WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
        return static_cast<WebKitGtkLayer*>(data)->automated_view_;
    }

    bool automation_;
    WebKitWebContext* context_ = nullptr;
    WebKitWebView* automated_view_ = nullptr;
    std::set<std::string> registered_schemes_;
    std::map<WindowId, std::unique_ptr<GtkWindowRecord>> windows_;
    WindowId next_id_ = 1;
    LoopEvents events_;
    HeldFailure held_;
    bool running_ = false;
    std::optional<int> exit_code_;
};

}  // namespace

// The program name is set before GTK starts. A failed start reports DISPLAY, or "unset" when it is
// missing. Automation turns on only for the exact value "true": "TRUE" or "1" leaves it off.
std::expected<std::unique_ptr<WebViewLayer>, std::string> create_webkit_gtk_layer() {
    g_set_prgname("lorvan-dictionary");
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = std::getenv("DISPLAY");
        return std::unexpected(std::string("cannot open a display for GTK (DISPLAY=") +
                               (display ? display : "unset") + ")");
    }
    const char* automation = std::getenv(automation_variable);
    const bool automated = automation != nullptr && std::strcmp(automation, "true") == 0;
    return std::unique_ptr<WebViewLayer>(new WebKitGtkLayer(automated));
}

}  // namespace lorvan
