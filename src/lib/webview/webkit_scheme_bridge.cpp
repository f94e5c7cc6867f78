#include "webview/webkit_scheme_bridge.hpp"

#include <libsoup/soup.h>

#include <memory>
#include <utility>
#include <vector>

#include "asset_road/header_rules.hpp"
#include "webview/reason_phrase.hpp"

namespace lorvan {
namespace {

// A request that WebKit never sees finished stays held for good, with all it carries (a
// call with a wrong token is one): a responder let go unused fails it as a load that failed.
void fail_unanswered(WebKitURISchemeRequest* request) {
    GError* error = g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED,
                                        "the request was not answered");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

struct PendingRequest {
    explicit PendingRequest(WebKitURISchemeRequest* r)
        : request(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(r))) {}
    ~PendingRequest() {
        if (!answered) fail_unanswered(request);
        g_object_unref(request);
    }
    PendingRequest(const PendingRequest&) = delete;
    PendingRequest& operator=(const PendingRequest&) = delete;

    WebKitURISchemeRequest* request;
    bool answered = false;
};

void finish_with(WebKitURISchemeRequest* request, SchemeResponse answer) {
    // The stream takes the body over: no copy of a dictionary-sized answer.
    const gsize size = answer.body.size();
    auto* body = new std::vector<std::uint8_t>(std::move(answer.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), size, [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); },
        body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
    g_object_unref(stream);
    const std::string reason(reason_phrase(answer.status));
    webkit_uri_scheme_response_set_status(response, answer.status, reason.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const HttpHeader& header : answer.headers) {
        if (!is_http_token(header.name) || !is_plain_header_value(header.value)) continue;
        soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
        if (g_ascii_strcasecmp(header.name.c_str(), "Content-Type") == 0)
            webkit_uri_scheme_response_set_content_type(response, header.value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

}  // namespace

std::expected<SchemeRequest, std::string> read_webkit_scheme_request(
    WebKitURISchemeRequest* request) {
    SchemeRequest record;
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    record.method = method ? method : "GET";
    record.uri = webkit_uri_scheme_request_get_uri(request);
    if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
        SoupMessageHeadersIter iter;
        soup_message_headers_iter_init(&iter, headers);
        const char* name = nullptr;
        const char* value = nullptr;
        while (soup_message_headers_iter_next(&iter, &name, &value))
            record.headers.push_back({name, value ? value : ""});
    }
    // The body is never asked for: WebKit builds its stream here from the request's form data,
    // and a body holding a Blob (its bytes live in the network process) ends this process inside
    // webkit_uri_scheme_request_get_http_body, with nothing public to tell such a body beforehand.
    // Page calls carry their arguments in a header instead (ipc.js), assets need no body.
    return record;
}

SchemeResponder make_webkit_scheme_responder(WebKitURISchemeRequest* request) {
    auto pending = std::make_shared<PendingRequest>(request);
    return [pending](SchemeResponse answer) {
        // WebKit takes the answer on the thread that runs its main context only.
        g_assert(g_main_context_is_owner(g_main_context_default()));
        if (std::exchange(pending->answered, true)) return;
        finish_with(pending->request, std::move(answer));
    };
}

void finish_webkit_scheme_request(WebKitURISchemeRequest* request, std::uint16_t status) {
    SchemeResponse answer;
    answer.status = status;
    finish_with(request, std::move(answer));
}

}  // namespace lorvan
