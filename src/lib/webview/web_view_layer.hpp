// The one small interface between the shell and a platform's windows, web views and event loop.
// The shell is written against it only; WebKitGTK and headless layers implement it.
// Threads: every member runs on the main thread (the loop thread), except post().
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "asset_road/scheme_exchange.hpp"

namespace lorvan {

using WindowId = std::uint64_t;

// Pixels that live elsewhere (normally in the executable): the layer refers to them, never copies.
struct WindowIconPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> rgba;  // width * height * 4 bytes, rows from the top
};

// What a layer needs to build one top-level window; sizes and positions in logical pixels.
struct WindowOptions {
    std::string label;
    std::string title;
    double width = 800;
    double height = 600;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
    bool center = false;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool decorations = true;
    bool visible = true;
    bool focus = true;  // take the focus when first shown; the window can take it later anyway
    bool maximized = false;
    bool fullscreen = false;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool skip_taskbar = false;
    bool visible_on_all_workspaces = false;
    std::optional<WindowIconPixels> icon;
};

// A text that a page posted through its `ipc` object, with the address of the document that
// posted it ("null" for a document of an opaque origin), never the web view's current address:
// during a load that is already the next page's. A layer that cannot tell which frame posted
// lets no frame but the top one post.
using ScriptMessageHandler =
    std::function<void(const std::string& page_uri, const std::string& message)>;

// What a layer needs to build the web view that fills a window.
struct WebViewOptions {
    std::string label;
    std::string start_address;
    std::vector<RegisteredScheme> schemes;   // in registration order
    std::vector<std::string> init_scripts;   // run in every page, in this order, before its own
    ScriptMessageHandler on_script_message;  // the "ipc" message channel
    std::string ipc_token;                   // for the layer's own scripts on that channel
    // A new document has replaced the page (a load, a reload): what the old one set up is over.
    std::function<void()> on_document_replaced;
    std::optional<std::string> user_agent;
    // Drops from outside the app go to the shell, which lets them go: the page sees none and
    // the window never shows what was dropped. False leaves drops to the web view itself.
    bool shell_takes_drops = true;
};

// A window as the layer sees it now; sizes and positions in logical pixels.
struct WindowState {
    std::string label;
    std::string title;
    double inner_width = 0;
    double inner_height = 0;
    double outer_width = 0;
    double outer_height = 0;
    double x = 0;
    double y = 0;
    double scale_factor = 1;
    bool visible = false;
    bool focused = false;
    bool maximized = false;
    bool minimized = false;
    bool fullscreen = false;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool decorated = true;
    bool closable = true;
};

// A rectangle of the screen in logical pixels.
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// One monitor as the system reports it; multiply by `scale_factor` for physical pixels.
struct MonitorInfo {
    std::optional<std::string> name;
    ScreenRect bounds;
    ScreenRect work_area;  // the part that panels and docks leave free
    double scale_factor = 1;
};

// A point of the screen in logical pixels.
struct ScreenPoint {
    double x = 0;
    double y = 0;
};

enum class WindowTheme { light, dark };

// The shell's side of the loop. Each call is made from the loop; an exception thrown by one is
// held until that call has returned, then the loop stops and run() throws it.
struct LoopEvents {
    std::function<void()> ready;                       // once, when the loop first runs
    std::function<void(WindowId)> close_requested;     // the user (or a page) asks to close
};

class WebViewLayer {
public:
    virtual ~WebViewLayer() = default;

    // The origin the pages really get: "app://localhost" or "http://app.localhost".
    virtual std::string app_origin() const = 0;
    // True where custom schemes are loaded under "http://<scheme>.<host>/" (the WebView2 form).
    virtual bool serves_schemes_as_http() const = 0;
    // The layer's own page script: a frozen global `ipc` whose postMessage reaches the host.
    virtual std::string ipc_object_script() const = 0;

    virtual std::expected<WindowId, std::string> create_window(const WindowOptions& options) = 0;
    virtual std::expected<void, std::string> create_web_view(WindowId window,
                                                             WebViewOptions options) = 0;
    virtual void destroy_window(WindowId window) = 0;
    virtual std::optional<WindowState> window_state(WindowId window) const = 0;
    // Runs a script in the window's current page; nothing happens without a web view.
    virtual void evaluate_script(WindowId window, const std::string& script) = 0;

    // Every monitor, in the system's order.
    virtual std::vector<MonitorInfo> monitors() const = 0;
    // The monitor the system calls primary; nothing when it names none.
    virtual std::optional<MonitorInfo> primary_monitor() const = 0;
    // The monitor that holds the largest part of the window; nothing when none does.
    virtual std::optional<MonitorInfo> window_monitor(WindowId window) const = 0;
    // Where the pointer is on the screen; nothing when there is no pointer.
    virtual std::optional<ScreenPoint> cursor_position() const = 0;
    // The theme the system gives the window; nothing when there is no such window.
    virtual std::optional<WindowTheme> window_theme(WindowId window) const = 0;
    // Maximises or restores the window; nothing happens to a window that does not exist.
    virtual void set_maximized(WindowId window, bool maximized) = 0;
    // Opens the developer tools of the window's web view, or closes them when they are open.
    virtual std::expected<void, std::string> toggle_devtools(WindowId window) = 0;

    // Takes the calling thread until quit(); returns the exit code, or throws a held failure
    // after the windows are released.
    virtual int run(LoopEvents events) = 0;
    virtual void quit(int exit_code) = 0;
    // Any thread: runs `task` on the loop thread, as one event of its own.
    virtual void post(std::function<void()> task) = 0;
};

}  // namespace lorvan
