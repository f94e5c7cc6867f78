// The handlers a web view's requests and messages reach: the asset road on "app", page calls
// on "ipc" and on the host message channel. They hold the shell weakly: a web view never
// keeps the shell alive.
#pragma once

#include <string>

#include "shell/shell_manager.hpp"

namespace lorvan {

SchemeHandler make_app_scheme_handler(const ShellHandle& shell, std::string window_origin);
// A web view's two page-call roads, sharing the one call site made for that web view.
struct PageCallHandlers {
    SchemeHandler ipc_scheme;
    ScriptMessageHandler script_message;
};
PageCallHandlers make_page_call_handlers(const ShellHandle& shell, WindowId window,
                                         std::string webview_label);
// Ends the web view's event listeners when a new document replaces its page.
std::function<void()> make_document_replaced_handler(const ShellHandle& shell,
                                                     std::string webview_label);

}  // namespace lorvan
