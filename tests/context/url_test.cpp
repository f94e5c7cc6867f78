#include <gtest/gtest.h>

#include "context/url.hpp"

namespace lorvan {
namespace {

using namespace std::string_view_literals;

TEST(ParseUrl, ReadsAddressesAsTheWebViewDoes) {
    const struct {
        std::string_view text;
        std::string_view href;
        std::string_view host;  // with the port
        std::string_view origin;
    } cases[] = {
        // A development server named with its scheme's own port is the same origin without it.
        {"http://localhost:80/", "http://localhost/", "localhost", "http://localhost"},
        {"http://localhost:3000", "http://localhost:3000/", "localhost:3000", "http://localhost:3000"},
        {"HTTPS://Example.COM:443/a/./b/../c?q=1#top", "https://example.com/a/c?q=1#top", "example.com",
         "https://example.com"},
        {"http://192.0x00A80001/", "http://192.168.0.1/", "192.168.0.1", "http://192.168.0.1"},
        {"http://[0:0::1]:8080/x", "http://[::1]:8080/x", "[::1]:8080", "http://[::1]:8080"},
        {"http://user:pa ss@host/", "http://user:pa%20ss@host/", "host", "http://host"},
        {" http://a/\tb\n ", "http://a/b", "a", "http://a"},
        {"https://a.com\\@b.com/", "https://a.com/@b.com/", "a.com", "https://a.com"},
        {"http://xn--mnchen-3ya.de/", "http://xn--mnchen-3ya.de/", "xn--mnchen-3ya.de", "http://xn--mnchen-3ya.de"},
        {"http://M\xC3\xBCnchen.de/", "http://xn--mnchen-3ya.de/", "xn--mnchen-3ya.de", "http://xn--mnchen-3ya.de"},
        // Hosts of other schemes keep their case and escapes; their origins are opaque.
        {"sc://H%4fSt/x", "sc://H%4fSt/x", "H%4fSt", "null"},
        {"app://localhost/", "app://localhost/", "localhost", "null"},
        {"mailto:someone@example.com", "mailto:someone@example.com", "", "null"},
        {"http://example.org/foo#\\", "http://example.org/foo#\\", "example.org", "http://example.org"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_url(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text << ": " << parsed.error().reason;
        EXPECT_EQ(parsed->text(), c.href) << c.text;
        EXPECT_EQ(parsed->host_and_port(), c.host) << c.text;
        EXPECT_EQ(parsed->origin(), c.origin) << c.text;
    }
}

TEST(ParseUrl, RefusesRelativeAndMalformedAddressesWithTheInput) {
    const std::string_view texts[] = {
        "index.html", "/fonts/a.ttf", "1http://x", "http://", "http://host:99999/", "http://host:12a/",
        "http://exa mple.com", "http://a:b:/", "http://a::/", "http://[::1]x/", "http://[::1]x:80/", "http://[::1/",
        "http://a[/", "http://192.168.0.257/", "http://user@/", "",
        // A NUL anywhere in a host, escaped or not, whether the host needs IDNA or not: it
        // must not cut the host short ("example.com%00.evil" is not "example.com").
        "http://a%00b/", "http://a%00\xC3\xA9/", "https://example.com%00.\xC3\xA9vil.com/",
        "http://a%00.xn--mnchen-3ya.de/", "http://xn--mnchen-3ya.de%00.evil/",
        "http://a\0\xC3\xA9/"sv, "https://example.com\0.\xC3\xA9vil.com/"sv, "http://a\0.xn--mnchen-3ya.de/"sv,
    };
    for (const std::string_view text : texts) {
        const auto parsed = parse_url(text);
        ASSERT_FALSE(parsed.has_value()) << text << " gave " << parsed->text();
        EXPECT_FALSE(parsed.error().reason.empty()) << text;
        EXPECT_EQ(parsed.error().input, text);
    }
}

TEST(ParseUrl, ReadingTheWrittenTextGivesTheSameAddress) {
    const std::string_view texts[] = {
        "http://a:/",  "http://a:/x", "HTTP://A:080/p?q#f", "http://[::1]:/", "http://[::1]", "foo:",
        "foo:a#b?c",   "http://h/?#", "x://h:0",            "mailto:a@b",     "web+demo:/.//not-a-host/",
        "file:///C|/x", "sc://u:p@h:1/a/../b?c#d",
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
