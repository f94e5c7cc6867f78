#include <gtest/gtest.h>

#include <optional>

#include "access/ipc_road.hpp"

namespace lorvan {
namespace {

constexpr const char* token = "0123456789abcdefghij";

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }
std::string text_of(const std::vector<std::uint8_t>& body) { return {body.begin(), body.end()}; }

const std::string* header(const SchemeResponse& response, std::string_view name) {
    for (const HttpHeader& h : response.headers)
        if (h.name == name) return &h.value;
    return nullptr;
}

SchemeRequest page_post(std::string command_path, std::string sent_token = token) {
    SchemeRequest request;
    request.method = "POST";
    request.uri = "ipc://localhost/" + command_path;
    request.headers = {{"Origin", "app://localhost"},
                       {"content-type", "application/json"},
                       {"lorvan-invoke-key", std::move(sent_token)},
                       {"Lorvan-Callback", "17"},
                       {"Lorvan-Error", "18"}};
    request.body = bytes(R"({"label":"main"})");
    return request;
}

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

TEST(IpcRoad, ReadsTheCallFromThePost) {
    auto call = page_call_from_request(page_post("plugin%3Awindow%7Ctitle?ignored"));
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(call->command, "plugin:window|title");
    EXPECT_EQ(call->page_address, "app://localhost");
    EXPECT_EQ(call->token, token);
    EXPECT_EQ(call->callback_id, "17");
    EXPECT_EQ(call->error_id, "18");
    EXPECT_EQ(std::get<nlohmann::json>(call->body), nlohmann::json({{"label", "main"}}));

    SchemeRequest raw = page_post("plugin:window|title");
    raw.headers[1].value = "application/octet-stream";
    raw.body = {0, 1, 255};
    auto raw_call = page_call_from_request(raw);
    ASSERT_TRUE(raw_call);
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(raw_call->body), raw.body);

    SchemeRequest broken = page_post("plugin:window|title");
    broken.body = bytes("{not json");
    EXPECT_FALSE(page_call_from_request(broken));
}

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
    EXPECT_EQ(shell.body_seen, nlohmann::json({{"label", "main"}}));
}

TEST(IpcRoad, PreflightAllowsOurHeadersAndAForgedTokenIsNeverAnswered) {
    Shell shell;
    SchemeRequest preflight = page_post("plugin%3Awindow%7Ctitle");
    preflight.method = "OPTIONS";
    std::optional<SchemeResponse> response;
    answer_ipc_request(shell.site(), preflight, [&](SchemeResponse r) { response = std::move(r); });
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 204);
    const std::string allowed = *header(*response, "Access-Control-Allow-Headers");
    for (std::string_view name : {ipc_token_header, ipc_callback_header, ipc_error_header})
        EXPECT_NE(allowed.find(name), std::string::npos) << name;

    bool answered = false;
    testing::internal::CaptureStderr();
    answer_ipc_request(shell.site(), page_post("plugin%3Awindow%7Ctitle", "forged"),
                       [&](SchemeResponse) { answered = true; });
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"forged\""), std::string::npos);
    EXPECT_FALSE(answered);
}

TEST(IpcRoad, BodiesTooDeepOrBrokenAreRefusedAndOnlyWithTheRightToken) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Row {
        std::string body;
        const char* sent_token;
        std::optional<std::string> error;  // nothing: no answer at all
    };
    const Row rows[] = {
        {deep, token, "the call's body nests too deeply"},
        {deep, "forged", std::nullopt},
        {"{not json", token, "the call's body is not JSON"},
        {"{not json", "forged", std::nullopt},
        {"", token, R"(the call has no body: its arguments go in the "Lorvan-Body" header)"},
    };
    for (const Row& row : rows) {
        Shell shell;
        SchemeRequest request = page_post("plugin%3Awindow%7Ctitle", row.sent_token);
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
            EXPECT_NE(written.find("did not match"), std::string::npos);
        }
    }

    Shell shell;
    bool answered = false;
    const std::string message = R"({"invokeKey":")" + std::string(token) +
                                R"(","cmd":"plugin:event|emit","callback":"1","error":"2","payload":)" +
                                deep + "}";
    answer_ipc_message(shell.site(), message, "app://localhost/", [&](std::string) { answered = true; });
    EXPECT_FALSE(answered);
}

