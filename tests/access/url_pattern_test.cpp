/*
 * Exercises compile_url_pattern, compile_url_component and pattern matching: addresses matched in
 * their canonical form, very long address parts and many wildcards answered in bounded time, a
 * pattern address split into its eight components, ECMAScript regular-expression groups kept or
 * refused, captured group texts, and the exact regular expressions components compile to. Each
 * test compiles first and asserts success before matching, so a compile error is reported with its
 * message instead of as a wrong match. Component arrays are indexed in UrlComponent order,
 * protocol through hash.
 */
#include <gtest/gtest.h>

#include "access/url_pattern.hpp"

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "access/caller_origin.hpp"

namespace lorvan {
namespace {

using namespace std::string_view_literals;

// Shared by the address tests: a pattern text, an address string, and the answer matches() should
// give.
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
        // The scheme's own port is dropped whatever the case of the scheme.
        {"HTTPS://example.com:443/*", "https://example.com/x", true},
        {"HTTPS://example.com:443/*", "https://example.com:443/x", true},
        {"HTTPS://example.com:443/*", "https://example.com:8443/x", false},
        // Fixed texts are compared in the form the address takes in the web view.
        {"https://EXAMPLE.com/a/../b", "https://example.com/b", true},
        {"https://m\u00fcnchen.de/*", "https://xn--mnchen-3ya.de/x", true},
        {"https://xn--mnchen-3ya.de/*", "https://m\xC3\xBCnchen.de/x", true},
        {"https://example.com/caf\xC3\xA9", "https://example.com/caf%C3%A9", true},
        {"https://192.168.0.1/*", "https://0xC0.168.0.1/", true},
        {"(https|wss)://example.com/*", "wss://example.com/x", true},
        {"(https|wss)://example.com/*", "http://example.com/x", false},
        {"https://example.com/x?a=1", "https://example.com/x?a=1", true},
        {"https://example.com/x?a=1", "https://example.com/x?a=2", false},
        {"https://example.com/x#top", "https://example.com/x#top", true},
        {"https://example.com/x#top", "https://example.com/x?q#top", false},
        {"https://user:*@example.com/*", "https://user:pw@example.com/", true},
        {"https://user:*@example.com/*", "https://other:pw@example.com/", false},
        {"app://localhost/*", "app://localhost/index.html", true},
        // A NUL in the host is refused, not read as the end of the host.
        {"https://example.com/*", "https://example.com%00.\xC3\xA9vil.com/", false},
        {"https://example.com/*", "https://example.com%00.xn--mnchen-3ya.de/", false},
    };
    // ASSERT_TRUE stops the test at the first pattern that fails to compile, since matching it
    // would be meaningless.
    for (const AddressCase& c : cases) {
        auto pattern = compile_url_pattern(c.pattern);
        ASSERT_TRUE(pattern) << c.pattern << ": " << pattern.error();
        EXPECT_EQ(pattern->matches(c.address), c.matches) << c.pattern << " ~ " << c.address;
    }
}

// Each check asks for a definite answer on a part of 200000 characters, through plain, nested and
// repeated wildcards. The matcher must return the right result rather than slow down or fail with
// input length.
TEST(UrlPattern, LongAddressPartsAreMatchedLikeShortOnes) {
    auto any_path = compile_url_pattern("https://example.com/*");
    auto nested = compile_url_pattern("https://**.example.com/*");
    auto repeated = compile_url_pattern("https://example.com/(.*)+/x");
    ASSERT_TRUE(any_path && nested && repeated);
    const std::string long_part(200000, 'a');
    EXPECT_TRUE(any_path->matches("https://example.com/" + long_part));
    EXPECT_TRUE(any_path->matches("https://example.com/?" + long_part));
    // The short host shows that the wrong domain is refused on its own merits, before the same
    // refusal is asked of a long host.
    EXPECT_FALSE(nested->matches("https://aaaaaaaaaaaa.example.org/"));
    EXPECT_FALSE(nested->matches("https://" + long_part + ".example.org/"));
    EXPECT_TRUE(nested->matches("https://" + long_part + ".example.com/"));
    EXPECT_FALSE(repeated->matches("https://example.com/" + long_part + "/y"));
    EXPECT_TRUE(repeated->matches("https://example.com/" + long_part + "/x"));
}

