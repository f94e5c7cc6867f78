// The two roads a page call takes into the shell: a POST on the "ipc" scheme (the page script's
// first choice) and a JSON message posted to the web-view host (its fallback). Both become a
// `PageCall` for `handle_page_message`. Main thread only.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "access/page_call.hpp"
#include "access/page_message.hpp"
#include "webview/scheme_exchange.hpp"

namespace lorvan {

// The request headers of our page script.
inline constexpr std::string_view ipc_token_header = "Lorvan-Invoke-Key";
inline constexpr std::string_view ipc_callback_header = "Lorvan-Callback";
inline constexpr std::string_view ipc_error_header = "Lorvan-Error";

// Bodies nested deeper than this are refused: copying or writing out a JSON value recurses
// once a level, and a page could otherwise exhaust the stack with "[[[[...".
inline constexpr std::size_t page_call_max_depth = 256;

// Whether the JSON text's arrays and objects nest at most `limit` deep (strings skipped).
bool json_depth_within(std::string_view text, std::size_t limit);

// The command from "ipc://localhost/<percent-encoded command>", the page address from
// "Origin", the token and the two identifiers from our headers, the body by its content type.
std::expected<PageCall, std::string> page_call_from_request(const SchemeRequest& request);

// What the page script reads: 200 with the JSON value (or raw bytes), or 400 with the error text.
SchemeResponse ipc_answer_response(const PageAnswer& answer, std::string_view allowed_origin);

// The "ipc" scheme handler's work: the CORS preflight, then the call itself.
void answer_ipc_request(const PageCallSite& site, const SchemeRequest& request,
                        SchemeResponder respond);

// A message posted by the fallback road; its page address is the one the web view reports.
std::expected<PageCall, std::string> page_call_from_message(std::string_view message,
                                                            std::string page_address);

// The script that settles the page's promise on the message road.
std::string page_answer_script(const PageCall& call, const PageAnswer& answer);

// The message road's handler: answers by handing `page_answer_script` to `run_script`.
void answer_ipc_message(const PageCallSite& site, std::string_view message,
                        std::string page_address,
                        std::function<void(std::string)> run_script);

}  // namespace lorvan
