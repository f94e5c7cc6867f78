// The http-form road as the headless layer runs it: which requests a scheme takes, the record a
// handler gets, the 400 answers, and the response the web view is handed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "asset_road/answer_asset_request.hpp"
#include "webview/http_form_road.hpp"
#include "webview/reason_phrase.hpp"
#include "site_files.hpp"

namespace lorvan {
AssetTable road_fixture_table();

namespace {

// Copies the characters as they are, one byte each and with no terminator, so text_bytes("hi") is
// two bytes.
std::vector<std::uint8_t> text_bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A content stream over `body` that records the size of every read it is asked for.
HttpFormBodyReader reader_over(std::vector<std::uint8_t> body, std::vector<std::size_t>& asked) {
    // The lambda is not mutable, so its captured members are const inside the call; the read
    // position sits behind a shared pointer so each call can still advance it.
    auto offset = std::make_shared<std::size_t>(0);
    // `asked` is held by reference, so the vector passed in must outlive every call of the
    // returned reader.
    return [body = std::move(body), offset, &asked](std::span<std::uint8_t> chunk)
               -> std::expected<std::size_t, std::string> {
        asked.push_back(chunk.size());
        // Gives the rest of the body when less than a chunk is left, and zero once everything is
        // read: 2,500 bytes read in 1,024-byte chunks give 1,024, 1,024, 452, then 0.
        const std::size_t n = std::min(chunk.size(), body.size() - *offset);
        std::copy_n(body.begin() + std::ptrdiff_t(*offset), n, chunk.begin());
        *offset += n;
        return n;
    };
}

// Both schemes share one handler that logs the request and answers at once with `answer`, so each
// handled request is followed by one completed response inside the same intercept call. The
// handler and the completion capture `this`, so the Recorder must outlive the schemes and
// completions it hands out.
struct Recorder {
    std::vector<SchemeRequest> requests;
    std::vector<HttpFormResponse> completed;
    SchemeResponse answer{200, {{"X-Name", "app"}}, text_bytes("hi")};