TEST(IpcRoad, JsonDepth) {
    const std::pair<const char*, bool> rows[] = {
        {"{}", true},          {"[[[]]]", true},       {"[[[[]]]]", false},
        {R"(["[[[[["])", true}, {R"(["\"[[[["])", true}, {R"({"a":{"b":[{}]}})", false},
        {"]]]][[[", true},
    };
    for (const auto& [text, within] : rows) EXPECT_EQ(json_depth_within(text, 3), within) << text;
}

// A message as the page script writes it: the token first.
std::string page_message(std::string_view sent_token, const nlohmann::json& rest) {
    return R"({"invokeKey":)" + nlohmann::json(sent_token).dump() + "," + rest.dump().substr(1);
}

TEST(IpcRoad, TheMessageRoadSettlesThroughAScript) {
    Shell shell;
    std::vector<std::string> scripts;
    const auto post = [&](const std::string& message, const char* address = "app://localhost/") {
        answer_ipc_message(shell.site(), message, address,
                           [&](std::string script) { scripts.push_back(std::move(script)); });
    };
    const std::string message = page_message(
        token, {{"cmd", "plugin:window|title"}, {"callback", "5"}, {"error", "6"},
                {"payload", nlohmann::json::object()}});
    post(message);
    post(page_message(token, {{"cmd", "plugin:window|close"},
                              {"callback", "7"},
                              {"error", "8\");alert(1);(\"\u2028"}}));
    // A remote page on the message road is refused like any other, and so is a document of an
    // opaque origin.
    post(message, "https://example.com/");
    post(message, "null");
    // The page script sends its callback ids as numbers.
    post(page_message(token, {{"cmd", "plugin:window|title"}, {"callback", 3141592653u}, {"error", 2}}));
    ASSERT_EQ(scripts.size(), 5u);
    EXPECT_EQ(scripts[0], R"(window.__LORVAN_INTERNALS__.settleCall("5", "Lorvan Dictionary");)");
    EXPECT_EQ(scripts[1],
              R"(window.__LORVAN_INTERNALS__.settleCall("8\");alert(1);(\"\u2028", )"
              R"("Command plugin:window|close not allowed by ACL");)");
    EXPECT_EQ(scripts[2],
              R"(window.__LORVAN_INTERNALS__.settleCall("6", "Command plugin:window|title not allowed by ACL");)");
    EXPECT_EQ(scripts[3], scripts[2]);
    EXPECT_EQ(scripts[4], R"(window.__LORVAN_INTERNALS__.settleCall("3141592653", "Lorvan Dictionary");)");
}

// Nothing after a wrong or misplaced token is read: not even a body that is no JSON at all.
TEST(IpcRoad, AMessageWithoutTheTokenFirstIsReportedAndNeverParsed) {
    const std::string tail = R"(,"cmd":"plugin:window|title","callback":"5","error":"6"})";
    struct Row {
        std::string message;
        std::optional<std::string> reported;  // nothing: answered
    };
    const Row rows[] = {
        {R"({"invokeKey":")" + std::string(token) + "\"" + tail, std::nullopt},
        {R"({"invokeKey":"forged")" + tail, "\"forged\""},
        {R"({"invokeKey":")" + std::string(token) + "x\"" + tail, "\"" + std::string(token) + "x\""},
        {R"({"invokeKey":")" + std::string(token).substr(1) + "\"" + tail, "\"" + std::string(token).substr(1) + "\""},
        {R"({"cmd":"plugin:window|title","callback":"5","error":"6","invokeKey":")" + std::string(token) + "\"}",
         "received \"\""},
        {R"({"invokeKey":")" + std::string(token), "received \"" + std::string(token) + "\""},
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
            EXPECT_LT(written.size(), 200u) << shown;
        }
    }
}

// Under WebKitGTK the body rides in a header, since the request body is never read there.
TEST(IpcRoad, TheBodyHeaderStandsForTheBody) {
    SchemeRequest request = page_post("plugin%3Awindow%7Ctitle");
    request.body.clear();
    request.headers.push_back({"lorvan-body", R"({"label":"\u00e9"})"});
    auto call = page_call_from_request(request);
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(std::get<nlohmann::json>(call->body), nlohmann::json({{"label", "\u00e9"}}));
    for (const auto& [name, value] : call->headers) EXPECT_NE(name, "lorvan-body");

    // It is JSON whatever the content type, and it wins over a body.
    request.headers[1].value = "application/octet-stream";
    request.body = {0, 1, 2};
    call = page_call_from_request(request);
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(std::get<nlohmann::json>(call->body), nlohmann::json({{"label", "\u00e9"}}));

    request.headers.back().value = "{broken";
    EXPECT_FALSE(page_call_from_request(request));

    Shell shell;
    SchemeRequest preflight = page_post("plugin%3Awindow%7Ctitle");
    preflight.method = "OPTIONS";
    std::optional<SchemeResponse> response;
    answer_ipc_request(shell.site(), preflight, [&](SchemeResponse r) { response = std::move(r); });
    ASSERT_TRUE(response);
    EXPECT_NE(header(*response, "Access-Control-Allow-Headers")->find(ipc_body_header), std::string::npos);
}

}  // namespace
}  // namespace lorvan
