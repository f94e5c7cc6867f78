// The URL standard's own test cases (web-platform-tests urltestdata.json): every case runs
// through the address parser; the few it cannot pass are listed with their reason, and a listed
// case that passes fails the test, so the list only shrinks.
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "url/parse_address.hpp"

namespace lorvan {
namespace {

using nlohmann::json;

// Each a domain that libidn2 refuses and UTS 46 processing accepts: the library checks every
// label by IDNA2008 (RFC 5891-5893) after the UTS 46 mapping.
constexpr std::string_view punycode_compatibility_characters =
    "the A-label decodes to enclosed CJK compatibility characters, which IDNA2008 disallows";
constexpr std::string_view snowman_symbol = "U+2603 (a symbol) is disallowed by IDNA2008";
constexpr std::string_view empty_punycode_label = "libidn2 refuses \"xn--\" with nothing after the prefix";

// Keyed by input, then base ("" for none).
const std::map<std::pair<std::string, std::string>, std::string_view> known_differences = {
    {{"http://a.b.c.xn--pokxncvks", ""}, punycode_compatibility_characters},
    {{"http://10.0.0.xn--pokxncvks", ""}, punycode_compatibility_characters},
    {{"http://a.b.c.XN--pokxncvks", ""}, punycode_compatibility_characters},
    {{"http://a.b.c.Xn--pokxncvks", ""}, punycode_compatibility_characters},
    {{"http://10.0.0.XN--pokxncvks", ""}, punycode_compatibility_characters},
    {{"http://10.0.0.xN--pokxncvks", ""}, punycode_compatibility_characters},
    {{"ftp://%e2%98%83", ""}, snowman_symbol},
    {{"https://%e2%98%83", ""}, snowman_symbol},
    {{"file://xn--/p", ""}, empty_punycode_label},
    {{"https://xn--/", ""}, empty_punycode_label},
};

json load_cases() {
    std::ifstream file(std::string(LORVAN_SOURCE_DIR) + "/tests/context/data/urltestdata.json");
    return json::parse(file);
}

// What differs between the parsed address and the case, or "" when nothing does.
std::string difference(const json& c) {
    const std::string input = c["input"];
    std::optional<Url> base;
    if (!c["base"].is_null()) {
        auto parsed_base = parse_address(c["base"].get<std::string>());
        if (!parsed_base) return c.contains("failure") ? "" : "the base does not parse: " + parsed_base.error();
        base = std::move(*parsed_base);
    }
    const auto url = parse_address(input, base ? &*base : nullptr);
    if (c.contains("failure")) return url ? "accepted as " + url->href() : "";
    if (!url) return "refused: " + url.error();
    const std::pair<const char*, std::string> parts[] = {
        {"href", url->href()},
        {"protocol", url->scheme + ":"},
        {"username", url->username},
        {"password", url->password},
        {"host", url->host_and_port()},
        {"hostname", url->host.value_or("")},
        {"port", url->port_text()},
        {"pathname", url->pathname()},
        {"search", url->search()},
        {"hash", url->hash()},
        {"origin", url->origin()},
    };
    std::string out;
    for (const auto& [key, value] : parts) {
        if (!c.contains(key)) continue;
        if (c[key].get<std::string>() != value)
            out += std::string(key) + " is \"" + value + "\", not \"" + c[key].get<std::string>() + "\"; ";
    }
    return out;
}

TEST(UrlStandardCases, EveryCaseRunsAndOnlyListedOnesDiffer) {
    const json cases = load_cases();
    std::size_t run = 0;
    std::size_t listed_seen = 0;
    for (const json& c : cases) {
        if (!c.is_object()) continue;  // the file's comments
        ++run;
        const std::string base = c["base"].is_null() ? "" : c["base"].get<std::string>();
        const std::string input = c["input"];
        const std::string found = difference(c);
        const auto listed = known_differences.find({input, base});
        if (listed == known_differences.end()) {
            EXPECT_EQ(found, "") << "input " << json(input).dump() << " base " << json(base).dump();
        } else {
            ++listed_seen;
            EXPECT_NE(found, "") << "listed case passes now, take it off the list: input " << json(input).dump()
                                 << " (" << listed->second << ")";
        }
    }
    EXPECT_EQ(listed_seen, known_differences.size()) << "a listed case is no longer in the data";
    EXPECT_GT(run, 800u);
    std::cout << run << " cases run, " << known_differences.size() << " listed as known differences\n";
}

}  // namespace
}  // namespace lorvan
