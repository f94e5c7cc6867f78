// Turns a WebKitGTK custom-scheme request into a SchemeRequest and a SchemeResponse back into
// a WebKitURISchemeResponse (status, reason phrase, headers, memory-stream body).
// Threads: the main thread only (WebKit delivers scheme requests there).
#pragma once

#include <webkit2/webkit2.h>

#include <expected>
#include <string>

#include "asset_road/scheme_exchange.hpp"

namespace lorvan {

// Method, address and headers; the body always stays empty (see the source for why). An error
// only where a layer could not read the request.
std::expected<SchemeRequest, std::string> read_webkit_scheme_request(
    WebKitURISchemeRequest* request);

// A responder that finishes `request` once with a real response; it holds its own reference.
// It must be called on the main thread: anywhere else it aborts the process.
SchemeResponder make_webkit_scheme_responder(WebKitURISchemeRequest* request);

// Finishes `request` at once with a bodiless answer of `status`.
void finish_webkit_scheme_request(WebKitURISchemeRequest* request, std::uint16_t status);

}  // namespace lorvan
