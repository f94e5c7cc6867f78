/*
 * Turns page calls that arrive in two ways into PageCall values, and sends each answer back the
 * way its call came: a custom-scheme request gets a SchemeResponse, and a posted message gets a
 * script run in the page. Both builders leave the arguments unparsed behind a read_body callback,
 * so a body is read only if handle_page_message asks for it. The message form is read by a cursor
 * that accepts exactly the key order the page script writes, and nothing else.
 */
#include "access/ipc_road.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include "url/percent_encoding.hpp"

namespace lorvan {
namespace {

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

const std::string* find_header(const SchemeRequest& request, std::string_view name) {
    // The first header with the name wins; the returned pointer lives only as long as the request.
    for (const HttpHeader& header : request.headers)
        if (same_name(header.name, name)) return &header.value;
    return nullptr;
}

std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string allowed_origin_of(const SchemeRequest& request) {
    const std::string* origin = find_header(request, "Origin");
    // Without an Origin header, the reply allows every origin.
    return origin ? *origin : "*";
}

}  // namespace

// Counts bracket nesting outside strings and checks nothing else about the JSON: with a limit of
// 2, "[[1]]" passes and "[[[1]]]" fails at its third "["; a bracket inside a string, or a stray
// closer at depth 0, counts for nothing.
bool json_depth_within(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

std::expected<PageCallBody, std::string> parse_call_arguments(std::string_view text) {
    // Checked first, so a body nested too deeply is refused before nlohmann::json parses it.
    if (!json_depth_within(text, page_call_max_depth))
        return std::unexpected("the call's body nests too deeply");
    nlohmann::json body = nlohmann::json::parse(text, nullptr, false);
    if (body.is_discarded()) return std::unexpected("the call's body is not JSON");
    return PageCallBody(std::move(body));
}

std::expected<PageCall, std::string> page_call_from_request(const SchemeRequest& request) {
    std::string_view uri = request.uri;
    const std::size_t scheme_end = uri.find("://");
    if (scheme_end == std::string_view::npos) return std::unexpected("not an ipc address");
    uri.remove_prefix(scheme_end + 3);
    const std::size_t path_at = uri.find('/');
    if (path_at == std::string_view::npos) return std::unexpected("the ipc address names no command");
    std::string_view path = uri.substr(path_at + 1);
    path = path.substr(0, std::min(path.find('?'), path.find('#')));

    PageCall call;
    call.command = percent_decode(path);
    if (const std::string* origin = find_header(request, "Origin")) call.page_address = *origin;
    if (const std::string* token = find_header(request, ipc_token_header)) call.token = *token;
    if (const std::string* id = find_header(request, ipc_callback_header)) call.callback_id = *id;
    if (const std::string* id = find_header(request, ipc_error_header)) call.error_id = *id;
    if (const std::string* id = find_header(request, ipc_document_header)) call.document = *id;
    const std::string* carried = find_header(request, ipc_body_header);
    // Every header except the one carrying the body is copied; comparing addresses skips only the
    // entry that find_header returned.
    for (const HttpHeader& header : request.headers)
        if (&header.value != carried) call.headers.emplace_back(header.name, header.value);

    const std::string* type = find_header(request, "Content-Type");
    // The body header alone makes the call JSON, whatever its Content-Type says.
    const bool is_json = carried || (type && type->starts_with("application/json"));
    // Captures the request by reference, so read_body must run while the request still exists.
    call.read_body = [&request, carried, is_json]() -> std::expected<PageCallBody, std::string> {
        if (!is_json) {
            // A non-JSON call with no body gets an empty object as its arguments; otherwise the
            // raw bytes go through.
            if (request.body.empty()) return PageCallBody(nlohmann::json::object());
            return PageCallBody(request.body);
        }
        // Text in the body header takes precedence over the request body.
        const std::string_view text =
            carried ? std::string_view(*carried)
                    : std::string_view(reinterpret_cast<const char*>(request.body.data()),
                                       request.body.size());
        // Where bodies are never read (WebKitGTK) a call without the header has none to give.
        if (text.empty())
            return std::unexpected(std::string("the call has no body: its arguments go in the \"") +
                                   std::string(ipc_body_header) + "\" header");
        return parse_call_arguments(text);
    };
    return call;
}

// An error becomes a 400 with its message as plain text; a binary value goes out as its bytes; any
// other value goes out as JSON text.
SchemeResponse ipc_answer_response(const PageAnswer& answer, std::string_view allowed_origin) {
    SchemeResponse response;
    response.headers.push_back({"Access-Control-Allow-Origin", std::string(allowed_origin)});
    if (!answer) {
        response.status = 400;
        response.headers.push_back({"Content-Type", "text/plain"});
        response.body = bytes_of(answer.error());
        return response;
    }
    if (answer->is_binary()) {
        response.headers.push_back({"Content-Type", "application/octet-stream"});
        const auto& bytes = answer->get_binary();
        response.body.assign(bytes.begin(), bytes.end());
        return response;
    }
    response.headers.push_back({"Content-Type", "application/json"});
    // A command's text may hold bytes that are not UTF-8 (a path from the environment).
    response.body = bytes_of(answer->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return response;
}

void answer_ipc_request(const PageCallSite& site, const SchemeRequest& request,
                        SchemeResponder respond) {
    const std::string allowed_origin = allowed_origin_of(request);
    // A preflight is answered with 204 and never reaches handle_page_message or the token check.
    if (same_name(request.method, "OPTIONS")) {
        // The page script's own headers make every call cross-origin with a preflight.
        SchemeResponse response;
        response.status = 204;
        response.headers = {
            {"Access-Control-Allow-Origin", allowed_origin},
            {"Access-Control-Allow-Methods", "POST, OPTIONS"},
            {"Access-Control-Allow-Headers",
             "Content-Type, " + std::string(ipc_token_header) + ", " +
                 std::string(ipc_callback_header) + ", " + std::string(ipc_error_header) + ", " +
                 std::string(ipc_document_header) + ", " + std::string(ipc_body_header)},
        };
        respond(std::move(response));
        return;
    }
    auto call = page_call_from_request(request);
    if (!call) {
        // Not a call at all: nothing names a token to check or a command to refuse.
        respond(ipc_answer_response(std::unexpected(call.error()), allowed_origin));
        return;
    }
    // The responder is moved into the callback, so each answer the handler gives becomes one
    // response with the same allowed origin.
    handle_page_message(site, std::move(*call),
                        [respond = std::move(respond), allowed_origin](PageAnswer answer) {
                            respond(ipc_answer_response(answer, allowed_origin));
                        });
}

namespace {

// Reads one expected piece of the message head at `at`, moving past it.
struct HeadCursor {
    // The position only moves forward, and only past a piece read in full; a failed read leaves it
    // unchanged.
    std::string_view text;
    std::size_t at = 0;

    bool literal(std::string_view expected) {
        if (text.substr(at, expected.size()) != expected) return false;
        at += expected.size();
        return true;
    }
    // A JSON string, escapes and all; a lone surrogate or a control character fails it.
    std::optional<std::string> string() {
        if (at >= text.size() || text[at] != '"') return std::nullopt;
        std::size_t end = at + 1;
        while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
        if (end >= text.size()) return std::nullopt;
        nlohmann::json value = nlohmann::json::parse(text.substr(at, end + 1 - at), nullptr, false);
        if (!value.is_string()) return std::nullopt;
        at = end + 1;
        return value.get<std::string>();
    }
    // An id as the page script writes it (a number), or as a text.
    std::optional<std::string> id() {
        if (at < text.size() && text[at] == '"') return string();
        std::size_t end = at;
        while (end < text.size() && end - at < 20 && text[end] >= '0' && text[end] <= '9') ++end;
        if (end == at) return std::nullopt;
        std::string digits(text.substr(at, end - at));
        at = end;
        return digits;
    }
};

}  // namespace

MessageHead read_message_head(std::string_view message) {
    MessageHead head;
    HeadCursor cursor{message};
    // Returns an incomplete head unless the message opens exactly like this; the head allows no
    // whitespace anywhere.
    if (!cursor.literal(R"({"invokeKey":")")) return head;
    // The token has no character that JSON escapes, so it stands as it is, closed by a quote.
    const std::string_view rest = message.substr(cursor.at);
    const std::size_t close = rest.find('"');
    // The token is kept even when the head turns out incomplete, so a wrong one can still be
    // reported; with no closing quote, the token is the whole rest of the message.
    head.token = std::string(rest.substr(0, close));
    if (close == std::string_view::npos) return head;
    cursor.at += close + 1;

    std::optional<std::string> document, command, callback, error;
    // The keys must come in this order with nothing between them; any miss leaves complete false
    // and the other fields unset.
    if (!cursor.literal(R"(,"document":)") || !(document = cursor.string()) ||
        !cursor.literal(R"(,"cmd":)") || !(command = cursor.string()) ||
        !cursor.literal(R"(,"callback":)") || !(callback = cursor.id()) ||
        !cursor.literal(R"(,"error":)") || !(error = cursor.id()))
        return head;
    if (cursor.literal(R"(,"payload":)")) {
        if (!message.ends_with('}')) return head;
        // The arguments are the raw text between ,"payload": and the final brace, parsed only when
        // read_body runs: for ...,"payload":{"a":1}} they are {"a":1}.
        head.arguments = message.substr(cursor.at, message.size() - 1 - cursor.at);
    } else if (!cursor.literal("}") || cursor.at != message.size()) {
        return head;
    }
    head.complete = true;
    head.document = std::move(*document);
    head.command = std::move(*command);
    head.callback_id = std::move(*callback);
    head.error_id = std::move(*error);
    return head;
}

std::expected<PageCall, std::string> page_call_from_message(std::string_view message,
                                                            std::string page_address) {
    MessageHead head = read_message_head(message);
    if (!head.complete) return std::unexpected("the call message does not open as the page script writes it");
    PageCall call;
    call.command = std::move(head.command);
    call.token = std::move(head.token);
    call.callback_id = std::move(head.callback_id);
    call.error_id = std::move(head.error_id);
    call.document = std::move(head.document);
    call.page_address = std::move(page_address);
    call.read_body = [arguments = head.arguments]() -> std::expected<PageCallBody, std::string> {
        // An empty payload means no arguments, and it reads as an empty object.
        if (arguments.empty()) return PageCallBody(nlohmann::json::object());
        return parse_call_arguments(arguments);
    };
    return call;
}

std::string page_answer_script(const PageCall& call, const PageAnswer& answer) {
    // Ids and values go in as JSON with every non-ASCII character escaped, so nothing the page
    // sent can end the string or the call.
    const auto ascii = [](const nlohmann::json& value) {
        return value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    };
    // A success settles through the callback id and a failure through the error id, with the error
    // text as the value.
    const nlohmann::json id = answer ? call.callback_id : call.error_id;
    const nlohmann::json value = answer ? *answer : nlohmann::json(answer.error());
    const std::string value_text =
        value.is_binary()
            ? nlohmann::json(std::vector<std::uint8_t>(value.get_binary().begin(),
                                                       value.get_binary().end()))
                  .dump()  // a plain list of bytes
            : ascii(value);
    return "window.__LORVAN_INTERNALS__.settleCall(" + ascii(id) + ", " + value_text + ", " +
           ascii(call.document) + ");";
}

void answer_ipc_message(const PageCallSite& site, std::string_view message,
                        std::string page_address, std::function<void(std::string)> run_script) {
    auto call = page_call_from_message(message, std::move(page_address));
    if (!call) {
        // No identifiers to answer to; only a wrong token is worth its line.
        const std::string token = read_message_head(message).token;
        if (!tokens_equal(token, site.ipc_token)) report_wrong_token(token);
        return;
    }
    // Only the ids are copied out, because the call itself is moved into the handler and the
    // answer script needs nothing else.
    PageCall kept;
    kept.callback_id = call->callback_id;
    kept.error_id = call->error_id;
    kept.document = call->document;
    handle_page_message(site, std::move(*call),
                        [kept = std::move(kept), run_script = std::move(run_script)](PageAnswer answer) {
                            run_script(page_answer_script(kept, answer));
                        });
}

}  // namespace lorvan
