// The http-form road. Input: method, address, headers ("Name:value" lines) and body, separated
// by 0xFF bytes. A request is taken exactly when it passes a filter and names a registered
// scheme, and a taken request is completed exactly once; a handler gets the address in the
// scheme form and the whole body; no header line of an answer holds a byte outside tab and
// 32 to 126; the filter glob answers as a plain reference matcher does.
#include <string>
#include <vector>

#include "asset_road/answer_asset_request.hpp"
#include "webview/http_form_road.hpp"
#include "fuzz_support.hpp"

namespace lorvan {
AssetTable fuzz_site_table();
}

namespace {

using namespace lorvan;

// done[i][j]: pattern from i matches text from j; "*" any run.
bool reference_filter(std::string_view pattern, std::string_view text) {
    const std::size_t w = text.size() + 1;
    std::vector<char> done((pattern.size() + 1) * w, 0);
    done[pattern.size() * w + text.size()] = 1;
    for (std::size_t i = pattern.size(); i-- > 0;)
        for (std::size_t j = w; j-- > 0;) {
            const bool ok = pattern[i] == '*'
                                ? done[(i + 1) * w + j] || (j < text.size() && done[i * w + j + 1])
                                : j < text.size() && pattern[i] == text[j] && done[(i + 1) * w + j + 1];
            done[i * w + j] = ok;
        }
    return done[0] != 0;
}

std::string_view take_field(std::string_view& rest) {
    const auto [field, after] = fuzz::split_at_ff(rest);
    rest = after;
    return field;
}

bool plain_line(std::string_view line) {
    for (unsigned char c : line)
        if (c != '\t' && (c < 32 || c > 126)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const AssetTable table = fuzz_site_table();
    static const SecuritySettings security;
    std::string_view rest = fuzz::as_text(data, size);
    HttpFormRequest request;
    request.method = std::string(take_field(rest));
    request.uri = std::string(take_field(rest));
    std::string_view header_lines = take_field(rest);
    while (!header_lines.empty()) {
        const std::size_t end = std::min(header_lines.find('\n'), header_lines.size());
        const std::string_view line = header_lines.substr(0, end);
        const std::size_t colon = std::min(line.find(':'), line.size());
        request.headers.push_back({std::string(line.substr(0, colon)),
                                   std::string(line.substr(std::min(colon + 1, line.size())))});
        header_lines.remove_prefix(std::min(end + 1, header_lines.size()));
    }
    const std::vector<std::uint8_t> body(rest.begin(), rest.end());
    std::size_t read = 0;
    if (!body.empty() || size % 2) {
        // Odd-sized pieces, to cross the road's chunk size at every offset.
        request.content = [&](std::span<std::uint8_t> chunk) -> std::expected<std::size_t, std::string> {
            const std::size_t n = std::min({chunk.size(), body.size() - read, std::size_t(777)});
            std::copy_n(body.begin() + read, n, chunk.begin());
            read += n;
            return n;
        };
    }
    FUZZ_CHECK(request_filter_matches(request.method, request.uri) ==
               reference_filter(request.method, request.uri));

    std::vector<SchemeRequest> echoed;
    const RegisteredScheme schemes[] = {
        {"app", asset_request_handler("http://app.localhost", table, security)},
        // Echoes the request's headers and body, so that the answer's rules see page bytes.
        {"ipc", [&](const SchemeRequest& r, SchemeResponder respond) {
             echoed.push_back(r);
             respond(SchemeResponse{200, r.headers, r.body});
         }},
    };
    const std::string uri = request.uri;
    const bool filtered = request_filter_matches("http://app.*", uri) || request_filter_matches("http://ipc.*", uri);
    const auto index = match_registered_scheme(uri, schemes);
    int completed = 0;
    HttpFormResponse last;
    const bool taken = intercept_scheme_request(std::move(request), schemes, [&](HttpFormResponse r) {
        ++completed;
        last = std::move(r);
    });
    FUZZ_CHECK(taken == (filtered && index.has_value()));
    FUZZ_CHECK(completed == (taken ? 1 : 0));
    if (!taken) return 0;
    for (std::string_view block = last.header_block; !block.empty();) {
        const std::size_t end = block.find('\n');
        FUZZ_CHECK(end != std::string_view::npos);
        FUZZ_CHECK(plain_line(block.substr(0, end)));
        block.remove_prefix(end + 1);
    }
    if (!echoed.empty()) {
        FUZZ_CHECK(echoed.size() == 1 && *index == 1);
        FUZZ_CHECK(echoed[0].uri == rewrite_to_scheme_form(uri, "ipc"));
        FUZZ_CHECK(echoed[0].body == body);
        FUZZ_CHECK(last.content.value_or(std::vector<std::uint8_t>{}) == body);
    }
    return 0;
}
