#include "asset_road/answer_asset_request.hpp"

#include <algorithm>

#include "asset_road/header_rules.hpp"
#include "asset_road/resolve_asset.hpp"

namespace lorvan {

namespace {

std::string_view path_of(std::string_view uri) {
    uri = uri.substr(0, std::min(uri.find_first_of("?#"), uri.size()));
    if (!uri.starts_with(asset_scheme_host_prefix)) return {};
    return uri.substr(asset_scheme_host_prefix.size());
}

SchemeResponse failure_answer(std::string_view window_origin, std::string_view message) {
    SchemeResponse answer;
    answer.status = 500;
    answer.headers = {{"Content-Type", "text/plain"},
                      {"Access-Control-Allow-Origin", std::string(window_origin)}};
    answer.body.assign(message.begin(), message.end());
    return answer;
}

}  // namespace

void answer_asset_request(std::string_view window_origin, const AssetTable& assets,
                          const SecuritySettings& security, const SchemeRequest& request,
                          const SchemeResponder& respond) {
    std::expected<ResolvedAsset, std::string> resolved =
        resolve_asset(assets, security, path_of(request.uri));
    if (!resolved) return respond(failure_answer(window_origin, resolved.error()));

    SchemeResponse answer;
    answer.headers.push_back({"Access-Control-Allow-Origin", std::string(window_origin)});
    answer.headers.push_back({"Content-Type", std::move(resolved->content_type)});
    if (resolved->csp_header)
        answer.headers.push_back({"Content-Security-Policy", std::move(*resolved->csp_header)});
    // Values are checked only after every header is gathered, so a bad content type or policy
    // turns the whole answer into a 500 naming that header. The body is moved in only once all
    // checks pass.
    for (const HttpHeader& header : answer.headers)
        if (!is_acceptable_header_value(header.value))
            return respond(failure_answer(
                window_origin, "invalid value for the \"" + header.name + "\" header"));
    answer.body = std::move(resolved->bytes);
    respond(std::move(answer));
}

// The origin is copied into the handler, while the asset table and settings are held by reference.
SchemeHandler asset_request_handler(std::string window_origin, const AssetTable& assets,
                                    const SecuritySettings& security) {
    return [origin = std::move(window_origin), &assets, &security](const SchemeRequest& request,
                                                                    SchemeResponder respond) {
        answer_asset_request(origin, assets, security, request, respond);
    };
}

}  // namespace lorvan