    std::vector<RegisteredScheme> schemes() {
        const auto handler = [this](const SchemeRequest& r, SchemeResponder respond) {
            requests.push_back(r);
            respond(answer);
        };
        // Order matters: "app" is scheme 0 and "ipc" is scheme 1, which the
        // match_registered_scheme check below relies on.
        return {{"app", handler}, {"ipc", handler}};
    }
    HttpFormCompletion completion() {
        return [this](HttpFormResponse r) { completed.push_back(std::move(r)); };
    }
};

TEST(HttpFormRoad, ReasonPhrasesAreTheStandardOnes) {
    // Codes without a phrase of their own, 0 and the out-of-range 999 included, are expected to
    // fall back to "OK".
    const struct {
        std::uint16_t status;
        const char* phrase;
    } cases[] = {{200, "OK"}, {204, "No Content"}, {304, "Not Modified"}, {400, "Bad Request"},
                 {404, "Not Found"}, {500, "Internal Server Error"}, {503, "Service Unavailable"},
                 {299, "OK"}, {0, "OK"}, {999, "OK"}};
    for (const auto& c : cases) EXPECT_EQ(reason_phrase(c.status), c.phrase) << c.status;
}

TEST(HttpFormRoad, RequestsGoToTheSchemeTheirAddressNames) {
    const struct {
        const char* uri;
        std::optional<std::string> scheme;  // which handler gets it; none: not answered here
        const char* rewritten;
    } cases[] = {
        {"http://app.localhost/index.html?x#y", "app", "app://localhost/index.html?x#y"},
        {"http://ipc.localhost/plugin%3Awindow%7Cset_title", "ipc",
         "ipc://localhost/plugin%3Awindow%7Cset_title"},
        {"http://app.localhost/a?next=http://app.localhost/b", "app",
         "app://localhost/a?next=app://localhost/b"},
        {"http://application.localhost/", std::nullopt, ""},  // passes the filter, not the rule
        {"http://app", std::nullopt, ""},
        {"http://app/", std::nullopt, ""},
        {"https://app.localhost/", std::nullopt, ""},
        {"app://localhost/", std::nullopt, ""},
        {"http://example.com/?http://app.localhost/", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        Recorder rec;
        const auto schemes = rec.schemes();
        // Each request has no headers and no body reader; `taken` is true only for the http form
        // of a registered scheme under "localhost".
        const bool taken = intercept_scheme_request({"GET", c.uri, {}, {}}, schemes, rec.completion());
        EXPECT_EQ(taken, c.scheme.has_value()) << c.uri;
        if (!c.scheme) {
            // A request that is not taken reaches neither the handler nor the completion, so the
            // web view handles it.
            EXPECT_TRUE(rec.requests.empty() && rec.completed.empty()) << c.uri;
            continue;
        }
        ASSERT_EQ(rec.requests.size(), 1u) << c.uri;
        EXPECT_EQ(rec.requests[0].uri, c.rewritten);
        EXPECT_EQ(match_registered_scheme(c.uri, schemes).value(), *c.scheme == "app" ? 0u : 1u);
    }
    EXPECT_EQ(scheme_request_filter("app"), "http://app.*");
    // The wildcard also matches an empty tail.
    EXPECT_TRUE(request_filter_matches("http://app.*", "http://app."));
    EXPECT_FALSE(request_filter_matches("http://app.*", "http://ap.localhost/"));
}

TEST(HttpFormRoad, RecordCarriesMethodHeadersAndTheBodyReadInChunks) {
    Recorder rec;
    const auto schemes = rec.schemes();
    std::vector<std::uint8_t> body(2500);
    // The values follow i*7 wrapped to a byte, so a chunk copied to the wrong offset would change
    // the body compared below.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = std::uint8_t(i * 7);
    std::vector<std::size_t> asked;
    HttpFormRequest request{"POST", "http://ipc.localhost/cmd",
                            {{"Content-Type", "application/json"}, {"Lorvan-Note", "caf\xC3\xA9"}},
                            reader_over(body, asked)};
    ASSERT_TRUE(intercept_scheme_request(std::move(request), schemes, rec.completion()));
    ASSERT_EQ(rec.requests.size(), 1u);
    const SchemeRequest& r = rec.requests[0];
    EXPECT_EQ(r.method, "POST");
    ASSERT_EQ(r.headers.size(), 2u);
    // A UTF-8 header value reaches the handler byte for byte, whereas the response side drops such
    // values.
    EXPECT_EQ(r.headers[1].value, "caf\xC3\xA9");
    EXPECT_EQ(r.body, body);
    // 1,024 bytes a read, until a read gives none.
    EXPECT_EQ(asked, (std::vector<std::size_t>{1024, 1024, 1024, 1024}));

    ASSERT_EQ(rec.completed.size(), 1u);
    EXPECT_EQ(rec.completed[0].status, 200);
    EXPECT_EQ(rec.completed[0].reason_phrase, "OK");
    // Each response header becomes "Name: value" ended by a single "\n".
    EXPECT_EQ(rec.completed[0].header_block, "X-Name: app\n");
    EXPECT_EQ(rec.completed[0].content, text_bytes("hi"));
}

TEST(HttpFormRoad, RecordThatCannotBeBuiltIsABadRequestAndNeverReachesTheHandler) {
    std::vector<std::size_t> asked;
    // Fails on the first read, so the record never gets a body.
    const auto failing = [](std::span<std::uint8_t>) -> std::expected<std::size_t, std::string> {
        return std::unexpected("stream broke");
    };
    HttpFormRequest cases[] = {
        {"GE T", "http://app.localhost/", {}, {}},
        {"", "http://app.localhost/", {}, {}},
        {"GET", "http://app.localhost/a b", {}, {}},
        {"GET", "http://app.localhost/\x7f", {}, {}},
        {"GET", "http://app.localhost/", {{"Bad Name", "x"}}, {}},
        {"GET", "http://app.localhost/", {{"X-Split", "a\r\nX-Injected: 1"}}, {}},
        {"GET", "http://app.localhost/", {{"X-Nul", std::string("a\0b", 3)}}, {}},
        {"POST", "http://app.localhost/", {}, failing},
    };
    // Taken by non-const reference because each request is moved into the call.
    for (HttpFormRequest& request : cases) {
        Recorder rec;
        const auto schemes = rec.schemes();
        // Built before the move, because the request's strings are not to be read after it.
        const std::string label = request.method + " " + request.uri;
        // A malformed request is still taken (true) and is answered with 400 by the road itself,
        // with no headers and no content stream.
        EXPECT_TRUE(intercept_scheme_request(std::move(request), schemes, rec.completion())) << label;
        EXPECT_TRUE(rec.requests.empty()) << label;
        ASSERT_EQ(rec.completed.size(), 1u) << label;
        EXPECT_EQ(rec.completed[0].status, 400) << label;
        EXPECT_EQ(rec.completed[0].reason_phrase, "Bad Request") << label;
        EXPECT_EQ(rec.completed[0].header_block, "") << label;
        EXPECT_FALSE(rec.completed[0].content) << label;
    }
}

TEST(HttpFormRoad, ResponseLeavesOutHeadersTheBlockCannotCarry) {
    const SchemeResponse answer{500,
                                {{"Content-Type", "text/plain"},
                                 {"X-Accent", "caf\xC3\xA9"},
                                 {"X-Tab", "a\tb"},
                                 {"X-Newline", "a\nb"},
                                 {"X-Del", "a\x7f"},
                                 {"Access-Control-Allow-Origin", "http://app.localhost"}},
                                {}};
    // Of the six headers, X-Accent (non-ASCII bytes), X-Newline and X-Del are left out, while a
    // tab inside a value is kept.
    const HttpFormResponse r = make_http_form_response(answer);
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.reason_phrase, "Internal Server Error");
    EXPECT_EQ(r.header_block,
              "Content-Type: text/plain\nX-Tab: a\tb\nAccess-Control-Allow-Origin: http://app.localhost\n");
    EXPECT_FALSE(r.content);  // an empty body gives no stream

    std::optional<HttpFormResponse> sent;
    // send_scheme_response turns the answer into the same form and hands it to the completion; 201
    // maps to "Created".
    send_scheme_response(SchemeResponse{201, {}, text_bytes("x")},
                         [&](HttpFormResponse response) { sent = std::move(response); });
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->reason_phrase, "Created");
    EXPECT_EQ(sent->content, text_bytes("x"));
}

TEST(HttpFormRoad, AssetHandlerServesExactJsonBytesOverTheHttpForm) {
    const AssetTable table = road_fixture_table();
    const SecuritySettings security;
    const std::vector<RegisteredScheme> schemes = {
        {"app", asset_request_handler("http://app.localhost", table, security)}};
    std::optional<HttpFormResponse> response;
    ASSERT_TRUE(intercept_scheme_request({"GET", "http://app.localhost/lorvantoenglish.json", {}, {}},
                                         schemes, [&](HttpFormResponse r) { response = std::move(r); }));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->header_block,
              "Access-Control-Allow-Origin: http://app.localhost\nContent-Type: application/json\n");
    // The body must equal the file on disk byte for byte, so the table's decoding adds and changes
    // nothing.
    EXPECT_EQ(response->content,
              testing::read_bytes(std::filesystem::path(LORVAN_FIXTURE_SITE_DIR) / "lorvantoenglish.json"));
}

}  // namespace
}  // namespace lorvan
