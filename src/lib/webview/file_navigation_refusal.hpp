// The window never shows a file: a top-level navigation to a "file:" address (a link, a script,
// a server's redirect) is refused before it happens, with one line on standard error, and the
// page that was shown stays.
// Threads: the main thread only.
#pragma once

#include <webkit2/webkit2.h>

namespace lorvan {

// For the life of `view`.
void refuse_file_navigations(WebKitWebView* view);

}  // namespace lorvan
