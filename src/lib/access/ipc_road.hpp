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
inline constexpr std::string_view ipc_document_header = "Lorvan-Document";
// Where the page script puts a call's JSON body on a layer that reads no request bodies
// (WebKitGTK): JSON text with every character past U+007E escaped.
inline constexpr std::string_view ipc_body_header = "Lorvan-Body";

// Bodies nested deeper than this are refused: copying or writing out a JSON value recurses
// once a level, and a page could otherwise exhaust the stack with "[[[[...".
inline constexpr std::size_t page_call_max_depth = 256;

// Whether the JSON text's arrays and objects nest at most `limit` deep (strings skipped).
bool json_depth_within(std::string_view text, std::size_t limit);

// A call's JSON arguments, with the same error texts whichever road brought them.
std::expected<PageCallBody, std::string> parse_call_arguments(std::string_view text);

// The command from "ipc://localhost/<percent-encoded command>", the page address from
// "Origin", the token, the two identifiers and the document from our headers. The body is left
// for the call's read_body, which reads `request` (so the call must not outlive it): a
// "Lorvan-Body" header stands for the body and is JSON whatever the content type says; else
// the body by its content type.
std::expected<PageCall, std::string> page_call_from_request(const SchemeRequest& request);

// What the page script reads: 200 with the JSON value (or raw bytes), or 400 with the error text.
// Text that is not UTF-8 is written with U+FFFD: no answer can fail to be written.
SchemeResponse ipc_answer_response(const PageAnswer& answer, std::string_view allowed_origin);

// The "ipc" scheme handler's work: the CORS preflight, then the call itself.
void answer_ipc_request(const PageCallSite& site, const SchemeRequest& request,
                        SchemeResponder respond);

// The opening of a message as our page script writes it, read without looking at the rest:
//   {"invokeKey":"<token>","document":"<id>","cmd":<text>,"callback":<id>,"error":<id>
// then ,"payload":<arguments>} (or just }). Ids are numbers or texts.
struct MessageHead {
    std::string token;  // as sent; empty when the message does not open with it
    bool complete = false;  // everything up to the arguments is there, as above
    std::string document;
    std::string command;
    std::string callback_id;
    std::string error_id;
    std::string_view arguments;  // the payload's JSON text; empty when there is none
};
MessageHead read_message_head(std::string_view message);

// A message posted by the fallback road, with the address of the document that posted it. Its
// read_body reads `message`, so the call must not outlive it.
std::expected<PageCall, std::string> page_call_from_message(std::string_view message,
                                                            std::string page_address);

// The script that settles the page's promise on the message road, in the calling document only.
std::string page_answer_script(const PageCall& call, const PageAnswer& answer);

// The message road's handler: answers by handing `page_answer_script` to `run_script`. A
// message whose opening is not our page script's cannot be answered: it is dropped unread (with
// the one line when its token is wrong).
void answer_ipc_message(const PageCallSite& site, std::string_view message,
                        std::string page_address,
                        std::function<void(std::string)> run_script);

}  // namespace lorvan
