#include <gtest/gtest.h>

#include <optional>

#include "access/ipc_road.hpp"

namespace lorvan {
namespace {

// The invoke key a page must send; page_post and page_message send it unless a forged one is
// passed.
constexpr const char* token = "0123456789abcdefghij";

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }
std::string text_of(const std::vector<std::uint8_t>& body) { return {body.begin(), body.end()}; }

// Returns the first header whose name equals `name` exactly, case included, or null when there is
// none.
const std::string* header(const SchemeResponse& response, std::string_view name) {
    for (const HttpHeader& h : response.headers)
        if (h.name == name) return &h.value;
    return nullptr;
}

// A page's POST with the headers in a fixed order, so tests can rewrite index 0 (Origin) and index
// 1 (content type) directly. The command path arrives as the caller writes it, percent-encoded or
// not.
SchemeRequest page_post(std::string command_path, std::string sent_token = token) {
    SchemeRequest request;
    request.method = "POST";
    request.uri = "ipc://localhost/" + command_path;
    request.headers = {{"Origin", "app://localhost"},
                       {"content-type", "application/json"},
                       {"lorvan-invoke-key", std::move(sent_token)},
                       {"Lorvan-Callback", "17"},
                       {"Lorvan-Error", "18"},
                       {"Lorvan-Document", "d-1"}};
    request.body = bytes(R"({"label":"main"})");
    return request;
}

// Each test makes a new Shell, so body_seen starts empty and no call seen by one row leaks into
// the next.
struct Shell {
    AccessPolicy policy = build_access_policy();
    std::mutex lock;
    OriginRules rules = origin_rules_for("app://localhost");
    std::optional<nlohmann::json> body_seen;

    PageCallSite site() {
        return PageCallSite{policy, lock, token, rules, [] { return std::string("main"); }, "main",
                            "plugin:__LORVAN_CHANNEL__|fetch",
                            [this](const ServiceCall& call) -> std::optional<PageAnswer> {
                                if (std::holds_alternative<nlohmann::json>(call.body))
                                    body_seen = std::get<nlohmann::json>(call.body);
                                if (call.service == "window" && call.command == "title")
                                    return PageAnswer(nlohmann::json("Lorvan Dictionary"));
                                return std::nullopt;
                            }};
    }
};

// The path is percent-decoded and everything after "?" dropped, giving "plugin:window|title". The
// Origin header becomes page_address, and the callback, error and document headers are carried
// over as text.
TEST(IpcRoad, ReadsTheCallFromThePost) {
    const SchemeRequest request = page_post("plugin%3Awindow%7Ctitle?ignored");
    auto call = page_call_from_request(request);
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(call->command, "plugin:window|title");
    EXPECT_EQ(call->page_address, "app://localhost");
    EXPECT_EQ(call->token, token);
    EXPECT_EQ(call->callback_id, "17");
    EXPECT_EQ(call->error_id, "18");
    EXPECT_EQ(call->document, "d-1");
    EXPECT_EQ(std::get<nlohmann::json>(*call->read_body()), nlohmann::json({{"label", "main"}}));

    SchemeRequest raw = page_post("plugin:window|title");
    // With a non-JSON content type the body comes back as the raw bytes, 255 included.
    raw.headers[1].value = "application/octet-stream";
    raw.body = {0, 1, 255};
    auto raw_call = page_call_from_request(raw);
    ASSERT_TRUE(raw_call);
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(*raw_call->read_body()), raw.body);

    // The head is read whatever the body holds; the body only when asked.
    SchemeRequest broken = page_post("plugin:window|title");
    broken.body = bytes("{not json");
    auto broken_call = page_call_from_request(broken);
    ASSERT_TRUE(broken_call);
    // The broken body only fails once read_body is asked, with a fixed message.
    EXPECT_EQ(broken_call->read_body().error(), "the call's body is not JSON");
}

