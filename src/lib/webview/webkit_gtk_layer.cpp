#include "webview/webkit_gtk_layer.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "webview/gtk_theme.hpp"
#include "webview/held_failure.hpp"
#include "webview/page_scripts.hpp"
#include "webview/webkit_scheme_bridge.hpp"

// Raw input (mice and keyboards registered for raw events) has no counterpart under GTK.

namespace lorvan {
namespace {

class WebKitGtkLayer;

// The script world in which the "ipc" message handler and its relay live.
constexpr const char* ipc_world = "lorvan-ipc";

// A page script with the token written over its placeholder as a JSON string.
std::string with_token(std::string_view script, std::string_view token) {
    std::string quoted = "\"";
    for (char c : token) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string text(script);
    constexpr std::string_view placeholder = "__LORVAN_IPC_TOKEN__";
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + quoted.size()))
        text.replace(at, placeholder.size(), quoted);
    return text;
}

struct GtkWindowRecord {
    WebKitGtkLayer* layer = nullptr;
    WindowId id = 0;
    std::string label;
    GtkWidget* window = nullptr;
    WebKitWebView* web_view = nullptr;
    WebViewOptions web_view_options;
    bool closable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool decorated = true;
    bool devtools_open = false;
};

MonitorInfo monitor_info(GdkMonitor* monitor) {
    MonitorInfo info;
    // X11 gives each monitor its output's name ("HDMI-1") as the model.
    if (const char* model = gdk_monitor_get_model(monitor)) info.name = model;
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    info.bounds = {double(area.x), double(area.y), double(area.width), double(area.height)};
    gdk_monitor_get_workarea(monitor, &area);
    info.work_area = {double(area.x), double(area.y), double(area.width), double(area.height)};
    info.scale_factor = gdk_monitor_get_scale_factor(monitor);
    return info;
}

class WebKitGtkLayer final : public WebViewLayer {
public:
    explicit WebKitGtkLayer(bool automation) : automation_(automation) {
        context_ = webkit_web_context_get_default();
        if (automation_) {
            // Only one web context per process may allow automation: the default one.
            webkit_web_context_set_automation_allowed(context_, TRUE);
            g_signal_connect(context_, "automation-started", G_CALLBACK(on_automation_started),
                             this);
        }
    }

    ~WebKitGtkLayer() override {
        while (!windows_.empty()) destroy_window(windows_.begin()->first);
        g_signal_handlers_disconnect_by_data(context_, this);
    }

    std::string app_origin() const override { return "app://localhost"; }
    bool serves_schemes_as_http() const override { return false; }
    std::string ipc_object_script() const override {
        return std::string(page_script_ipc_object_webkit());
    }

