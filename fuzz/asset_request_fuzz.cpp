// Asset requests over fixture tables (one whole, one with a damaged stream). Input: a mode byte,
// then the request address. Every request is answered exactly once; with a start page in the
// table that is always a 200 whose first headers are the origin and the type; without a policy
// the body is a file of the table as stored or as its UTF-8 pass gives it, nothing else.
#include <set>
#include <string>
#include <vector>

#include "asset_road/answer_asset_request.hpp"
#include "asset_road/normalize_asset_path.hpp"
#include "asset_road/utf8_lossy.hpp"
#include "fuzz_support.hpp"

namespace lorvan {
AssetTable fuzz_site_table();
AssetTable fuzz_damaged_site_table();
}

namespace {

using namespace lorvan;
using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view origin = "app://localhost";

std::set<Bytes> bodies_of(const AssetTable& table) {
    std::set<Bytes> bodies;
    for (const AssetEntry& entry : table.list_assets()) {
        const auto found = table.find_asset(entry.path);
        if (!found) continue;
        bodies.insert(*found);
        const std::string lossy = utf8_lossy(*found);
        bodies.insert(Bytes(lossy.begin(), lossy.end()));
    }
    return bodies;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const AssetTable tables[] = {fuzz_site_table(), fuzz_damaged_site_table()};
    static const std::set<Bytes> bodies[] = {bodies_of(tables[0]), bodies_of(tables[1])};
    static const SecuritySettings no_policy;
    static const SecuritySettings policy = [] {
        SecuritySettings s;
        s.csp = "default-src 'self'; script-src 'self'";
        return s;
    }();
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const std::size_t which = mode & 1;
    const SecuritySettings& security = mode & 2 ? policy : no_policy;
    SchemeRequest request{mode & 4 ? "POST" : "GET", std::string(fuzz::as_text(data + 1, size - 1)), {}, {}};

    std::vector<SchemeResponse> answers;
    answer_asset_request(origin, tables[which], security, request,
                         [&](SchemeResponse r) { answers.push_back(std::move(r)); });
    FUZZ_CHECK(answers.size() == 1);
    const SchemeResponse& answer = answers.front();
    FUZZ_CHECK(answer.status == 200);
    FUZZ_CHECK(answer.headers.size() >= 2);
    FUZZ_CHECK(answer.headers[0].name == "Access-Control-Allow-Origin" && answer.headers[0].value == origin);
    FUZZ_CHECK(answer.headers[1].name == "Content-Type" && !answer.headers[1].value.empty());
    if (&security == &no_policy) FUZZ_CHECK(bodies[which].contains(answer.body));
    // The lookup key itself never fails either, whatever the path.
    FUZZ_CHECK(!normalize_asset_path(request.uri).empty());
    return 0;
}
