#include <gtest/gtest.h>

#include "context/semantic_version.hpp"

namespace lorvan {
namespace {

TEST(ParseVersion, AcceptsSemanticVersions) {
    const struct {
        std::string_view text;
        SemanticVersion expected;
    } cases[] = {
        {"1.0.0", {1, 0, 0, "", ""}},
        {"0.1.0", {0, 1, 0, "", ""}},
        {"10.20.30", {10, 20, 30, "", ""}},
        {"1.2.3-alpha.1", {1, 2, 3, "alpha.1", ""}},
        {"1.0.0-0.3.7", {1, 0, 0, "0.3.7", ""}},
        {"1.0.0+20130313144700", {1, 0, 0, "", "20130313144700"}},
        {"1.0.0-beta+exp.sha.5114f85", {1, 0, 0, "beta", "exp.sha.5114f85"}},
        {"1.0.0+001", {1, 0, 0, "", "001"}},  // leading zeros are fine in build metadata
        {"18446744073709551615.0.0", {18446744073709551615ull, 0, 0, "", ""}},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_version(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text << ": " << parsed.error().reason;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

TEST(ParseVersion, RefusesWhatIsNotOneAndSaysWhy) {
    const struct {
        std::string_view text;
        std::string_view reason;
    } cases[] = {
        {"", "empty version"},
        {"1.0", "missing patch number"},
        {"1", "missing minor number"},
        {"1.0.0.0", "unexpected character after patch number"},
        {"01.0.0", "leading zero in major number"},
        {"1..0", "invalid minor number"},
        {"a.b.c", "invalid major number"},
        {"1.0.0-", "empty identifier in pre-release"},
        {"1.0.0-01", "leading zero in a numeric pre-release identifier"},
        {"1.0.0-a..b", "empty identifier in pre-release"},
        {"1.0.0+", "empty identifier in build metadata"},
        {"1.0.0+a_b", "unexpected character in build metadata"},
        {" 1.0.0", "invalid major number"},
        {"18446744073709551616.0.0", "major number too large"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_version(c.text);
        ASSERT_FALSE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed.error().reason, c.reason) << c.text;
        EXPECT_EQ(parsed.error().input, c.text);
    }
}

}  // namespace
}  // namespace lorvan
