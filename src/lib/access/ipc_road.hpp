// The two roads a page call takes into the shell: a POST on the "ipc" scheme (the page script's
// first choice) and a JSON message posted to the web-view host (its fallback). Both become a
// `PageCall` for `handle_page_message`. Main thread only.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "access/page_call.hpp"
#include "access/page_message.hpp"
#include "asset_road/scheme_exchange.hpp"

namespace lorvan {

// The request headers of our page script.
inline constexpr std::string_view ipc_token_header = "Lorvan-Invoke-Key";
inline constexpr std::string_view ipc_callback_header = "Lorvan-Callback";
inline constexpr std::string_view ipc_error_header = "Lorvan-Error";
// Where the page script puts a call's JSON body on a layer that reads no request bodies
// (WebKitGTK): JSON text with every character past U+007E escaped.
inline constexpr std::string_view ipc_body_header = "Lorvan-Body";

// Bodies nested deeper than this are refused: copying or writing out a JSON value recurses
// once a level, and a page could otherwise exhaust the stack with "[[[[...".
inline constexpr std::size_t page_call_max_depth = 256;

// Whether the JSON text's arrays and objects nest at most `limit` deep (strings skipped).
bool json_depth_within(std::string_view text, std::size_t limit);

// The command from "ipc://localhost/<percent-encoded command>", the page address from
// "Origin", the token and the two identifiers from our headers, the body by its content type;
// a "Lorvan-Body" header stands for the body, and is JSON whatever the content type says.
std::expected<PageCall, std::string> page_call_from_request(const SchemeRequest& request);

// What the page script reads: 200 with the JSON value (or raw bytes), or 400 with the error text.
SchemeResponse ipc_answer_response(const PageAnswer& answer, std::string_view allowed_origin);

// The "ipc" scheme handler's work: the CORS preflight, then the call itself. The token is
// checked before the body is looked at: a call without it costs no parsing and gets no answer.
void answer_ipc_request(const PageCallSite& site, const SchemeRequest& request,
                        SchemeResponder respond);

// A message posted by the fallback road, with the address of the document that posted it.
std::expected<PageCall, std::string> page_call_from_message(std::string_view message,
                                                            std::string page_address);

// The script that settles the page's promise on the message road.
std::string page_answer_script(const PageCall& call, const PageAnswer& answer);

// Whether a message opens with the token as our page script writes it,
// '{"invokeKey":"<token>"', compared in constant time; the token itself when it does not.
std::expected<void, std::string> message_token_check(std::string_view message,
                                                     std::string_view token);

// The message road's handler: answers by handing `page_answer_script` to `run_script`. A
// message that does not open with the token is reported and dropped before it is parsed.
void answer_ipc_message(const PageCallSite& site, std::string_view message,
                        std::string page_address,
                        std::function<void(std::string)> run_script);

}  // namespace lorvan
