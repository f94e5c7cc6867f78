#include <gtest/gtest.h>

#include "access/url_pattern.hpp"

namespace lorvan {
namespace {

struct AddressCase {
    const char* pattern;
    const char* address;
    bool matches;
};

TEST(UrlPattern, MatchesAddresses) {
    const AddressCase cases[] = {
        {"https://example.com/*", "https://example.com/a/b?q#h", true},
        {"https://example.com/*", "https://example.com", true},
        {"https://example.com/*", "http://example.com/a", false},
        {"https://example.com/*", "https://example.com:8443/a", false},
        {"https://example.com/*", "https://EXAMPLE.com/a", true},
        {"https://*.example.com/*", "https://docs.example.com/x", true},
        {"https://*.example.com/*", "https://a.b.example.com/x", true},
        {"https://*.example.com/*", "https://example.com/x", false},
        {"https://:sub.example.com/*", "https://a.b.example.com/x", false},
        {"https://example.com/books/:id", "https://example.com/books/12", true},
        {"https://example.com/books/:id", "https://example.com/books/12/x", false},
        {"https://example.com/books/:id", "https://example.com/books/", false},
        {"https://example.com/books/:id?", "https://example.com/books", true},
        {"https://example.com/books/:id(\\d+)", "https://example.com/books/12", true},
        {"https://example.com/books/:id(\\d+)", "https://example.com/books/ab", false},
        {"https://example.com/:path+", "https://example.com/a/b/c", true},
        {"https://example.com/:path+", "https://example.com/", false},
        {"https://example.com/a/:rest*", "https://example.com/a", true},
        {"https://example.com/a/:rest*", "https://example.com/a/b/c", true},
        {"https://example.com/:path*", "https://example.com/", false},
        {"https://example.com/a{/b}?", "https://example.com/a", true},
        {"https://example.com/a{/b}?", "https://example.com/a/b", true},
        {"https://example.com/a{/b}?", "https://example.com/a/c", false},
        {"https://example.com/a\\*", "https://example.com/a*", true},
        {"https://example.com/a\\*", "https://example.com/ab", false},
        {"https://example.com:8080/*", "https://example.com:8080/", true},
        {"https://example.com:8080/*", "https://example.com/", false},
        {"https://example.com:443/*", "https://example.com/", true},
        {"(https|wss)://example.com/*", "wss://example.com/x", true},
        {"(https|wss)://example.com/*", "http://example.com/x", false},
        {"https://example.com/x?a=1", "https://example.com/x?a=1", true},
        {"https://example.com/x?a=1", "https://example.com/x?a=2", false},
        {"https://example.com/x#top", "https://example.com/x#top", true},
        {"https://example.com/x#top", "https://example.com/x?q#top", false},
        {"https://user:*@example.com/*", "https://user:pw@example.com/", true},
        {"https://user:*@example.com/*", "https://other:pw@example.com/", false},
        {"app://localhost/*", "app://localhost/index.html", true},
    };
    for (const AddressCase& c : cases) {
        auto pattern = compile_url_pattern(c.pattern);
        ASSERT_TRUE(pattern) << c.pattern << ": " << pattern.error();
        EXPECT_EQ(pattern->matches(c.address), c.matches) << c.pattern << " ~ " << c.address;
    }
}

TEST(UrlPattern, OverlongAddressPartsNeverMatchInsteadOfExhaustingTheStack) {
    auto pattern = compile_url_pattern("https://example.com/*");
    ASSERT_TRUE(pattern);
    const std::string at_limit(url_component_match_limit - 1, 'a');
    EXPECT_TRUE(pattern->matches("https://example.com/" + at_limit));
    EXPECT_FALSE(pattern->matches("https://example.com/" + std::string(200000, 'a')));
    EXPECT_FALSE(pattern->matches("https://example.com/?" + std::string(200000, 'q')));
}

TEST(UrlPattern, NamedAndNumberedGroupsCaptureTheirText) {
    auto pattern = compile_url_pattern("https://:tenant.example.com/:kind(books|films)/*");
    ASSERT_TRUE(pattern);
    auto url = parse_page_url("https://acme.example.com/films/9/extra");
    ASSERT_TRUE(url);
    auto found = pattern->match(*url);
    ASSERT_TRUE(found);
    const auto& host = found->groups[static_cast<std::size_t>(UrlComponent::hostname)];
    const auto& path = found->groups[static_cast<std::size_t>(UrlComponent::pathname)];
    EXPECT_EQ(host.at("tenant"), "acme");
    EXPECT_EQ(path.at("kind"), "films");
    EXPECT_EQ(path.at("0"), "9/extra");
}

TEST(UrlPattern, ComponentsCompileToTheirRegularExpressions) {
    struct Row {
        const char* pattern;
        UrlComponent component;
        const char* regexp;
    };
    const Row rows[] = {
        {"/books/:id", UrlComponent::pathname, "^/books(?:/([^/]+?))$"},
        {"*", UrlComponent::pathname, "^(.*)$"},
        {"/a.b", UrlComponent::pathname, "^/a\\.b$"},
        {":sub.example.com", UrlComponent::hostname, "^([^\\.]+?)\\.example\\.com$"},
        {"/:p*", UrlComponent::pathname,
         "^(?:/((?:[^/]+?)(?:/(?:[^/]+?))*))?$"},
        {"{a}?", UrlComponent::search, "^(?:a)?$"},
        {"HTTPS", UrlComponent::protocol, "^https$"},
    };
    for (const Row& row : rows) {
        auto compiled = compile_url_component(row.pattern, row.component);
        ASSERT_TRUE(compiled) << row.pattern << ": " << compiled.error();
        EXPECT_EQ(compiled->regexp, row.regexp) << row.pattern;
    }
}

TEST(UrlPattern, RejectsBadPatterns) {
    const char* bad[] = {
        "/books/:",          // a name is missing
        "/books/(\\d+",      // unclosed group
        "/books/(a(b))",     // capturing group inside
        "/books/(?x)",       // group starting with "?"
        "/books/()",         // empty group
        "/a/:id/:id",        // name used twice
        "/{a",               // unclosed "{"
        "/a\\",              // ends with "\"
    };
    for (const char* pattern : bad)
        EXPECT_FALSE(compile_url_component(pattern, UrlComponent::pathname)) << pattern;
    EXPECT_FALSE(compile_url_pattern("/relative/*"));
    EXPECT_FALSE(compile_url_pattern("https://example.com/([a-)"));
}

}  // namespace
}  // namespace lorvan