    std::expected<WindowId, std::string> create_window(const WindowOptions& o) override {
        for (const auto& [id, record] : windows_)
            if (record->label == o.label)
                return std::unexpected("a window labelled \"" + o.label + "\" already exists");
        auto record = std::make_unique<GtkWindowRecord>();
        record->layer = this;
        record->id = next_id_++;
        record->label = o.label;
        record->closable = o.closable;
        record->maximizable = o.maximizable;
        record->minimizable = o.minimizable;
        record->decorated = o.decorations;
        GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        record->window = GTK_WIDGET(window);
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
        if (o.x && o.y) gtk_window_move(window, static_cast<int>(*o.x), static_cast<int>(*o.y));
        GdkGeometry hints{};
        int hint_mask = 0;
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
        if (o.icon && o.icon->rgba.size() >=
                          std::size_t{o.icon->width} * o.icon->height * 4) {
            // The pixbuf refers to the executable's pixels: no copy, nothing to free.
            GdkPixbuf* icon = gdk_pixbuf_new_from_data(
                o.icon->rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                static_cast<int>(o.icon->width), static_cast<int>(o.icon->height),
                static_cast<int>(o.icon->width * 4), nullptr, nullptr);
            gtk_window_set_icon(window, icon);
            g_object_unref(icon);
        }
        if (o.maximized) gtk_window_maximize(window);
        if (o.fullscreen) gtk_window_fullscreen(window);
        g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), record.get());
        g_signal_connect(window, "realize", G_CALLBACK(on_window_realize), record.get());
        record->web_view = nullptr;
        const WindowId id = record->id;
        const bool visible = o.visible;
        windows_.emplace(id, std::move(record));
        if (visible) gtk_widget_show(GTK_WIDGET(window));
        return id;
    }

    std::expected<void, std::string> create_web_view(WindowId id, WebViewOptions options) override {
        auto found = windows_.find(id);
        if (found == windows_.end()) return std::unexpected(std::string("no such window"));
        GtkWindowRecord& record = *found->second;
        if (record.web_view) return std::unexpected(std::string("the window has a web view"));

        for (const RegisteredScheme& scheme : options.schemes) register_scheme(scheme.name);

        // WebKitGTK does not say which frame posted a script message, so nothing but the top
        // frame may post: the page scripts (with the ipc token) go into the top frame only, and
        // the "ipc" handler exists only in a script world of ours whose one script, the relay,
        // runs in the top frame only. The relay names the document that posted, as it reads it.
        WebKitUserContentManager* content = webkit_user_content_manager_new();
        for (const std::string& script : options.init_scripts) {
            WebKitUserScript* user_script = webkit_user_script_new(
                script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
            webkit_user_content_manager_add_script(content, user_script);
            webkit_user_script_unref(user_script);
        }
        const std::string relay = with_token(page_script_ipc_relay_webkit(), options.ipc_token);
        WebKitUserScript* relay_script = webkit_user_script_new_for_world(
            relay.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, ipc_world, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, relay_script);
        webkit_user_script_unref(relay_script);
        g_signal_connect(content, "script-message-received::ipc",
                         G_CALLBACK(on_script_message), &record);
        webkit_user_content_manager_register_script_message_handler_in_world(content, "ipc",
                                                                             ipc_world);

        // is-controlled-by-automation can only be given while the web view is built.
        const bool automated = automation_ && automated_view_ == nullptr;
        GtkWidget* view = GTK_WIDGET(g_object_new(
            WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", content,
            "is-controlled-by-automation", automated ? TRUE : FALSE, nullptr));
        g_object_unref(content);
        record.web_view = WEBKIT_WEB_VIEW(view);
        if (automated) automated_view_ = record.web_view;
        if (options.user_agent)
            webkit_settings_set_user_agent(webkit_web_view_get_settings(record.web_view),
                                           options.user_agent->c_str());
        g_signal_connect(view, "close", G_CALLBACK(on_web_view_close), &record);
        g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &record);
        g_signal_connect(webkit_web_view_get_inspector(record.web_view), "closed",
                         G_CALLBACK(on_inspector_closed), &record);
        record.web_view_options = std::move(options);
        gtk_container_add(GTK_CONTAINER(record.window), view);
        gtk_widget_show(view);
        // Nothing else in the window takes the keyboard: without this the page gets it only at
        // the first click, even when the window is active.
        gtk_widget_grab_focus(view);
        webkit_web_view_load_uri(record.web_view, record.web_view_options.start_address.c_str());
        return {};
    }

    void destroy_window(WindowId id) override {
        auto found = windows_.find(id);
        if (found == windows_.end()) return;
        std::unique_ptr<GtkWindowRecord> record = std::move(found->second);
        windows_.erase(found);
        if (record->web_view == automated_view_) automated_view_ = nullptr;
        g_signal_handlers_disconnect_by_data(record->window, record.get());
        if (record->web_view) {
            g_signal_handlers_disconnect_by_data(record->web_view, record.get());
            g_signal_handlers_disconnect_by_data(webkit_web_view_get_inspector(record->web_view),
                                                 record.get());
            g_signal_handlers_disconnect_by_data(
                webkit_web_view_get_user_content_manager(record->web_view), record.get());
        }
        gtk_widget_destroy(record->window);
    }

    std::optional<WindowState> window_state(WindowId id) const override {
        auto found = windows_.find(id);
        if (found == windows_.end()) return std::nullopt;
        const GtkWindowRecord& record = *found->second;
        GtkWindow* window = GTK_WINDOW(record.window);
        WindowState state;
        state.label = record.label;
        if (const char* title = gtk_window_get_title(window)) state.title = title;
        int width = 0, height = 0, x = 0, y = 0;
        gtk_window_get_size(window, &width, &height);
        gtk_window_get_position(window, &x, &y);
        state.inner_width = state.outer_width = width;
        state.inner_height = state.outer_height = height;
        state.x = x;
        state.y = y;
        if (GdkWindow* gdk = gtk_widget_get_window(record.window)) {
            GdkRectangle frame{};
            gdk_window_get_frame_extents(gdk, &frame);
            state.outer_width = frame.width;
            state.outer_height = frame.height;
            const GdkWindowState flags = gdk_window_get_state(gdk);
            state.minimized = (flags & GDK_WINDOW_STATE_ICONIFIED) != 0;
            state.fullscreen = (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0;
        }
        state.scale_factor = gtk_widget_get_scale_factor(record.window);
        state.visible = gtk_widget_is_visible(record.window);
        state.focused = gtk_window_is_active(window);
        state.maximized = gtk_window_is_maximized(window);
        state.resizable = gtk_window_get_resizable(window);
        state.decorated = gtk_window_get_decorated(window);
        state.closable = record.closable;
        state.maximizable = record.maximizable;
        state.minimizable = record.minimizable;
        return state;
    }

    void evaluate_script(WindowId id, const std::string& script) override {
        auto found = windows_.find(id);
        if (found == windows_.end() || !found->second->web_view) return;
        webkit_web_view_evaluate_javascript(found->second->web_view, script.c_str(),
                                            static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    }

    std::vector<MonitorInfo> monitors() const override {
        std::vector<MonitorInfo> all;
        GdkDisplay* display = gdk_display_get_default();
        const int count = gdk_display_get_n_monitors(display);
        for (int i = 0; i < count; ++i)
            if (GdkMonitor* monitor = gdk_display_get_monitor(display, i))
                all.push_back(monitor_info(monitor));
        return all;
    }

    std::optional<MonitorInfo> primary_monitor() const override {
        GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default());
        if (!monitor) return std::nullopt;
        return monitor_info(monitor);
    }

    std::optional<MonitorInfo> window_monitor(WindowId id) const override {
        auto found = windows_.find(id);
        if (found == windows_.end()) return std::nullopt;
        GdkWindow* gdk = gtk_widget_get_window(found->second->window);
        if (!gdk) return std::nullopt;  // never shown: it lies on no monitor yet
        GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_display_get_default(), gdk);
        if (!monitor) return std::nullopt;
        return monitor_info(monitor);
    }

    std::optional<ScreenPoint> cursor_position() const override {
        GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
        GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
        if (!pointer) return std::nullopt;
        ScreenPoint point;
        gdk_device_get_position_double(pointer, nullptr, &point.x, &point.y);
        return point;
    }

    std::optional<WindowTheme> window_theme(WindowId id) const override {
        auto found = windows_.find(id);
        if (found == windows_.end()) return std::nullopt;
        gboolean prefer_dark = FALSE;
        gchar* theme_name = nullptr;
        g_object_get(gtk_widget_get_settings(found->second->window),
                     "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                     &theme_name, nullptr);
        const char* variable = std::getenv("GTK_THEME");
        const WindowTheme theme =
            theme_from_gtk(prefer_dark, theme_name ? theme_name : "", variable ? variable : "");
        g_free(theme_name);
        return theme;
    }

    void set_maximized(WindowId id, bool maximized) override {
        auto found = windows_.find(id);
        if (found == windows_.end()) return;
        GtkWindow* window = GTK_WINDOW(found->second->window);
        if (maximized) gtk_window_maximize(window);
        else gtk_window_unmaximize(window);
    }

    std::expected<void, std::string> toggle_devtools(WindowId id) override {
        auto found = windows_.find(id);
        if (found == windows_.end() || !found->second->web_view)
            return std::unexpected(std::string("webview not found"));
        GtkWindowRecord& record = *found->second;
        WebKitWebInspector* inspector = webkit_web_view_get_inspector(record.web_view);
        if (record.devtools_open) {
            record.devtools_open = false;
            webkit_web_inspector_close(inspector);
        } else {
            // The inspector stays unreachable until the web view allows developer extras.
            webkit_settings_set_enable_developer_extras(
                webkit_web_view_get_settings(record.web_view), TRUE);
            record.devtools_open = true;
            webkit_web_inspector_show(inspector);
        }
        return {};
    }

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
        if (held_.holding()) {
            while (!windows_.empty()) destroy_window(windows_.begin()->first);
            held_.rethrow_if_held();
        }
        return exit_code_.value_or(0);
    }

    void quit(int exit_code) override {
        if (exit_code_) return;
        exit_code_ = exit_code;
        if (running_ && gtk_main_level() > 0) gtk_main_quit();
    }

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
    // Every call into the shell goes through here: a failure is held, the loop then stops.
    template <class Handler>
    void handle(Handler&& handler) {
        if (!held_.run(std::forward<Handler>(handler)) && running_ && gtk_main_level() > 0) {
            if (!exit_code_) exit_code_ = 101;
            gtk_main_quit();
        }
    }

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

    GtkWindowRecord* record_of(WebKitWebView* view) {
        for (auto& [id, record] : windows_)
            if (record->web_view == view) return record.get();
        return nullptr;
    }

    static void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
        auto* self = static_cast<WebKitGtkLayer*>(data);
        GtkWindowRecord* record = self->record_of(webkit_uri_scheme_request_get_web_view(request));
        const char* scheme = webkit_uri_scheme_request_get_scheme(request);
        const RegisteredScheme* target = nullptr;
        if (record) {
            for (const RegisteredScheme& s : record->web_view_options.schemes)
                if (s.name == scheme) target = &s;
        }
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

    // GTK has no switch for the minimise and maximise buttons: they go to the window manager as
    // hints (Motif hints on X11) once the window exists, after GTK has set its own.
    static void on_window_realize(GtkWidget* widget, gpointer data) {
        auto* record = static_cast<GtkWindowRecord*>(data);
        GdkWindow* gdk = gtk_widget_get_window(widget);
        if (!gdk || (record->maximizable && record->minimizable)) return;
        // With the "all" flag set, every other flag names something taken away.
        unsigned functions = GDK_FUNC_ALL;
        unsigned buttons = GDK_DECOR_ALL;
        if (!record->closable) functions |= GDK_FUNC_CLOSE;
        if (!record->maximizable) {
            functions |= GDK_FUNC_MAXIMIZE;
            buttons |= GDK_DECOR_MAXIMIZE;
        }
        if (!record->minimizable) {
            functions |= GDK_FUNC_MINIMIZE;
            buttons |= GDK_DECOR_MINIMIZE;
        }
        gdk_window_set_functions(gdk, static_cast<GdkWMFunction>(functions));
        if (record->decorated) gdk_window_set_decorations(gdk, static_cast<GdkWMDecoration>(buttons));
    }

    static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
        auto* record = static_cast<GtkWindowRecord*>(data);
        if (!record->closable) return TRUE;  // a window that may not be closed stays
        WebKitGtkLayer* self = record->layer;
        const WindowId id = record->id;
        if (self->events_.close_requested) self->handle([&] { self->events_.close_requested(id); });
        return TRUE;  // the shell destroys the window itself
    }

    static void on_web_view_close(WebKitWebView*, gpointer data) {
        auto* record = static_cast<GtkWindowRecord*>(data);
        WebKitGtkLayer* self = record->layer;
        const WindowId id = record->id;
        if (self->events_.close_requested) self->handle([&] { self->events_.close_requested(id); });
    }

    static void on_inspector_closed(WebKitWebInspector*, gpointer data) {
        static_cast<GtkWindowRecord*>(data)->devtools_open = false;
    }

    // A committed load means a new document in the view; a same-document navigation commits
    // nothing.
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* record = static_cast<GtkWindowRecord*>(data);
        if (event != WEBKIT_LOAD_COMMITTED || !record->web_view_options.on_document_replaced) return;
        auto replaced = record->web_view_options.on_document_replaced;
        record->layer->handle([&] { replaced(); });
    }

    // The text property `name` of a message object, or nothing.
    static std::optional<std::string> text_property(JSCValue* object, const char* name) {
        JSCValue* value = jsc_value_object_get_property(object, name);
        std::optional<std::string> text;
        if (value && jsc_value_is_string(value)) {
            char* chars = jsc_value_to_string(value);
            if (chars) text = std::string(chars);
            g_free(chars);
        }
        if (value) g_object_unref(value);
        return text;
    }

    static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                  gpointer data) {
        auto* record = static_cast<GtkWindowRecord*>(data);
        if (!record->web_view_options.on_script_message) return;
        // Only the relay of our own world can post (see create_web_view): an object with the
        // posting document's address and the page's text. webkit_web_view_get_uri() would name
        // the view's active address, which during a load is already the next page's.
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (!jsc_value_is_object(value)) return;
        const std::optional<std::string> page = text_property(value, "address");
        const std::optional<std::string> message = text_property(value, "message");
        if (!page || !message) return;
        ScriptMessageHandler handler = record->web_view_options.on_script_message;
        record->layer->handle([&] { handler(*page, *message); });
    }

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
