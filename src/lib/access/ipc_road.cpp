#include "access/ipc_road.hpp"

#include <algorithm>
#include <cctype>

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
    for (const HttpHeader& header : request.headers)
        if (same_name(header.name, name)) return &header.value;
    return nullptr;
}

std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string allowed_origin_of(const SchemeRequest& request) {
    const std::string* origin = find_header(request, "Origin");
    return origin ? *origin : "*";
}

}  // namespace

bool json_depth_within(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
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
    const std::string* carried = find_header(request, ipc_body_header);
    for (const HttpHeader& header : request.headers)
        if (&header.value != carried) call.headers.emplace_back(header.name, header.value);

    const std::string* type = find_header(request, "Content-Type");
    const bool is_json = carried || (type && type->starts_with("application/json"));
    if (is_json) {
        const std::string_view text =
            carried ? std::string_view(*carried)
                    : std::string_view(reinterpret_cast<const char*>(request.body.data()),
                                       request.body.size());
        // Where bodies are never read (WebKitGTK) a call without the header has none to give.
        if (text.empty())
            return std::unexpected(std::string("the call has no body: its arguments go in the \"") +
                                   std::string(ipc_body_header) + "\" header");
        if (!json_depth_within(text, page_call_max_depth))
            return std::unexpected("the call's body nests too deeply");
        nlohmann::json body = nlohmann::json::parse(text, nullptr, false);
        if (body.is_discarded()) return std::unexpected("the call's body is not JSON");
        call.body = std::move(body);
    } else if (!request.body.empty()) {
        call.body = request.body;
    }
    return call;
}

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
    response.body = bytes_of(answer->dump());
    return response;
}

void answer_ipc_request(const PageCallSite& site, const SchemeRequest& request,
                        SchemeResponder respond) {
    const std::string allowed_origin = allowed_origin_of(request);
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
                 std::string(ipc_body_header)},
        };
        respond(std::move(response));
        return;
    }
    // Before the body: what cannot be answered is not worth reading.
    const std::string* token = find_header(request, ipc_token_header);
    if (!token || !tokens_equal(*token, site.ipc_token)) {
        report_wrong_token(token ? *token : std::string());
        return;
    }
    auto call = page_call_from_request(request);
    if (!call) {
        respond(ipc_answer_response(std::unexpected(call.error()), allowed_origin));
        return;
    }
    handle_page_message(site, std::move(*call),
                        [respond = std::move(respond), allowed_origin](PageAnswer answer) {
                            respond(ipc_answer_response(answer, allowed_origin));
                        });
}

std::expected<PageCall, std::string> page_call_from_message(std::string_view message,
                                                            std::string page_address) {
    if (!json_depth_within(message, page_call_max_depth))
        return std::unexpected("the call message nests too deeply");
    nlohmann::json value = nlohmann::json::parse(message, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::unexpected("the call message is not a JSON object");
    auto text = [&](const char* key) -> std::string {
        auto found = value.find(key);
        if (found == value.end()) return {};
        if (found->is_string()) return found->get<std::string>();
        if (found->is_number_unsigned()) return std::to_string(found->get<std::uint64_t>());
        return {};
    };
    PageCall call;
    call.command = text("cmd");
    call.token = text("invokeKey");
    call.callback_id = text("callback");
    call.error_id = text("error");
    call.page_address = std::move(page_address);
    if (auto payload = value.find("payload"); payload != value.end()) call.body = *payload;
    return call;
}

std::string page_answer_script(const PageCall& call, const PageAnswer& answer) {
    // Ids and values go in as JSON with every non-ASCII character escaped, so nothing the page
    // sent can end the string or the call.
    const nlohmann::json id = answer ? call.callback_id : call.error_id;
    const nlohmann::json value = answer ? *answer : nlohmann::json(answer.error());
    const std::string value_text =
        value.is_binary()
            ? nlohmann::json(std::vector<std::uint8_t>(value.get_binary().begin(),
                                                       value.get_binary().end()))
                  .dump()  // a plain list of bytes
                          : value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    return "window.__LORVAN_INTERNALS__.settleCall(" +
           id.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + ", " + value_text + ");";
}

std::expected<void, std::string> message_token_check(std::string_view message,
                                                     std::string_view token) {
    constexpr std::string_view opening = R"({"invokeKey":")";
    if (!message.starts_with(opening)) return std::unexpected(std::string());
    const std::string_view rest = message.substr(opening.size());
    // The token has no character that JSON escapes, so it stands as it is, closed by a quote.
    const std::string_view sent = rest.substr(0, rest.find('"'));
    if (sent.size() == rest.size() || !tokens_equal(sent, token)) return std::unexpected(std::string(sent));
    return {};
}

void answer_ipc_message(const PageCallSite& site, std::string_view message,
                        std::string page_address, std::function<void(std::string)> run_script) {
    if (auto checked = message_token_check(message, site.ipc_token); !checked) {
        report_wrong_token(checked.error());
        return;
    }
    auto call = page_call_from_message(message, std::move(page_address));
    if (!call) return;  // no identifiers to answer to
    PageCall kept = *call;
    handle_page_message(site, std::move(*call),
                        [kept = std::move(kept), run_script = std::move(run_script)](PageAnswer answer) {
                            run_script(page_answer_script(kept, answer));
                        });
}

}  // namespace lorvan
