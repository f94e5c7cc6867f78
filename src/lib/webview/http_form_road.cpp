/*
 * Carries one web-view request from its http form to a scheme handler and back, keeping no state
 * between calls. intercept_scheme_request ties the steps together: the glob filter and
 * match_registered_scheme pick the scheme. build_scheme_request then rewrites the address with
 * rewrite_to_scheme_form, checks the method, headers and address, and reads the body. The
 * handler's answer reaches the web view through send_scheme_response and make_http_form_response.
 * A record that cannot be built gets bad_request_response and never reaches the handler.
 */
#include "webview/http_form_road.hpp"

#include <algorithm>
#include <array>

#include "asset_road/header_rules.hpp"
#include "webview/reason_phrase.hpp"

namespace lorvan {

namespace {

// Printable ASCII without blanks: the bytes an address may hold once it is percent-encoded.
bool is_acceptable_uri(std::string_view uri) {
    // The address needs at least one character before "://". A separator at position 0, or none at
    // all, fails.
    const std::size_t scheme_end = uri.find("://");
    if (scheme_end == 0 || scheme_end == std::string_view::npos) return false;
    // Only bytes 33 to 126 pass, so spaces, control bytes and every non-ASCII byte make the
    // address unacceptable.
    return std::ranges::all_of(uri, [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c > 32 && c < 127;
    });
}

}  // namespace

std::string scheme_request_filter(std::string_view scheme_name) {
    return "http://" + std::string(scheme_name) + ".*";
}

bool request_filter_matches(std::string_view pattern, std::string_view uri) {
    // Iterative glob with backtracking to the last "*".
    std::size_t p = 0, u = 0, star = std::string_view::npos, resume = 0;
    while (u < uri.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = u;
        } else if (p < pattern.size() && pattern[p] == uri[u]) {
            ++p;
            ++u;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            u = ++resume;
        } else {
            // Without an earlier star, a literal mismatch ends the match.
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::optional<std::size_t> match_registered_scheme(std::string_view uri,
                                                   std::span<const RegisteredScheme> schemes) {
    for (std::size_t i = 0; i < schemes.size(); ++i) {
        const std::string head = "http://" + schemes[i].name;
        if (uri.size() > head.size() && uri.starts_with(head) && uri[head.size()] == '.') return i;
    }
    return std::nullopt;
}

std::string rewrite_to_scheme_form(std::string_view uri, std::string_view scheme_name) {
    const std::string from = "http://" + std::string(scheme_name) + ".";
    const std::string to = std::string(scheme_name) + "://";
    std::string out;
    std::size_t pos = 0;
    for (std::size_t at; (at = uri.find(from, pos)) != std::string_view::npos; pos = at + from.size())
        out.append(uri.substr(pos, at - pos)).append(to);
    return out.append(uri.substr(pos));
}

std::expected<SchemeRequest, std::string> build_scheme_request(const HttpFormRequest& request,
                                                               std::string_view scheme_name) {
    // The method must be an HTTP token, so an empty method is refused.
    if (!is_http_token(request.method)) return std::unexpected("invalid request method");
    SchemeRequest record;
    record.method = request.method;
    record.uri = rewrite_to_scheme_form(request.uri, scheme_name);
    // The address is checked after rewriting, so the handler always receives an address in scheme
    // form that passed this check.
    if (!is_acceptable_uri(record.uri)) return std::unexpected("invalid request address");
    for (const HttpHeader& header : request.headers) {
        if (!is_http_token(header.name)) return std::unexpected("invalid request header name");
        if (!is_acceptable_header_value(header.value))
            return std::unexpected("invalid value for the request header \"" + header.name + "\"");
        record.headers.push_back(header);
    }
    if (request.content) {
        // One fixed buffer is reused for every read; the bytes are copied out after each read.
        std::array<std::uint8_t, http_form_body_chunk> chunk{};
        for (;;) {
            const std::expected<std::size_t, std::string> read = request.content(chunk);
            if (!read) return std::unexpected("failed to read the request body: " + read.error());
            if (*read == 0) break;
            // The clamp keeps a reader that reports more than the chunk's size from copying past
            // the buffer.
            const std::size_t n = std::min(*read, chunk.size());
            record.body.insert(record.body.end(), chunk.begin(), chunk.begin() + n);
        }
    }
    return record;
}

HttpFormResponse bad_request_response() { return {400, "Bad Request", "", std::nullopt}; }

HttpFormResponse make_http_form_response(const SchemeResponse& answer) {
    // The web view takes a stream of at most 2^32 - 1 bytes.
    if (answer.body.size() > 0xFFFF'FFFFull) return bad_request_response();
    // Example: status 404 gets reason_phrase(404); a header "X: a" adds "X: a\n" to the block.
    HttpFormResponse response;
    response.status = answer.status;
    response.reason_phrase = std::string(reason_phrase(answer.status));
    for (const HttpHeader& header : answer.headers) {
        // A header that fails the value check is left out and does not fail the whole response.
        if (!is_plain_header_value(header.value)) continue;
        response.header_block.append(header.name).append(": ").append(header.value).push_back('\n');
    }
    // An empty body leaves content absent, so the web view gets no stream at all.
    if (!answer.body.empty()) response.content = answer.body;
    return response;
}

void send_scheme_response(SchemeResponse answer, const HttpFormCompletion& complete) {
    complete(make_http_form_response(answer));
}

bool intercept_scheme_request(HttpFormRequest request, std::span<const RegisteredScheme> schemes,
                              HttpFormCompletion complete) {
    // The filter stands for what the web view would intercept. Both it and the scheme match below
    // must pass before anything is called.
    const bool filtered = std::ranges::any_of(schemes, [&](const RegisteredScheme& s) {
        return request_filter_matches(scheme_request_filter(s.name), request.uri);
    });
    // False tells the caller the request was not taken, so it would go on to the network.
    if (!filtered) return false;
    const std::optional<std::size_t> index = match_registered_scheme(request.uri, schemes);
    if (!index) return false;
    const RegisteredScheme& scheme = schemes[*index];
    std::expected<SchemeRequest, std::string> record = build_scheme_request(request, scheme.name);
    if (!record) {
        // True even though no handler ran: the request counts as intercepted and has been
        // answered.
        complete(bad_request_response());
        return true;
    }
    // complete moves into the responder, so it lives as long as the handler keeps that responder,
    // and this function may return before the answer arrives.
    scheme.handler(*record, [complete = std::move(complete)](SchemeResponse answer) {
        send_scheme_response(std::move(answer), complete);
    });
    return true;
}

}  // namespace lorvan
