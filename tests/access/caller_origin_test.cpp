#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "access/caller_origin.hpp"
#include "access/page_url.hpp"
#include "runtime/fatal_error.hpp"

namespace lorvan {
namespace {

// One row: the application origin the rules come from, the address a calling page reports, and
// whether that page must count as local.
struct OriginCase {
    const char* app_origin;
    const char* page;
    bool local;
};

TEST(ClassifyCallerOrigin, BothWebViewLayers) {
    const OriginCase cases[] = {
        // WebKitGTK serves the scheme form.
        {"app://localhost", "app://localhost", true},
        {"app://localhost", "app://localhost/dictionary?x#y", true},
        {"app://localhost", "APP://localhost/", true},
        // The host of a scheme the web does not know keeps its case: another origin.
        {"app://localhost", "app://LocalHost/", false},
        {"app://localhost", "app://localhost:9000/", true},  // the port is not compared
        {"app://localhost", "http://app.localhost/", false},
        {"app://localhost", "app://localhost.evil.com/", false},
        {"app://localhost", "app://other/", false},
        {"app://localhost", "ipc://localhost", false},
        {"app://localhost", "https://example.com", false},
        // The headless layer gives the pages the http form.
        {"http://app.localhost", "http://app.localhost", true},
        {"http://app.localhost", "http://app.localhost/coffee", true},
        {"http://app.localhost", "http://app.localhost:80/", true},
        {"http://app.localhost", "https://app.localhost/", false},
        {"http://app.localhost", "http://app.localhost.example.com/", false},
        {"http://app.localhost", "http://localhost/", false},
        {"http://app.localhost", "app://localhost", false},
        {"http://app.localhost", "http://evil.example\\@app.localhost/", false},
        {"http://app.localhost", "http://user@app.localhost/", true},
        // Nothing that is not an address is local.
        {"app://localhost", "null", false},
        {"app://localhost", "", false},
        {"app://localhost", "app:/localhost", false},
    };
    for (const OriginCase& c : cases) {
        const CallerOrigin caller = classify_caller_origin(c.page, origin_rules_for(c.app_origin));
        EXPECT_EQ(caller.is_local(), c.local) << c.app_origin << " <- " << c.page;
        EXPECT_EQ(caller.address, c.page);
    }
}

// The base address is one more local origin where scheme, host and port must all agree: a
// different port (5174) or https makes the same host remote.
TEST(ClassifyCallerOrigin, BaseAddressOfAFrontEndServedFromAnAddress) {
    OriginRules rules = origin_rules_for("http://app.localhost");
    rules.base_address = "http://localhost:5173";
    EXPECT_TRUE(classify_caller_origin("http://localhost:5173/page", rules).is_local());
    EXPECT_FALSE(classify_caller_origin("http://localhost:5174/page", rules).is_local());
    EXPECT_FALSE(classify_caller_origin("https://localhost:5173/page", rules).is_local());
}

// An application scheme name only counts in the http form "<name>.localhost" with the whole host
// matching. Once the list is cleared, the same media address is remote again.
TEST(ClassifyCallerOrigin, SchemesOfTheApplicationsOwnNeedTheirWholeHost) {
    OriginRules rules = origin_rules_for("http://app.localhost");
    rules.app_scheme_names = {"media"};
    EXPECT_TRUE(classify_caller_origin("http://media.localhost/a.png", rules).is_local());
    EXPECT_FALSE(classify_caller_origin("http://media.example.com/", rules).is_local());
    EXPECT_FALSE(classify_caller_origin("http://video.localhost/", rules).is_local());
    EXPECT_FALSE(classify_caller_origin("https://media.localhost/", rules).is_local());
    rules.app_scheme_names.clear();
    EXPECT_FALSE(classify_caller_origin("http://media.localhost/a.png", rules).is_local());
}

// An application origin that does not parse must stop with FatalError, not yield a verdict.
TEST(ClassifyCallerOrigin, AnApplicationOriginThatDoesNotParseIsAFatalStop) {
    EXPECT_THROW(classify_caller_origin("app://localhost", origin_rules_for("not an origin")),
                 FatalError);
}

// A remote caller keeps its parsed url: scheme and host lowered, the non-default port 8443 kept,
// and path, query and fragment split without their "?" and "#".
TEST(ClassifyCallerOrigin, RemoteCallersKeepTheirParsedAddress) {
    const CallerOrigin caller =
        classify_caller_origin("https://Example.com:8443/a/b?q=1#f", origin_rules_for("app://localhost"));
    ASSERT_FALSE(caller.is_local());
    ASSERT_TRUE(caller.url);
    EXPECT_EQ(caller.url->scheme, "https");
    EXPECT_EQ(caller.url->host, "example.com");
    EXPECT_EQ(caller.url->port, "8443");
    EXPECT_EQ(caller.url->path, "/a/b");
    EXPECT_EQ(caller.url->query, "q=1");
    EXPECT_EQ(caller.url->fragment, "f");
}

// Each row gives the expected host and port, or nullopt where the text must not parse. A port
// comes out empty when written empty or when it is the scheme's default (443 for https), and an
// IPv6 host keeps its brackets.
TEST(ParsePageUrl, ReadsHostAndPortAsTheEngineDoes) {
    struct Case {
        const char* text;
        std::optional<std::pair<const char*, const char*>> host_and_port;
    };
    const Case cases[] = {
        {"http://a:8080/", {{"a", "8080"}}},
        {"http://a:/", {{"a", ""}}},
        {"http://[::1]:8080/", {{"[::1]", "8080"}}},
        {"http://[::1]/", {{"[::1]", ""}}},
        {"http://u:p@a:81/", {{"a", "81"}}},
        {"HTTPS://A.example:443/", {{"a.example", ""}}},
        // Special schemes read "\" as "/", so the "@" is in the path.
        {"https://a.com\\@b.com/", {{"a.com", ""}}},
        // Other schemes keep the host as written.
        {"sc://H%4fSt/x", {{"H%4fSt", ""}}},
        {"http://a:b:/", std::nullopt},
        {"http://a::/", std::nullopt},
        {"http://[::1/", std::nullopt},
        {"http://[::1]x:80/", std::nullopt},
        {"http://a[/", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = parse_page_url(c.text);
        ASSERT_EQ(url.has_value(), c.host_and_port.has_value());
        if (!url) continue;
        EXPECT_EQ(url->host, c.host_and_port->first);
        EXPECT_EQ(url->port, c.host_and_port->second);
    }
}

// A special scheme turns backslashes into slashes in the path only. The query and the fragment
// keep them as written, even a fragment that is a lone backslash.
TEST(ParsePageUrl, QueryAndFragmentKeepTheirBackslashes) {
    const auto url = parse_page_url("http://example.org/a\\b?c\\d#e\\f");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->path, "/a/b");
    EXPECT_EQ(url->query, "c\\d");
    EXPECT_EQ(url->fragment, "e\\f");
    EXPECT_EQ(parse_page_url("http://example.org/foo#\\")->fragment, "\\");
}

}  // namespace
}  // namespace lorvan