// Allowed calls get 200 with JSON, refused calls 400 naming the whole command, and granted calls
// the handler does not answer 400 naming only "new". Every answer echoes the page's Origin in
// Access-Control-Allow-Origin.
TEST(IpcRoad, AnswersThePostWithStatusTypeAndOrigin) {
    struct Row {
        const char* path;
        std::uint16_t status;
        const char* type;
        const char* body;
    };
    const Row rows[] = {
        {"plugin%3Awindow%7Ctitle", 200, "application/json", "\"Lorvan Dictionary\""},
        {"plugin%3Awindow%7Cclose", 400, "text/plain",
         "Command plugin:window|close not allowed by ACL"},
        {"plugin%3Atray%7Cnew", 400, "text/plain", "Command new not found"},
    };
    for (const Row& row : rows) {
        Shell shell;
        std::optional<SchemeResponse> response;
        answer_ipc_request(shell.site(), page_post(row.path),
                           [&](SchemeResponse r) { response = std::move(r); });
        ASSERT_TRUE(response) << row.path;
        EXPECT_EQ(response->status, row.status) << row.path;
        EXPECT_EQ(*header(*response, "Content-Type"), row.type);
        EXPECT_EQ(*header(*response, "Access-Control-Allow-Origin"), "app://localhost");
        EXPECT_EQ(text_of(response->body), row.body);
    }
    Shell shell;
    answer_ipc_request(shell.site(), page_post("plugin%3Awindow%7Ctitle"), [](SchemeResponse) {});
    // The handler receives the body parsed as JSON.
    EXPECT_EQ(shell.body_seen, nlohmann::json({{"label", "main"}}));
}

// The OPTIONS preflight is answered 204, and its allowed headers must name every custom header the
// page sends; otherwise CORS keeps the browser from sending the POST.
TEST(IpcRoad, PreflightAllowsOurHeadersAndAForgedTokenIsNeverAnswered) {
    Shell shell;
    SchemeRequest preflight = page_post("plugin%3Awindow%7Ctitle");
    preflight.method = "OPTIONS";
    std::optional<SchemeResponse> response;
    answer_ipc_request(shell.site(), preflight, [&](SchemeResponse r) { response = std::move(r); });
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 204);
    const std::string allowed = *header(*response, "Access-Control-Allow-Headers");
    for (std::string_view name :
         {ipc_token_header, ipc_callback_header, ipc_error_header, ipc_document_header})
        EXPECT_NE(allowed.find(name), std::string::npos) << name;

    bool answered = false;
    // A forged token gets no response at all. The only trace is a stderr line quoting the token
    // sent.
    testing::internal::CaptureStderr();
    answer_ipc_request(shell.site(), page_post("plugin%3Awindow%7Ctitle", "forged"),
                       [&](SchemeResponse) { answered = true; });
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"forged\""), std::string::npos);
    EXPECT_FALSE(answered);
}

// The access check comes before the body: a refused call is told so whatever its body holds.
TEST(IpcRoad, BodiesTooDeepOrBrokenAreRefusedAndOnlyWithTheRightToken) {
    // Nesting 100000 levels deep, far past any limit, so only the depth check can answer it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Row {
        std::string body;
        const char* sent_token;
        std::optional<std::string> error;  // nothing: no answer at all
        const char* origin = "app://localhost";
    };
    const std::string refused = "Command plugin:window|title not allowed by ACL";
    const Row rows[] = {
        {deep, token, "the call's body nests too deeply"},
        {deep, "forged", std::nullopt},
        {"{not json", token, "the call's body is not JSON"},
        {"{not json", "forged", std::nullopt},
        {"", token, R"(the call has no body: its arguments go in the "Lorvan-Body" header)"},
        {deep, token, refused, "https://example.com"},
        {"{not json", token, refused, "https://example.com"},
        {"", token, refused, "null"},
    };
    // A forged token is never answered whatever the body holds. With the right token, a remote or
    // "null" origin gets the ACL refusal before its body is looked at. Only a local, granted call
    // reaches the depth, JSON or missing-body errors.
    for (const Row& row : rows) {
        Shell shell;
        SchemeRequest request = page_post("plugin%3Awindow%7Ctitle", row.sent_token);
        request.headers[0].value = row.origin;
        request.body = bytes(row.body);
        std::optional<SchemeResponse> response;
        testing::internal::CaptureStderr();
        answer_ipc_request(shell.site(), request, [&](SchemeResponse r) { response = std::move(r); });
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(response.has_value(), row.error.has_value()) << row.body.substr(0, 9);
        if (response && row.error) {
            EXPECT_EQ(response->status, 400);
            EXPECT_EQ(text_of(response->body), *row.error);
        } else {
            // Rows without an answer must still log that the token did not match.
            EXPECT_NE(written.find("did not match"), std::string::npos);
        }
    }

}

