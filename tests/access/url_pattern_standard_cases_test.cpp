// The URL Pattern standard's own test cases (web-platform-tests urlpatterntestdata.json): every
// case runs. Cases whose pattern carries a base address or options are skipped by one rule,
// since grants carry a pattern text only; the few others the project cannot pass are listed
// with their reason, and a listed case that passes fails the test, so the list only shrinks.
#include <array>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "access/url_pattern.hpp"
#include "url/parse_address.hpp"

namespace lorvan {
namespace {

using nlohmann::json;

constexpr std::array<const char*, url_component_count> component_names = {
    "protocol", "username", "password", "hostname", "port", "pathname", "search", "hash"};

// Keyed by the case's pattern and inputs as JSON text.
const std::map<std::string, std::string_view> known_differences = {
    {R"case(["http://🚲.com/"] ["http://🚲.com/"])case",
     "libidn2 checks labels by IDNA2008, which disallows emoji; UTS 46 processing accepts them"},
};

json load_cases() {
    std::ifstream file(std::string(LORVAN_SOURCE_DIR) + "/tests/access/data/urlpatterntestdata.json");
    return json::parse(file);
}

std::optional<UrlPatternInit> init_of(const json& object) {
    UrlPatternInit init;
    std::optional<std::string>* slots[] = {&init.protocol, &init.username, &init.password, &init.hostname,
                                           &init.port,     &init.pathname, &init.search,   &init.hash};
    for (std::size_t i = 0; i < url_component_count; ++i)
        if (object.contains(component_names[i])) *slots[i] = object[component_names[i]].get<std::string>();
    if (object.contains("baseURL")) init.base_url = object["baseURL"].get<std::string>();
    return init;
}

bool pattern_has_base_or_options(const json& c) {
    const json& pattern = c["pattern"];
    return pattern.size() > 1 || (pattern.size() == 1 && pattern[0].is_object() && pattern[0].contains("baseURL"));
}

// An empty array compiles the all-default init, a string goes through the constructor-string path,
// and an object goes through init_of. Base-carrying objects never get here, since they were
// skipped earlier.
std::expected<UrlPattern, std::string> compile_case(const json& pattern) {
    if (pattern.empty()) return compile_url_pattern(UrlPatternInit{});
    if (pattern[0].is_string()) return compile_url_pattern(pattern[0].get<std::string>());
    return compile_url_pattern(*init_of(pattern[0]));
}

// The input as components, or an error text when the standard's test() would throw; nullopt
// when the input is no address (no match).
std::expected<std::optional<PageUrl>, std::string> input_of(const json& inputs) {
    // With no inputs, the pattern is matched against an empty init, the same way the standard
    // treats test() with no argument.
    if (inputs.empty()) return std::optional<PageUrl>(page_url_of_init(UrlPatternInit{}).value());
    if (inputs[0].is_object()) {
        if (inputs.size() > 1) return std::unexpected("an address given as components takes no base");
        auto url = page_url_of_init(*init_of(inputs[0]));
        if (!url) return std::optional<PageUrl>();
        return std::optional<PageUrl>(*url);
    }
    // The base is parsed first so the input can be resolved against it. An unparsable base gives
    // no match rather than an error.
    std::optional<Url> base;
    if (inputs.size() > 1) {
        auto parsed = parse_address(inputs[1].get<std::string>());
        if (!parsed) return std::optional<PageUrl>();
        base = std::move(*parsed);
    }
    auto url = parse_address(inputs[0].get<std::string>(), base ? &*base : nullptr);
    if (!url) return std::optional<PageUrl>();
    return std::optional<PageUrl>(page_url_of(*url));
}

// exactly_empty_components names the components the standard expects to be the empty string, where
// they would otherwise be absent from the expectation.
bool is_empty_component(const json& c, const char* name) {
    if (!c.contains("exactly_empty_components")) return false;
    for (const json& n : c["exactly_empty_components"])
        if (n == name) return true;
    return false;
}

// Returns "" when the case agrees with the standard; otherwise returns each difference followed by
// "; ". The checks run in order: compile outcome, component pattern texts, then the match.
std::string difference(const json& c) {
    const auto pattern = compile_case(c["pattern"]);
    if (c.contains("expected_obj") && c["expected_obj"] == "error")
        return pattern ? "compiled, but the standard refuses it" : "";
    if (!pattern) return "refused: " + pattern.error();
    std::string out;
    if (c.contains("expected_obj")) {
        const json& expected = c["expected_obj"];
        for (std::size_t i = 0; i < url_component_count; ++i) {
            std::string want;
            // The expected text comes from expected_obj, else "" if listed as exactly empty, else
            // the pattern object's own text. A component with none of these is not compared.
            if (expected.contains(component_names[i])) want = expected[component_names[i]];
            else if (is_empty_component(c, component_names[i])) want = "";
            else if (c["pattern"].size() == 1 && c["pattern"][0].is_object() && c["pattern"][0].contains(component_names[i]))
                want = c["pattern"][0][component_names[i]];
            else continue;
            if (pattern->components[i].pattern != want)
                out += std::string(component_names[i]) + " pattern is " + json(pattern->components[i].pattern).dump() +
                       ", not " + json(want).dump() + "; ";
        }
    }
    // A case with no inputs checks compilation and component texts only.
    if (!c.contains("inputs")) return out;
    const auto input = input_of(c["inputs"]);
    const json& expected = c["expected_match"];
    // When the standard's test() throws, the case agrees only if input_of returned an error;
    // compile differences found above are still reported.
    if (expected == "error") return out + (input ? "matched, but the standard's test() throws" : "");
    if (!input) return out + "refused the input: " + input.error();
    // An input that is no address skips matching and counts as no match.
    const auto found = *input ? pattern->match(**input) : std::nullopt;
    if (expected.is_null()) return out + (found ? "matched, but the standard finds no match" : "");
    if (!found) return out + "no match";
    for (std::size_t i = 0; i < url_component_count; ++i) {
        // An unspecified component is a "*" wildcard, so by default it expects an empty input
        // whose group "0" captured "". A component listed as exactly empty expects no groups.
        json want = {{"input", ""}, {"groups", json::object()}};
        if (expected.contains(component_names[i])) want = expected[component_names[i]];
        else if (!is_empty_component(c, component_names[i])) want["groups"]["0"] = "";
        json got = {{"input", found->inputs[i]}, {"groups", json::object()}};
        // A group that took no part becomes JSON null, which is how the data writes it.
        for (const auto& [name, value] : found->groups[i]) got["groups"][name] = value ? json(*value) : json(nullptr);
        if (got != want) out += std::string(component_names[i]) + " gave " + got.dump() + ", not " + want.dump() + "; ";
    }
    return out;
}

TEST(UrlPatternStandardCases, EveryCaseRunsAndOnlyListedOnesDiffer) {
    const json cases = load_cases();
    std::size_t run = 0;
    std::size_t skipped = 0;
    std::size_t listed_seen = 0;
    for (const json& c : cases) {
        if (!c.is_object()) continue;  // the source line
        if (pattern_has_base_or_options(c)) {
            ++skipped;
            continue;
        }
        ++run;
        // The key must equal a known_differences entry character for character: the compact dump
        // of the pattern, a space, then the compact dump of the inputs.
        const std::string key = c["pattern"].dump() + " " + (c.contains("inputs") ? c["inputs"].dump() : "");
        const std::string found = difference(c);
        const auto listed = known_differences.find(key);
        if (listed == known_differences.end()) {
            EXPECT_EQ(found, "") << key;
        } else {
            ++listed_seen;
            EXPECT_NE(found, "") << "listed case passes now, take it off the list: " << key << " (" << listed->second
                                 << ")";
        }
    }
    // The counts agree only when every listed key was met in the data, so a stale entry is caught.
    EXPECT_EQ(listed_seen, known_differences.size()) << "a listed case is no longer in the data";
    std::cout << run << " cases run, " << skipped << " skipped (their pattern has a base address or options), "
              << known_differences.size() << " listed as known differences\n";
}

}  // namespace
}  // namespace lorvan
