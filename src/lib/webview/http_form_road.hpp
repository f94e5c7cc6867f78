// The http-form road of a web view that serves custom schemes under "http://<scheme>.<host>/"
// (the WebView2 way), as plain functions over small records: the headless web-view layer runs
// its requests through them, so the filter, the rewriting to the scheme form and the response
// rules are the same ones a real WebView2 layer would need.
// Threads: every function here is pure or calls only what it is given, on the calling thread.
// A layer that gets an answer on another thread posts it to its web-view thread first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "asset_road/scheme_exchange.hpp"

namespace lorvan {

// Reads the next bytes of a request body into `chunk`; 0 bytes read means the body has ended.
// An error stands for a failed read of the content stream.
using HttpFormBodyReader =
    std::function<std::expected<std::size_t, std::string>(std::span<std::uint8_t> chunk)>;

// A request as the web view raises it: address in the http form ("http://app.localhost/x").
struct HttpFormRequest {
    std::string method;
    std::string uri;
    std::vector<HttpHeader> headers;  // in the web view's order
    HttpFormBodyReader content;       // empty: the request has no content stream
};

// What the web view gets back: status, reason phrase, the header block ("Name: value\n" each)
// and a content stream, which is absent for an empty body.
struct HttpFormResponse {
    std::uint16_t status = 200;
    std::string reason_phrase;
    std::string header_block;
    std::optional<std::vector<std::uint8_t>> content;
};

// Completes an intercepted request with its response; called exactly once per answered request.
using HttpFormCompletion = std::function<void(HttpFormResponse)>;

// Bytes read from a request's content stream per read.
inline constexpr std::size_t http_form_body_chunk = 1024;

// The web-resource filter pattern installed for a scheme: "http://" + name + ".*".
std::string scheme_request_filter(std::string_view scheme_name);

// Whether an address passes a filter pattern; "*" stands for any run of characters.
bool request_filter_matches(std::string_view pattern, std::string_view uri);

// The registered scheme an http-form address belongs to: it begins with "http://" + name,
// is longer than that, and the next character is ".". Nothing when no name matches.
std::optional<std::size_t> match_registered_scheme(std::string_view uri,
                                                   std::span<const RegisteredScheme> schemes);

// The address rewritten to the scheme form: every "http://" + name + "." becomes name + "://".
std::string rewrite_to_scheme_form(std::string_view uri, std::string_view scheme_name);

// The request record for a handler, body read in chunks of http_form_body_chunk bytes until a
// read gives none. An error when the method, a header or the address is not acceptable in an
// HTTP request, or a read of the body fails.
std::expected<SchemeRequest, std::string> build_scheme_request(const HttpFormRequest& request,
                                                               std::string_view scheme_name);

// 400 "Bad Request" with no body: the answer to a request or response that cannot be built.
HttpFormResponse bad_request_response();

// The http-form response for a handler's answer: reason phrase, header block without the
// headers whose value holds a byte other than tab or 32 to 126, no stream for an empty body;
// a bad-request response when the web view could not take the answer (a body of 4 GiB or more).
HttpFormResponse make_http_form_response(const SchemeResponse& answer);

// The responder handed to a scheme handler: completes the request with the http-form response.
void send_scheme_response(SchemeResponse answer, const HttpFormCompletion& complete);

// Handles one intercepted request: finds its registered scheme, builds the record and calls the
// scheme's handler with a responder that ends in `complete`; a record that cannot be built is
// answered at once with bad_request_response() and the handler is not called.
// Returns false, without calling anything, for a request that belongs to no registered scheme
// or passes none of their filters.
bool intercept_scheme_request(HttpFormRequest request, std::span<const RegisteredScheme> schemes,
                              HttpFormCompletion complete);

}  // namespace lorvan