// Depth counts brackets and braces outside strings, escaped quotes included: 3 levels pass, 4
// fail. In "]]]][[[", the closers that come first do not push the three openers past the limit.
TEST(IpcRoad, JsonDepth) {
    const std::pair<const char*, bool> rows[] = {
        {"{}", true},          {"[[[]]]", true},       {"[[[[]]]]", false},
        {R"(["[[[[["])", true}, {R"(["\"[[[["])", true}, {R"({"a":{"b":[{}]}})", false},
        {"]]]][[[", true},
    };
    for (const auto& [text, within] : rows) EXPECT_EQ(json_depth_within(text, 3), within) << text;
}

// A message as the page script writes it: token, document, command and ids, then the arguments.
std::string page_message(std::string_view sent_token, std::string_view command,
                         const nlohmann::json& callback, const nlohmann::json& error,
                         std::optional<std::string> arguments = "{}") {
    // The fields are written in the one order the road accepts. Ids go in as JSON, so tests can
    // pass strings or numbers, and nullopt arguments leave "payload" out.
    std::string text = R"({"invokeKey":)" + nlohmann::json(sent_token).dump() +
                       R"(,"document":"d-1","cmd":)" + nlohmann::json(command).dump() +
                       R"(,"callback":)" + callback.dump() + R"(,"error":)" + error.dump();
    if (arguments) text += R"(,"payload":)" + *arguments;
    return text + "}";
}

// The expected settle script: the id as JSON text, the value as JSON, and the document "d-1" that
// every message here carries.
std::string settle(std::string_view id, std::string_view value) {
    return "window.__LORVAN_INTERNALS__.settleCall(" + std::string(id) + ", " + std::string(value) +
           ", \"d-1\");";
}

TEST(IpcRoad, TheMessageRoadSettlesThroughAScriptForTheCallingDocument) {
    Shell shell;
    std::vector<std::string> scripts;
    const auto post = [&](const std::string& message, const char* address = "app://localhost/") {
        answer_ipc_message(shell.site(), message, address,
                           [&](std::string script) { scripts.push_back(std::move(script)); });
    };
    const std::string message = page_message(token, "plugin:window|title", "5", "6");
    post(message);
    post(page_message(token, "plugin:window|close", "7", "8\");alert(1);(\"\u2028"));
    // A remote page on the message road is refused like any other, and so is a document of an
    // opaque origin.
    post(message, "https://example.com/");
    post(message, "null");
    // The page script sends its callback ids as numbers, and a call without arguments has none.
    post(page_message(token, "plugin:window|title", 3141592653u, 2, std::nullopt));
    // Refused calls settle through their error id (8, 6) and granted ones through their callback
    // id (5), once per message.
    ASSERT_EQ(scripts.size(), 5u);
    EXPECT_EQ(scripts[0], settle(R"("5")", R"("Lorvan Dictionary")"));
    EXPECT_EQ(scripts[1], settle(R"("8\");alert(1);(\"\u2028")",
                                 R"("Command plugin:window|close not allowed by ACL")"));
    EXPECT_EQ(scripts[2], settle(R"("6")", R"("Command plugin:window|title not allowed by ACL")"));
    EXPECT_EQ(scripts[3], scripts[2]);
    // A numeric id comes back as a string holding the same digits, and a call without "payload"
    // reaches the handler as an empty object.
    EXPECT_EQ(scripts[4], settle(R"("3141592653")", R"("Lorvan Dictionary")"));
    EXPECT_EQ(shell.body_seen, nlohmann::json::object());
}

// Arguments that cannot be read answer the call with the request road's texts; a refused call's
// arguments are never looked at.
TEST(IpcRoad, MessageArgumentsAreReadOnlyForAGrantedCall) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Row {
        std::string arguments;
        const char* address;
        std::string answer;  // the settleCall's value
    };
    const Row rows[] = {
        {R"({"path":"\ud800"})", "app://localhost/", R"("the call's body is not JSON")"},
        {deep, "app://localhost/", R"("the call's body nests too deeply")"},
        {"{not json", "app://localhost/", R"("the call's body is not JSON")"},
        {R"({"label":"main"},"x":1)", "app://localhost/", R"("the call's body is not JSON")"},
        {deep, "https://example.com/", R"("Command plugin:window|title not allowed by ACL")"},
        {"{not json", "null", R"("Command plugin:window|title not allowed by ACL")"},
    };
    for (const Row& row : rows) {
        Shell shell;
        std::vector<std::string> scripts;
        answer_ipc_message(shell.site(), page_message(token, "plugin:window|title", 5, 6, row.arguments),
                           row.address, [&](std::string script) { scripts.push_back(std::move(script)); });
        // Each row settles once through error id 6, and the handler never sees a body.
        ASSERT_EQ(scripts.size(), 1u) << row.arguments.substr(0, 20);
        EXPECT_EQ(scripts[0], settle(R"("6")", row.answer)) << row.arguments.substr(0, 20);
        EXPECT_FALSE(shell.body_seen);
    }
}

// Nothing after a wrong or misplaced token is read: not even a body that is no JSON at all.
TEST(IpcRoad, AMessageWithoutTheTokenFirstIsReportedAndNeverParsed) {
    // The rest of a well-formed message after the token.
    const std::string tail = R"(,"document":"d-1","cmd":"plugin:window|title","callback":"5","error":"6"})";
    struct Row {
        std::string message;
        std::optional<std::string> reported;  // nothing: answered
    };
    // The token must open the message and match whole: one character extra or missing is reported.
    // A token placed last is reported as received "" because nothing stands first. A huge
    // unparseable tail after a forged token is never read.
    const Row rows[] = {
        {R"({"invokeKey":")" + std::string(token) + "\"" + tail, std::nullopt},
        {R"({"invokeKey":"forged")" + tail, "\"forged\""},
        {R"({"invokeKey":")" + std::string(token) + "x\"" + tail, "\"" + std::string(token) + "x\""},
        {R"({"invokeKey":")" + std::string(token).substr(1) + "\"" + tail, "\"" + std::string(token).substr(1) + "\""},
        {R"({"cmd":"plugin:window|title","callback":"5","error":"6","invokeKey":")" + std::string(token) + "\"}",
         "received \"\""},
        {R"({"invokeKey":"forged", this is no JSON )" + std::string(1 << 20, '['), "\"forged\""},
        {"", "received \"\""},
    };
    for (const Row& row : rows) {
        Shell shell;
        std::vector<std::string> scripts;
        testing::internal::CaptureStderr();
        answer_ipc_message(shell.site(), row.message, "app://localhost/",
                           [&](std::string script) { scripts.push_back(std::move(script)); });
        const std::string written = testing::internal::GetCapturedStderr();
        const std::string shown = row.message.substr(0, 40);
        if (!row.reported) {
            EXPECT_EQ(scripts.size(), 1u) << shown;
            EXPECT_EQ(written, "") << shown;
        } else {
            EXPECT_TRUE(scripts.empty()) << shown;
            EXPECT_NE(written.find("did not match"), std::string::npos) << shown;
            EXPECT_NE(written.find(*row.reported), std::string::npos) << shown << written;
            // The report stays under 200 bytes even for the row carrying a megabyte of brackets.
            EXPECT_LT(written.size(), 200u) << shown;
        }
    }
}

// With the right token, a message that does not open as the page script writes it names no ids
// to answer to: it is dropped without a word, and nothing of it is parsed.
TEST(IpcRoad, AMessageInAnotherLayoutIsDropped) {
    // Each row has the right token but breaks the layout: fields out of order, a missing error id,
    // an unclosed object, a token without its closing quote, a lone surrogate in cmd, a negative
    // callback, a trailing space.
    const std::string t = R"({"invokeKey":")" + std::string(token) + "\"";
    const std::string rows[] = {
        t + R"(,"cmd":"plugin:window|title","document":"d-1","callback":5,"error":6})",
        t + R"(,"document":"d-1","cmd":"plugin:window|title","callback":5})",
        t + R"(,"document":"d-1","cmd":"plugin:window|title","callback":5,"error":6)",
        R"({"invokeKey":")" + std::string(token),
        t + R"(,"document":"d-1","cmd":"\ud800","callback":5,"error":6})",
        t + R"(,"document":"d-1","cmd":"plugin:window|title","callback":-5,"error":6})",
        t + R"(,"document":"d-1","cmd":"plugin:window|title","callback":5,"error":6} )",
    };
    for (const std::string& message : rows) {
        Shell shell;
        bool answered = false;
        testing::internal::CaptureStderr();
        answer_ipc_message(shell.site(), message, "app://localhost/", [&](std::string) { answered = true; });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << message;
        EXPECT_FALSE(answered) << message;
        EXPECT_FALSE(shell.body_seen) << message;
    }
}