// The access check wants a yes or no. Filling each group's text instead made 300 wildcards on
// this 500 KB address take 26 s, where the answer alone takes a few milliseconds.
TEST(UrlPattern, TheAccessCheckDoesNotFreezeOnAPatternOfManyWildcards) {
    std::string pattern_text = "https://example.com";
    for (int k = 0; k < 300; ++k) pattern_text += "/*";
    auto pattern = compile_url_pattern(pattern_text);
    ASSERT_TRUE(pattern) << pattern.error();
    // Starting at 19 characters and growing 8 at a time, the address ends at 500003 characters,
    // about 62500 segments.
    std::string address = "https://example.com";
    while (address.size() < 500'000) address += "/abc1234";
    // The caller carries both the raw address and its parsed form, and the grant shares the
    // compiled pattern. This way origin_matches is measured the way the access check uses it.
    const CallerOrigin caller{OriginKind::Kind::remote, address, parse_page_url(address)};
    const auto grant = OriginKind::remote(std::make_shared<const UrlPattern>(std::move(*pattern)));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(origin_matches(grant, caller));
    // The two-second limit is far above the milliseconds the yes-or-no answer needs, yet far below
    // the time taken when group texts were filled.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// A pattern address is split into components the way the URL Pattern standard splits a
// constructor string; "*" marks a component the pattern leaves open.
TEST(UrlPattern, SplitsPatternAddressesIntoComponents) {
    // The rows show the splitting rules. A default port such as 443 becomes "". A search or hash
    // given sets the components before it that were left unset to "", while later ones stay "*". A
    // non-special scheme with an authority gets an empty path, and "https:/x" has no host.
    const struct {
        const char* pattern;
        std::array<const char*, url_component_count> texts;  // protocol .. hash
    } rows[] = {
        {"https://example.com/books/:id", {"https", "*", "*", "example.com", "", "/books/:id", "*", "*"}},
        {"https://example.com:8080/foo?bar#baz", {"https", "*", "*", "example.com", "8080", "/foo", "bar", "baz"}},
        {"https://example.com:443/*", {"https", "*", "*", "example.com", "", "/*", "*", "*"}},
        {"http{s}?://{*.}?example.com/*", {"http{s}?", "*", "*", "{*.}?example.com", "", "/*", "*", "*"}},
        {"https://user:*@example.com/*", {"https", "user", "*", "example.com", "", "/*", "*", "*"}},
        {"https://[\\:\\:1]:8080/", {"https", "*", "*", "[\\:\\:1]", "8080", "/", "*", "*"}},
        {"https://example.com?q", {"https", "*", "*", "example.com", "", "/", "q", "*"}},
        {"https://example.com#h", {"https", "*", "*", "example.com", "", "/", "", "h"}},
        {"https:/x", {"https", "*", "*", "", "", "/x", "*", "*"}},
        {"foo://host?q", {"foo", "*", "*", "host", "", "", "q", "*"}},
        {"data\\:text/plain,*", {"data", "*", "*", "", "", "text/plain,*", "*", "*"}},
        {"foo:?q", {"foo", "*", "*", "", "", "", "q", "*"}},
        {"foo:#x", {"foo", "*", "*", "", "", "", "", "x"}},
        {"foo:*", {"foo", "*", "*", "", "", "*", "*", "*"}},
        // Fixed texts take their canonical form: "?" in a path is written "%3F".
        {"https://example.com/a{\\?b}#c", {"https", "*", "*", "example.com", "", "/a%3Fb", "", "c"}},
        {"HTTPS://Example.COM:443/./a/../b", {"https", "*", "*", "example.com", "", "/b", "*", "*"}},
        {"https://example.com/:id?#c", {"https", "*", "*", "example.com", "", "/:id?", "", "c"}},
    };
    // Every one of the eight component texts is compared, so a wrong default in any slot shows up.
    for (const auto& row : rows) {
        auto pattern = compile_url_pattern(row.pattern);
        ASSERT_TRUE(pattern) << row.pattern << ": " << pattern.error();
        for (std::size_t i = 0; i < url_component_count; ++i)
            EXPECT_EQ(pattern->components[i].pattern, row.texts[i]) << row.pattern << ", component " << i;
    }
}

TEST(UrlPattern, APatternWithoutAuthorityPinsTheHost) {
    const AddressCase cases[] = {
        {"foo:?q", "foo:?q", true},
        {"foo:?q", "foo://evil.example?q", false},
        {"foo:#x", "foo:#x", true},
        {"foo:#x", "foo://u:p@evil.example:99#x", false},
        {"foo:*", "foo:anything", true},
        {"foo:*", "foo://evil.example/anything", false},
    };
    for (const AddressCase& c : cases) {
        auto pattern = compile_url_pattern(c.pattern);
        ASSERT_TRUE(pattern) << c.pattern << ": " << pattern.error();
        EXPECT_EQ(pattern->matches(c.address), c.matches) << c.pattern << " ~ " << c.address;
    }
}

// Each refusal must name the offending pattern in its error text, and a look-ahead must also say
// "look-around".
TEST(UrlPattern, RegularExpressionsThatNeedBacktrackingAreCompileErrors) {
    const char* refused[] = {
        "https://example.com/(a(?=b))",   // look-ahead
        "https://example.com/(a(?<=b))",  // look-behind
        "https://example.com/(a\\1)",     // backreference
        "https://example.com/(a(?P<n>b))",  // a capturing group in disguise
    };
    for (const char* text : refused) {
        auto pattern = compile_url_pattern(text);
        ASSERT_FALSE(pattern) << text;
        EXPECT_NE(pattern.error().find("the pattern \""), std::string::npos) << pattern.error();
    }
    EXPECT_NE(compile_url_pattern("https://example.com/(a(?=b))").error().find("look-around"),
              std::string::npos);
}

// Regular-expression groups are ECMAScript expressions: RE2 runs those it can give the same
// meaning; syntax ECMAScript refuses and features RE2 lacks are refused at compile time.
TEST(UrlPattern, RegularExpressionGroupsKeepTheirMeaningOrAreRefused) {
    // group is a string_view so the rows built with sv keep their embedded NUL; a plain const
    // char* would stop at it.
    const struct {
        std::string_view group;  // in "https://example.com/<group>"
        const char* path;   // tried when the group compiles
        std::optional<bool> matches;  // none: refused
    } cases[] = {
        {"(\\d+)", "/42", true},
        {"(\\p{Lu}+)", "/ABC", true},
        {"(\\p{Lu}+)", "/abc", false},
        {"(\\u0041\\x42\\u{43})", "/ABC", true},
        {"((?i:abc))", "/AbC", true},
        {"(a(?<inner>b))", "/ab", true},
        {"([^])", "/x", true},
        {"([])", "/x", false},
        {"([a-c\\-])", "/-", true},
        {"(\\/x)", "//x", true},
        {"(a(?=b))", "", std::nullopt},       // look-ahead
        {"(a(?<!b))", "", std::nullopt},      // look-behind
        {"(a\\1)", "", std::nullopt},       // back-reference
        {"(a\\k<x>)", "", std::nullopt},    // named back-reference
        {"(a{)", "", std::nullopt},           // a lone brace
        {"(a]|b)", "", std::nullopt},         // a lone bracket
        {"([a-)", "", std::nullopt},
        {"([a-z&&b])", "", std::nullopt},     // a range cannot be an operand of "&&"
        {"([\\w--\\d])", "/_", true},         // set operations, worked out before RE2 sees them
        {"([\\w--\\d])", "/7", false},
        {"([[a-z]&&[^b]])", "/b", false},
        {"([[a-z]&&[^b]])", "/c", true},
        {"(\\s)", "/%20", false},             // a component holds no blank: it is escaped
        {"([\\q{ab}])", "", std::nullopt},    // strings in a class
        {"([(])", "", std::nullopt},          // "(" must be escaped in a class
        {"(\\a)", "", std::nullopt},        // RE2 would read a bell character
        {"(\\p{Greek})", "", std::nullopt}, // ECMAScript needs "Script=" here
        // Property names are spelled exactly; a NUL does not end one early.
        {"(\\p{Lu\0x})"sv, "", std::nullopt},
        {"(\\p{Script=Greek\0x})"sv, "", std::nullopt},
        {"(\\p{Upper case})", "", std::nullopt},
        {"((?i)a)", "", std::nullopt},        // modifiers need ":"
    };
    // For each case, a refused group must fail to compile with an error that quotes it, and an
    // accepted one must give the expected answer on its path.
    for (const auto& c : cases) {
        // append takes the view with its full length, so the NUL and the characters after it reach
        // the compiler.
        const std::string text = std::string("https://example.com/").append(c.group);
        auto pattern = compile_url_pattern(text);
        if (!c.matches) {
            EXPECT_FALSE(pattern) << text;
            // find searches for the whole view, so the error must quote the group text up to and
            // past the NUL.
            if (!pattern) EXPECT_NE(pattern.error().find(c.group), std::string::npos) << pattern.error();
            continue;
        }
        ASSERT_TRUE(pattern) << text << ": " << pattern.error();
        // Worked examples: "([^])" accepts any one character, while "([])" matches nothing.
        // "([\w--\d])" takes "_" but not "7" once the set difference is worked out.
        EXPECT_EQ(pattern->matches(std::string("https://example.com") + c.path), *c.matches) << text << " ~ " << c.path;
    }
    // A feature RE2 lacks, such as strings in a class, is reported with the phrase "RE2 does not
    // have".
    EXPECT_NE(compile_url_pattern("https://example.com/([\\q{ab}])").error().find("RE2 does not have"),
              std::string::npos);
}

// The pattern captures a named hostname group, a named path group with alternatives, and the
// unnamed "*", which is numbered "0" and takes the rest of the path.
TEST(UrlPattern, NamedAndNumberedGroupsCaptureTheirText) {
    auto pattern = compile_url_pattern("https://:tenant.example.com/:kind(books|films)/*");
    ASSERT_TRUE(pattern);
    auto url = parse_page_url("https://acme.example.com/films/9/extra");
    ASSERT_TRUE(url);
    auto found = pattern->match(*url);
    ASSERT_TRUE(found);
    // groups is indexed by component, so the enum is cast to its position.
    const auto& host = found->groups[static_cast<std::size_t>(UrlComponent::hostname)];
    const auto& path = found->groups[static_cast<std::size_t>(UrlComponent::pathname)];
    EXPECT_EQ(host.at("tenant"), "acme");
    EXPECT_EQ(path.at("kind"), "films");
    EXPECT_EQ(path.at("0"), "9/extra");
}

// Worked examples: in a hostname, ":sub" becomes "([^\.]+?)" because "." delimits segments there.
// In search, which has no delimiter, ":x" becomes "((?s:.)+?)" and accepts any character, newlines
// included. The protocol text "HTTPS" is lowercased.
TEST(UrlPattern, ComponentsCompileToTheirRegularExpressions) {
    struct Row {
        const char* pattern;
        UrlComponent component;
        const char* regexp;
    };
    const Row rows[] = {
        {"/books/:id", UrlComponent::pathname, "^\\/books(?:\\/([^\\/]+?))$"},
        {"*", UrlComponent::pathname, "^(.*)$"},
        {"/a.b", UrlComponent::pathname, "^\\/a\\.b$"},
        {":sub.example.com", UrlComponent::hostname, "^([^\\.]+?)\\.example\\.com$"},
        {"/:p*", UrlComponent::pathname, "^(?:\\/((?:[^\\/]+?)(?:\\/(?:[^\\/]+?))*))?$"},
        // Without a delimiter a segment is any text.
        {":x", UrlComponent::search, "^((?s:.)+?)$"},
        {"{a}?", UrlComponent::search, "^(?:a)?$"},
        {"HTTPS", UrlComponent::protocol, "^https$"},
    };
    for (const Row& row : rows) {
        auto compiled = compile_url_component(row.pattern, row.component);
        ASSERT_TRUE(compiled) << row.pattern << ": " << compiled.error();
        EXPECT_EQ(compiled->regexp, row.regexp) << row.pattern;
    }
}

// compile_url_component refuses malformed syntax on its own.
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
    // A whole pattern must be an absolute address, since no base is given, and a bad class inside
    // a regex group also refuses the whole pattern.
    EXPECT_FALSE(compile_url_pattern("/relative/*"));
    EXPECT_FALSE(compile_url_pattern("https://example.com/([a-)"));
}

}  // namespace
}  // namespace lorvan
