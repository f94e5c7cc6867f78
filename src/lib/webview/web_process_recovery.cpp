/*
 * Hooks the view's web-process-terminated signal and, for each end, asks a RestartLimiter allowing
 * three ends per sixty seconds whether to reload. An allowed end queues one idle reload of the
 * start address. A refused end sets gave_up_, cancels any queued reload and loads a fixed error
 * page; after that, further ends are only logged. The destructor disconnects the handler and
 * removes a queued idle source, so neither callback runs on a destroyed object.
 */
#include "webview/web_process_recovery.hpp"

#include <chrono>
#include <utility>

#include "runtime/process.hpp"

namespace lorvan {
namespace {

using namespace std::chrono_literals;

// Three fresh processes a minute are plenty for ends that have causes of their own; more means
// the page itself keeps ending them.
constexpr std::size_t restarts_allowed = 3;
constexpr auto restart_span = 60s;

// A reason outside these three falls through to the plain word.
const char* why(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED: return "crashed or was killed";
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "went over its memory limit";
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "was ended on request";
    }
    return "ended";
}

constexpr const char* error_page = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Lorvan Dictionary</title></head>
<body style="font: 16px system-ui, sans-serif; margin: 3em;">
<h1 style="font-size: 1.4em;">The dictionary stopped working</h1>
<p>The part of the program that shows the dictionary ended several times in a short time.
Close this window and start Lorvan Dictionary again.</p>
</body></html>)";

}  // namespace

WebProcessRecovery::WebProcessRecovery(WebKitWebView* view, std::string start_address)
    : view_(view), start_address_(std::move(start_address)),
      limiter_(restarts_allowed, restart_span) {
    // The object itself is the callback's user data, so it must stay at one address while
    // connected; copying is deleted.
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_terminated), this);
}

WebProcessRecovery::~WebProcessRecovery() {
    // Disconnecting first means no new end can queue a reload after the queued one is removed
    // below.
    g_signal_handlers_disconnect_by_data(view_, this);
    if (pending_reload_) g_source_remove(pending_reload_);
}

void WebProcessRecovery::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                       gpointer data) {
    auto* self = static_cast<WebProcessRecovery*>(data);
    const std::string what = std::string("the page's web process ") + why(reason);
    if (self->gave_up_) {
        // The error page's own process: nothing is loaded again, so nothing spins.
        write_to_stderr_unchecked(what + "; the window stays as it is\n");
        return;
    }
    // Example: ends at 0s, 10s and 20s are reloaded; a fourth at 30s makes four within 60s and is
    // refused.
    if (self->limiter_.allow(RestartLimiter::Clock::now())) {
        write_to_stderr_unchecked(what + "; loading " + self->start_address_ + " again\n");
        // From the loop, not from inside WebKit's own report of the end.
        if (!self->pending_reload_) self->pending_reload_ = g_idle_add(reload, self);
        return;
    }
    self->gave_up_ = true;
    // A reload queued by an earlier allowed end would replace the error page, so it is removed.
    if (self->pending_reload_) {
        g_source_remove(self->pending_reload_);
        self->pending_reload_ = 0;
    }
    write_to_stderr_unchecked(what + " again: more than " + std::to_string(restarts_allowed) +
                              " times within " + std::to_string(restart_span.count()) +
                              " seconds, so it is not restarted; the window shows an error page\n");
    webkit_web_view_load_html(self->view_, error_page, nullptr);
}

gboolean WebProcessRecovery::reload(gpointer data) {
    auto* self = static_cast<WebProcessRecovery*>(data);
    // Cleared before loading, so an end during this load can queue a fresh reload.
    self->pending_reload_ = 0;
    webkit_web_view_load_uri(self->view_, self->start_address_.c_str());
    return G_SOURCE_REMOVE;
}

}  // namespace lorvan