TEST(IpcRoad, AnswersThatAreNotUtf8AreWrittenWithReplacementCharacters) {
    // The literal is split after "\xff" so that "b" is not read as part of the hex escape.
    // "\xe2\x82" is a UTF-8 sequence cut short.
    const PageAnswer answer(nlohmann::json{{"path", "/home/a\xff" "b"}, {"cut", "\xe2\x82"}});
    const SchemeResponse response = ipc_answer_response(answer, "app://localhost");
    // Each bad or cut sequence becomes one U+FFFD, written as raw bytes in the POST body. Keys
    // come out in sorted order, "cut" before "path".
    EXPECT_EQ(text_of(response.body), "{\"cut\":\"\xef\xbf\xbd\",\"path\":\"/home/a\xef\xbf\xbd" "b\"}");
    PageCall call;
    call.callback_id = "5";
    call.document = "d-1";
    EXPECT_EQ(page_answer_script(call, answer),
              settle(R"("5")", R"({"cut":"\ufffd","path":"/home/a\ufffdb"})"));
}

// Under WebKitGTK the body rides in a header, since the request body is never read there.
TEST(IpcRoad, TheBodyHeaderStandsForTheBody) {
    SchemeRequest request = page_post("plugin%3Awindow%7Ctitle");
    request.body.clear();
    // The body is cleared and the arguments ride in the "lorvan-body" header, which the call then
    // no longer lists among its headers.
    request.headers.push_back({"lorvan-body", R"({"label":"\u00e9"})"});
    auto call = page_call_from_request(request);
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(std::get<nlohmann::json>(*call->read_body()), nlohmann::json({{"label", "\u00e9"}}));
    for (const auto& [name, value] : call->headers) EXPECT_NE(name, "lorvan-body");

    // It is JSON whatever the content type, and it wins over a body.
    request.headers[1].value = "application/octet-stream";
    request.body = {0, 1, 2};
    call = page_call_from_request(request);
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(std::get<nlohmann::json>(*call->read_body()), nlohmann::json({{"label", "\u00e9"}}));

    // A broken body header still yields a call, and only read_body reports it.
    request.headers.back().value = "{broken";
    EXPECT_EQ(page_call_from_request(request)->read_body().error(), "the call's body is not JSON");

    Shell shell;
    SchemeRequest preflight = page_post("plugin%3Awindow%7Ctitle");
    preflight.method = "OPTIONS";
    std::optional<SchemeResponse> response;
    answer_ipc_request(shell.site(), preflight, [&](SchemeResponse r) { response = std::move(r); });
    ASSERT_TRUE(response);
    // The preflight must allow the body header too, or WebKitGTK pages could not send their
    // arguments.
    EXPECT_NE(header(*response, "Access-Control-Allow-Headers")->find(ipc_body_header), std::string::npos);
}

}  // namespace
}  // namespace lorvan
