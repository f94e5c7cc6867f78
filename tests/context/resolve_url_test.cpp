// References resolved against a base as a browser resolves links, and dot segments removed.
#include <gtest/gtest.h>

#include "context/resolve_url.hpp"

namespace lorvan {
namespace {

TEST(ResolveUrl, ReferencesAgainstAWebBase) {
    const Url base = *parse_url("http://a/b/c/d;p?q");
    const struct {
        const char* reference;
        const char* expected;
    } cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g/"},
        {"//g/x/../y", "http://g/y"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../../g", "http://a/g"},  // nothing climbs above the root
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"..g", "http://a/b/c/..g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},  // dots in a query stay
        {"HTTPS://Example.com/p/../q", "https://example.com/q"},
    };
    for (const auto& c : cases) {
        const auto resolved = resolve_url(base, c.reference);
        ASSERT_TRUE(resolved) << c.reference << ": " << resolved.error().reason;
        EXPECT_EQ(resolved->text(), c.expected) << c.reference;
    }
}

TEST(ResolveUrl, PagePathsAgainstTheAppRoot) {
    const Url base = *parse_url("app://localhost/");
    const struct {
        const char* reference;
        const char* expected;
    } cases[] = {
        {"dictionary", "app://localhost/dictionary"},
        {"fonts/a.ttf", "app://localhost/fonts/a.ttf"},
        {"/coffee", "app://localhost/coffee"},
        {"//example.com/x", "app://example.com/x"},  // another host of the same scheme
        {"../../etc/passwd", "app://localhost/etc/passwd"},
        {"my page.html?q=a b#ü", "app://localhost/my%20page.html?q=a%20b#%C3%BC"},
    };
    for (const auto& c : cases) {
        const auto resolved = resolve_url(base, c.reference);
        ASSERT_TRUE(resolved) << c.reference;
        EXPECT_EQ(resolved->text(), c.expected) << c.reference;
    }
    // An authority that does not parse is an error, never a guess.
    EXPECT_FALSE(resolve_url(base, "//host:99999/x"));
    EXPECT_FALSE(resolve_url(base, "//user@/x"));
    EXPECT_FALSE(resolve_url(base, "https://[::1/x"));
}

}  // namespace
}  // namespace lorvan
