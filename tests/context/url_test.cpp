#include <gtest/gtest.h>

#include "context/url.hpp"

namespace lorvan {
namespace {

TEST(ParseUrl, SplitsAbsoluteAddresses) {
    const struct {
        std::string_view text;
        Url expected;
        std::string_view normalised;
    } cases[] = {
        {"http://localhost:3000", {"http", "localhost", 3000, "/", "", ""}, "http://localhost:3000/"},
        {"HTTPS://Example.COM/a/b?q=1#top", {"https", "example.com", {}, "/a/b", "q=1", "top"},
         "https://example.com/a/b?q=1#top"},
        {"app://localhost/", {"app", "localhost", {}, "/", "", ""}, "app://localhost/"},
        {"http://[::1]:8080/x", {"http", "[::1]", 8080, "/x", "", ""}, "http://[::1]:8080/x"},
        {"mailto:someone@example.com", {"mailto", "", {}, "someone@example.com", "", ""},
         "mailto:someone@example.com"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_url(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text << ": " << parsed.error().reason;
        EXPECT_EQ(*parsed, c.expected) << c.text;
        EXPECT_EQ(parsed->text(), c.normalised);
    }
}

TEST(ParseUrl, RefusesRelativeAndMalformedAddresses) {
    const struct {
        std::string_view text;
        std::string_view reason;
    } cases[] = {
        {"index.html", "relative address without a scheme"},
        {"/fonts/a.ttf", "relative address without a scheme"},
        {"1http://x", "relative address without a scheme"},
        {"http://", "empty host"},
        {"http://host:99999/", "invalid port number"},
        {"http://host:12a/", "invalid port number"},
        {"http://exa mple.com", "address holds a blank or control character"},
        {"http://user:pw@host/", "user information is not accepted"},
        // The first ":" starts the port; what follows it must be digits.
        {"http://a:b:/", "invalid port number"},
        {"http://a::/", "invalid port number"},
        {"http://[::1]x/", "invalid host character"},
        {"http://[::1/", "invalid host character"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_url(c.text);
        ASSERT_FALSE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed.error().reason, c.reason) << c.text;
    }
}

TEST(ParseUrl, ReadingTheWrittenTextGivesTheSameAddress) {
    const std::string_view texts[] = {
        "http://a:/",        "http://a:/x",   "HTTP://A:080/p?q#f", "http://[::1]:/",
        "http://[::1]",      "foo:",          "foo:a#b?c",          "http://h/?#",
        "http://a[:80/",     "x://h:0",       "mailto:a@b",
    };
    for (const std::string_view text : texts) {
        const auto parsed = parse_url(text);
        ASSERT_TRUE(parsed.has_value()) << text << ": " << parsed.error().reason;
        const auto again = parse_url(parsed->text());
        ASSERT_TRUE(again.has_value()) << text << " -> " << parsed->text() << ": " << again.error().reason;
        EXPECT_EQ(*again, *parsed) << text << " -> " << parsed->text();
    }
    EXPECT_EQ(parse_url("http://a:/x")->host, "a");
    EXPECT_FALSE(parse_url("http://a:/x")->port.has_value());
}

}  // namespace
}  // namespace lorvan
