// Requests of the "app" scheme against fixture tables: the answers' found files, types and
// headers, the fallbacks to the start page, and the 500 answer when the start page is gone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "asset_road/answer_asset_request.hpp"
#include "asset_road/sniff_content_type.hpp"
#include "site_files.hpp"

namespace lorvan {
// Tests answer_asset_request end to end against fixture asset tables. The ask helper passes a
// responder that collects every answer, expects exactly one, and returns it, so each test checks a
// single SchemeResponse: its status, its headers in order, and its body against the fixture file
// on disk. A successful answer carries Access-Control-Allow-Origin first and Content-Type second.
// The 500 failure answer reverses that order, putting a text/plain Content-Type first. The table
// cases also check whether the expected type is one that byte sniffing alone yields, or one that
// must have come from the path.
AssetTable road_fixture_table();
AssetTable road_without_start_table();
AssetTable road_broken_start_table();
AssetTable road_damaged_table();

namespace {

// Fixture files are read from the directory given by this build definition, so expected bodies are
// the real files and not copies kept in the test.
const std::filesystem::path fixture_dir = LORVAN_FIXTURE_SITE_DIR;
constexpr std::string_view origin = "app://localhost";

// The table paths begin with "/". relative_path drops that root, because joining an absolute path
// with operator/ would replace fixture_dir instead of appending to it.
std::vector<std::uint8_t> fixture_file(std::string_view path) {
    return testing::read_bytes(fixture_dir / std::filesystem::path(path).relative_path());
}

// The security settings default to empty, so no Content-Security-Policy header is expected here
// unless a test passes settings.
SchemeResponse ask(const AssetTable& table, const SchemeRequest& request,
                   const SecuritySettings& security = {}) {
    std::vector<SchemeResponse> answers;
    answer_asset_request(origin, table, security, request,
                         [&](SchemeResponse r) { answers.push_back(std::move(r)); });
    EXPECT_EQ(answers.size(), 1u) << request.uri;  // the responder is called exactly once
    // If the responder never ran, a default answer is returned, so the checks after it fail
    // instead of reading an empty vector.
    return answers.empty() ? SchemeResponse{} : answers.front();
}

// The request has empty headers and an empty body; later tests show that these and the method do
// not change the answer.
SchemeResponse get(const AssetTable& table, std::string uri) {
    return ask(table, SchemeRequest{"GET", std::move(uri), {}, {}});
}

std::vector<std::uint8_t> text_bytes(std::string_view text) { return {text.begin(), text.end()}; }

// sniffing means sniff_content_type on the returned body yields the expected type. extension means
// it does not, so the type must have been chosen from the path.
enum class DecidedBy { sniffing, extension };

struct Expected {
    const char* uri;
    const char* found;  // the fixture file whose bytes come back
    const char* type;
    DecidedBy decided;
};

TEST(AnswerAssetRequest, FixtureSiteAnswersEveryRequestFromTheTable) {
    const AssetTable table = road_fixture_table();
    using enum DecidedBy;
    // A path the table does not hold falls back to /index.html with status 200, never 404. This
    // covers a changed case ("/Dictionary"), ".." whether literal or percent-encoded, a bad escape
    // such as "%ZZ", a foreign scheme and host, and two trailing slashes. "%2F", "%5C" and "%5c"
    // decode to separators, and "//" or "/./" collapse. So all four font spellings reach
    // /fonts/Face-Regular.ttf. "/static/b.JS" gets text/html because the extension lookup is
    // case-sensitive and nothing sniffs from its body.
    const Expected cases[] = {
        {"app://localhost/", "/index.html", "text/html", sniffing},
        {"app://localhost", "/index.html", "text/html", sniffing},
        {"/index.html", "/index.html", "text/html", sniffing},  // no scheme-and-host prefix
        {"app://localhost/index.html", "/index.html", "text/html", sniffing},
        {"app://localhost/index.html#top", "/index.html", "text/html", sniffing},
        {"app://localhost/dictionary", "/dictionary.html", "text/html", sniffing},
        {"app://localhost/dictionary/", "/dictionary.html", "text/html", sniffing},
        {"app://localhost/dictionary.html", "/dictionary.html", "text/html", sniffing},
        {"app://localhost/dictionary?next=/x", "/dictionary.html", "text/html", sniffing},
        {"app://localhost/dictionary//", "/index.html", "text/html", sniffing},  // one "/" only
        {"app://localhost/Dictionary", "/index.html", "text/html", sniffing},
        {"app://localhost/Index.html", "/index.html", "text/html", sniffing},
        {"app://localhost/nested", "/nested/index.html", "text/html", sniffing},
        {"app://localhost/nested/", "/nested/index.html", "text/html", sniffing},
        {"app://localhost/404", "/404.html", "text/html", sniffing},
        {"app://localhost/index.txt?q=1#f", "/index.txt", "text/plain", extension},
        {"app://localhost/lorvantoenglish.json", "/lorvantoenglish.json", "application/json", extension},
        {"app://localhost/missing.json", "/index.html", "text/html", sniffing},
        {"app://localhost/missing.js", "/index.html", "text/html", sniffing},
        {"app://localhost/static/missing.css", "/index.html", "text/html", sniffing},
        {"app://localhost/fonts/missing.woff", "/index.html", "text/html", sniffing},
        {"app://localhost/favicon.ico", "/favicon.ico", "image/vnd.microsoft.icon", sniffing},
        {"app://localhost/fonts/Face-Regular.ttf", "/fonts/Face-Regular.ttf", "application/font-sfnt", sniffing},
        {"app://localhost/fonts%2FFace-Regular.ttf", "/fonts/Face-Regular.ttf", "application/font-sfnt", sniffing},
        {"app://localhost/fonts%5CFace-Regular.ttf", "/fonts/Face-Regular.ttf", "application/font-sfnt", sniffing},
        {"app://localhost/fonts%5cFace-Regular.ttf", "/fonts/Face-Regular.ttf", "application/font-sfnt", sniffing},
        {"app://localhost/fonts//Face-Regular.ttf", "/fonts/Face-Regular.ttf", "application/font-sfnt", sniffing},
        {"app://localhost/fonts/./Face-Regular.ttf", "/fonts/Face-Regular.ttf", "application/font-sfnt", sniffing},
        {"app://localhost/fonts/template.woff", "/fonts/template.woff", "application/font-woff", sniffing},
        {"app://localhost/static/media/template-copy.woff", "/fonts/template.woff", "application/font-woff", sniffing},
        {"app://localhost/image.svg", "/image.svg", "image/svg+xml", extension},
        {"app://localhost/static/chunks/main.js", "/static/chunks/main.js", "text/javascript", extension},
        {"app://localhost/static/style.css", "/static/style.css", "text/css", extension},
        {"app://localhost/static/b.JS", "/static/b.JS", "text/html", extension},  // case-sensitive
        {"app://localhost/static/../favicon.ico", "/index.html", "text/html", sniffing},
        {"app://localhost/%2e%2e/favicon.ico", "/index.html", "text/html", sniffing},
        {"app://localhost/%ZZ", "/index.html", "text/html", sniffing},
        {"http://app.localhost/index.txt", "/index.html", "text/html", sniffing},  // not the scheme form
    };
    for (const Expected& c : cases) {
        const SchemeResponse answer = get(table, c.uri);
        EXPECT_EQ(answer.status, 200) << c.uri;
        // The expected header list is exact: exactly two headers, in this order, with the origin
        // echoed verbatim.
        const std::vector<HttpHeader> headers = {{"Access-Control-Allow-Origin", std::string(origin)},
                                                 {"Content-Type", c.type}};
        ASSERT_EQ(answer.headers.size(), headers.size()) << c.uri;
        for (std::size_t i = 0; i < headers.size(); ++i) {
            EXPECT_EQ(answer.headers[i].name, headers[i].name) << c.uri;
            EXPECT_EQ(answer.headers[i].value, headers[i].value) << c.uri;
        }
        EXPECT_EQ(answer.body, fixture_file(c.found)) << c.uri;
        // Only the sniffing cases require a match. The extension cases require a mismatch, which
        // proves the path, not the bytes, chose their type.
        const std::optional<std::string_view> sniffed = sniff_content_type(answer.body);
        if (c.decided == DecidedBy::sniffing)
            EXPECT_EQ(sniffed, std::optional<std::string_view>(c.type)) << c.uri;
        else
            EXPECT_NE(sniffed, std::optional<std::string_view>(c.type)) << c.uri;
    }
}

// Bytes in the page that are not valid UTF-8 each come back as EF BF BD (U+FFFD). The page keeps
// its text/html type.
TEST(AnswerAssetRequest, PagesPassThroughUtf8WithReplacements) {
    const SchemeResponse answer = get(road_fixture_table(), "app://localhost/latin1.html");
    EXPECT_EQ(answer.body, text_bytes("<html><body><p>caf\xEF\xBF\xBD \xEF\xBF\xBD ok</p></body></html>\n"));
    ASSERT_EQ(answer.headers.size(), 2u);
    EXPECT_EQ(answer.headers[1].value, "text/html");
}

// The method, a Range header and a request body are all ignored. Every method gets the same full
// body and the same headers as the GET, not a partial or empty answer.
TEST(AnswerAssetRequest, MethodHeadersAndBodyDoNotChangeTheAnswer) {
    const AssetTable table = road_fixture_table();
    const SchemeResponse by_get = get(table, "app://localhost/favicon.ico");
    for (const char* method : {"POST", "HEAD", "PUT", "OPTIONS"}) {
        const SchemeResponse other = ask(
            table, SchemeRequest{method, "app://localhost/favicon.ico",
                                 {{"Content-Type", "application/json"}, {"Range", "bytes=0-1"}},
                                 text_bytes("{\"a\":1}")});
        EXPECT_EQ(other.status, by_get.status) << method;
        EXPECT_EQ(other.body, by_get.body) << method;
        ASSERT_EQ(other.headers.size(), by_get.headers.size()) << method;
        EXPECT_EQ(other.headers[1].value, "image/vnd.microsoft.icon") << method;
    }
}

// The damaged table holds an entry for the JSON file that cannot be read. Reading it fails, so the
// request falls back to the start page with status 200, not the failure answer.
TEST(AnswerAssetRequest, BrokenStreamOfAnotherFileFallsThroughToTheStartPage) {
    const SchemeResponse answer = get(road_damaged_table(), "app://localhost/lorvantoenglish.json");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, fixture_file("/index.html"));
    ASSERT_EQ(answer.headers.size(), 2u);
    EXPECT_EQ(answer.headers[1].value, "text/html");
}

// The start page is either absent or truncated, so no fallback can succeed and every miss becomes
// a 500. The message names the request path after decoding. The query is dropped, the root path is
// named index.html, "%C3%A9" decodes to its UTF-8 bytes, and a lone "%FF" becomes the replacement
// sequence.
TEST(AnswerAssetRequest, NoWorkingStartPageGivesTheFailureAnswer) {
    const struct {
        AssetTable table;
        const char* table_name;
    } tables[] = {{road_without_start_table(), "without index.html"},
                  {road_broken_start_table(), "index.html cut short"}};
    const struct {
        const char* uri;
        const char* body;
    } misses[] = {
        {"app://localhost/", "asset not found: index.html"},
        {"app://localhost", "asset not found: index.html"},
        {"app://localhost/missing.json?x", "asset not found: missing.json"},
        {"app://localhost/caf%C3%A9", "asset not found: caf\xC3\xA9"},
        {"app://localhost/bad%FF", "asset not found: bad\xEF\xBF\xBD"},
    };
    for (const auto& t : tables) {
        for (const auto& m : misses) {
            const SchemeResponse answer = get(t.table, m.uri);
            EXPECT_EQ(answer.status, 500) << t.table_name << " " << m.uri;
            ASSERT_EQ(answer.headers.size(), 2u);
            // The failure answer puts Content-Type before Access-Control-Allow-Origin, the reverse
            // of the order in a successful answer.
            EXPECT_EQ(answer.headers[0].name, "Content-Type");
            EXPECT_EQ(answer.headers[0].value, "text/plain");
            EXPECT_EQ(answer.headers[1].name, "Access-Control-Allow-Origin");
            EXPECT_EQ(answer.headers[1].value, origin);
            EXPECT_EQ(answer.body, text_bytes(m.body)) << t.table_name << " " << m.uri;
        }
    }
    // Files that do work are still served.
    EXPECT_EQ(get(road_without_start_table(), "app://localhost/style.css").body,
              fixture_file("/static/style.css"));
    // The truncated start page only matters for fallbacks. A file read from its own entry still
    // answers 200.
    EXPECT_EQ(get(road_broken_start_table(), "app://localhost/index.txt").status, 200);
}

// The origin string holds CR LF, which cannot appear in a header value. The answer is a 500 naming
// the header, not a response carrying the injected line.
TEST(AnswerAssetRequest, HeaderValueThatCannotBeSentGivesTheFailureAnswer) {
    std::vector<SchemeResponse> answers;
    answer_asset_request("app://localhost\r\nX-Injected: 1", road_fixture_table(), {},
                         SchemeRequest{"GET", "app://localhost/", {}, {}},
                         [&](SchemeResponse r) { answers.push_back(std::move(r)); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 500);
    EXPECT_EQ(answers[0].body,
              text_bytes("invalid value for the \"Access-Control-Allow-Origin\" header"));
}

// The handler keeps the origin, table and settings it was built with. The origin is echoed even
// though it differs from the request's scheme and host.
TEST(AnswerAssetRequest, HandlerHoldsItsOriginAndTheTable) {
    const AssetTable table = road_fixture_table();
    const SecuritySettings security;
    const SchemeHandler handler = asset_request_handler("http://app.localhost", table, security);
    std::optional<SchemeResponse> answer;
    handler(SchemeRequest{"GET", "app://localhost/index.txt", {}, {}},
            [&](SchemeResponse r) { answer = std::move(r); });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->headers[0].value, "http://app.localhost");
    EXPECT_EQ(answer->body, fixture_file("/index.txt"));
}

// The shipped site's own answers, by file kind.
TEST(AnswerAssetRequest, ShippedSiteAnswersByFileKind) {
    // LORVAN_SHIPPED_SITE is a build definition. Without the shipped site there are no files to
    // compare against, so the test is skipped.
    if (!LORVAN_SHIPPED_SITE) GTEST_SKIP() << "the interface site is not part of this build";
    const AssetTable table = embedded_asset_table();
    // The site files map each path, beginning with "/", to its bytes. They are the reference for
    // what the embedded table must serve byte for byte.
    const auto files = testing::site_files(LORVAN_SITE_DIR);
    const struct {
        const char* ending;
        const char* type;
    } kinds[] = {
        {".html", "text/html"},         {".txt", "text/plain"},
        {".json", "application/json"},  {".ico", "image/vnd.microsoft.icon"},
        {".ttf", "application/font-sfnt"}, {".woff", "application/font-woff"},
        {".woff2", "application/font-woff"}, {".svg", "image/svg+xml"},
        {".js", "text/javascript"},     {".css", "text/css"},
    };
    for (const auto& [path, bytes] : files) {
        const SchemeResponse answer = get(table, "app://localhost" + path);
        EXPECT_EQ(answer.status, 200) << path;
        EXPECT_EQ(answer.body, bytes) << path;
        // A path that ends with none of the listed endings has its type left unchecked. ".woff2"
        // paths do not end with ".woff", so only their own row applies.
        for (const auto& k : kinds)
            if (path.ends_with(k.ending)) EXPECT_EQ(answer.headers.at(1).value, k.type) << path;
    }
    // Each of these routes resolves to an HTML page of its own or falls back to index.html. In
    // either case the type is text/html.
    for (const char* page : {"/", "/dictionary", "/dictionary/", "/coffee", "/404"}) {
        const SchemeResponse answer = get(table, std::string("app://localhost") + page);
        EXPECT_EQ(answer.headers.at(1).value, "text/html") << page;
    }
    EXPECT_EQ(get(table, "app://localhost/").body, files.at("/index.html"));
    EXPECT_EQ(get(table, "app://localhost/no-such.json").body, files.at("/index.html"));
}

}  // namespace
}  // namespace lorvan
