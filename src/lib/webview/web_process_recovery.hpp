// A web view whose web process ends (a crash, a kill, WebKit ending it) shows nothing and takes
// no input until something loads a page again. This loads the start address again, in a fresh
// process that gets the view's page scripts and token as on any load, with one line on standard
// error; after too many ends in a short time it shows an error page of its own and stops.
// Threads: the main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "webview/restart_limiter.hpp"

namespace lorvan {

class WebProcessRecovery {
public:
    WebProcessRecovery(WebKitWebView* view, std::string start_address);
    ~WebProcessRecovery();
    WebProcessRecovery(const WebProcessRecovery&) = delete;
    WebProcessRecovery& operator=(const WebProcessRecovery&) = delete;

private:
    static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                              gpointer data);
    static gboolean reload(gpointer data);

    WebKitWebView* view_;
    std::string start_address_;
    RestartLimiter limiter_;
    guint pending_reload_ = 0;
    bool gave_up_ = false;
};

}  // namespace lorvan
