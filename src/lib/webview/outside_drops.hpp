// Drops from outside the app (a file from a file manager, a link from a browser) are taken by
// the shell: the page sees nothing of them and the window never navigates to what was dropped.
// Drags that start in the page itself (text into the search box) stay WebKit's.
// Threads: the main thread only.
#pragma once

#include <webkit2/webkit2.h>

namespace lorvan {

// For the life of `view`; connect before anything else handles its drags.
void take_outside_drops(WebKitWebView* view);

}  // namespace lorvan
