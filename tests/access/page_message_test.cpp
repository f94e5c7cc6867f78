/*
 * Tests handle_page_message, which takes one page call and a PageCallSite holding the access
 * policy, the expected token, the origin rules, the current window label and a responder. The
 * cases expect the token to be checked first: a mismatch gets no answer and writes one escaped
 * line to stderr. The access policy is checked next, by window label and page address. Only after
 * both checks is the body read and the call passed to the responder. tokens_equal and
 * split_command also get direct checks.
 */
#include <gtest/gtest.h>

#include <optional>

#include "access/page_message.hpp"

namespace lorvan {
namespace {

// The token the site expects. The wrong-token cases differ from it by the case of one letter, by
// one extra byte, or by more.
constexpr const char* token = "0123456789abcdefghij";

// A shell stand-in: one "window" service that answers "title" and nothing else.
struct FakeShell {
    AccessPolicy policy = build_access_policy();
    std::mutex lock;
    OriginRules rules = origin_rules_for("app://localhost");
    std::string window = "main";
    // Each call the responder received, so a test can tell whether a call got past the checks.
    std::vector<std::string> reached;  // "service/command"

    // The site is built afresh for each call. The window lambda reads the field at call time, so
    // setting window before a call changes the label that is checked.
    PageCallSite site() {
        return PageCallSite{
            policy, lock, token, rules,
            [this] { return window; },
            "main", "plugin:__LORVAN_CHANNEL__|fetch",
            [this](const ServiceCall& call) -> std::optional<PageAnswer> {
                // Returning nullopt marks the service as unregistered, and the cases expect that
                // to be answered as "Command <name> not found".
                reached.push_back(call.service + "/" + call.command);
                if (call.service == "window") {
                    if (call.command == "title") return PageAnswer(nlohmann::json("Lorvan Dictionary"));
                    return PageAnswer(std::unexpected("Command " + call.command + " not found"));
                }
                if (call.service == "__LORVAN_CHANNEL__") return PageAnswer(nlohmann::json(nullptr));
                return std::nullopt;  // no such service (no "tray" is registered)
            }};
    }

    // The answer, or nothing when the responder was never called.
    std::optional<PageAnswer> call(std::string command, std::string page = "app://localhost",
                                   std::string sent_token = token, PageCallBodyReader body = {}) {
        std::optional<PageAnswer> answer;
        PageCall page_call;
        page_call.command = std::move(command);
        page_call.page_address = std::move(page);
        page_call.token = std::move(sent_token);
        page_call.read_body = std::move(body);
        handle_page_message(site(), std::move(page_call), [&](PageAnswer a) { answer = std::move(a); });
        return answer;
    }
};

struct RoadCase {
    const char* command;
    const char* window;
    const char* page;
    const char* error;  // nullptr: answered with the title
    const char* reached;  // the service call it made, or ""
};

TEST(HandlePageMessage, AnswersOrRefusesEachCall) {
    // A call the policy refuses never reaches the responder, so reached stays empty. An unknown
    // service or command reaches the responder and is then refused. A name without the "plugin:"
    // prefix is reported not found without reaching the responder.
    const RoadCase cases[] = {
        {"plugin:window|title", "main", "app://localhost", nullptr, "window/title"},
        {"plugin:window|close", "main", "app://localhost",
         "Command plugin:window|close not allowed by ACL", ""},
        {"plugin:window|title", "Main", "app://localhost",
         "Command plugin:window|title not allowed by ACL", ""},
        {"plugin:window|title", "main2", "app://localhost",
         "Command plugin:window|title not allowed by ACL", ""},
        {"plugin:window|title", "main", "https://example.com",
         "Command plugin:window|title not allowed by ACL", ""},
        {"plugin:window|title|x", "main", "app://localhost",
         "Command plugin:window|title|x not allowed by ACL", ""},
        {"plugin:window", "main", "app://localhost", "Command plugin:window not allowed by ACL", ""},
        {"plugin:tray|new", "main", "app://localhost", "Command new not found", "tray/new"},
        {"plugin:window|theme", "main", "app://localhost", "Command theme not found",
         "window/theme"},
        {"window|title", "main", "app://localhost", "Command window|title not found", ""},
        {"greet", "main", "https://example.com", "Command greet not found", ""},
        // The channel's fetch is never refused, even from elsewhere.
        {"plugin:__LORVAN_CHANNEL__|fetch", "other", "https://example.com", nullptr,
         "__LORVAN_CHANNEL__/fetch"},
    };
    for (const RoadCase& c : cases) {
        FakeShell shell;
        shell.window = c.window;
        const auto answer = shell.call(c.command, c.page);
        ASSERT_TRUE(answer) << c.command;
        if (c.error) {
            ASSERT_FALSE(*answer) << c.command;
            EXPECT_EQ(answer->error(), c.error);
        } else {
            ASSERT_TRUE(*answer) << c.command << ": " << answer->error();
        }
        EXPECT_EQ(shell.reached, std::string(c.reached).empty()
                                     ? std::vector<std::string>{}
                                     : std::vector<std::string>{c.reached})
            << c.command;
    }
}

TEST(HandlePageMessage, AWrongTokenGetsNoAnswerAndOneEscapedLine) {
    // 64 newlines, then 'a's up to 100,000 bytes. Only the first 64 bytes are shown, so the line
    // stays bounded even for a huge token.
    const std::string long_token = std::string(64, '\n') + std::string(100'000 - 64, 'a');
    const struct {
        std::string sent;
        std::string shown;  // what the line names, after "received "
    } cases[] = {
        {"", "\"\""},
        {"0123456789abcdefghiJ", "\"0123456789abcdefghiJ\""},
        {"0123456789abcdefghij0", "\"0123456789abcdefghij0\""},
        {"x\nforged line\r\x1b[2J", "\"x\\x0aforged line\\x0d\\x1b[2J\""},
        {std::string(64, 'b'), "\"" + std::string(64, 'b') + "\""},
        {std::string(65, 'b'), "\"" + std::string(64, 'b') + "\"... (65 bytes)"},
        // Cut before escaping: 64 bytes shown, each as its four-character escape.
        {long_token, "\"" + escape_for_log(std::string(64, '\n')) + "\"... (100000 bytes)"},
    };
    // Each case gets a fresh shell, and stderr is captured around its single call.
    for (const auto& c : cases) {
        FakeShell shell;
        testing::internal::CaptureStderr();
        const auto answer = shell.call("plugin:window|title", "app://localhost", c.sent);
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(answer) << c.shown;
        EXPECT_TRUE(shell.reached.empty());
        // Exactly one line is written. Control bytes in the token appear as \xNN escapes, so a
        // sent newline cannot start a log line of its own. Past 64 bytes, the token's total size
        // follows the quotes.
        EXPECT_EQ(written, "the page call's ipc token did not match; received " + c.shown + "\n");
    }
    // A backslash is escaped too, so "\x0a" in the log always stands for an escaped byte and never
    // for text that was sent.
    EXPECT_EQ(escape_for_log("x\nforged\\"), "x\\x0aforged\\x5c");
}

// The body is read after the access check and only for a call that goes to a service: what a
// refused page sends costs nothing to read.
TEST(HandlePageMessage, TheBodyIsReadOnlyForACallThatPassedTheCheck) {
    // reads counts calls to the body reader.
    struct Row {
        const char* command;
        const char* page;
        const char* sent_token;
        int reads;
        std::optional<std::string> error;  // of the answer; nothing: no answer
    };
    // Only the first row passes both the token and the policy checks. Its body reader fails, and
    // that failure text becomes the answer. The forged-token row gets no answer at all.
    const Row rows[] = {
        {"plugin:window|title", "app://localhost", token, 1, "the call's body is not JSON"},
        {"plugin:window|title", "https://example.com", token, 0,
         "Command plugin:window|title not allowed by ACL"},
        {"plugin:window|close", "app://localhost", token, 0,
         "Command plugin:window|close not allowed by ACL"},
        {"greet", "app://localhost", token, 0, "Command greet not found"},
        {"plugin:window|title", "app://localhost", "forged", 0, std::nullopt},
    };
    for (const Row& row : rows) {
        FakeShell shell;
        int reads = 0;
        testing::internal::CaptureStderr();
        const auto answer = shell.call(row.command, row.page, row.sent_token,
                                       [&]() -> std::expected<PageCallBody, std::string> {
                                           ++reads;
                                           return std::unexpected("the call's body is not JSON");
                                       });
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(reads, row.reads) << row.command << " " << row.page;
        ASSERT_EQ(answer.has_value(), row.error.has_value()) << row.command;
        if (answer) EXPECT_EQ(answer->error(), *row.error);
        // The responder is never reached in any row, because a failed body read also ends the
        // call.
        EXPECT_TRUE(shell.reached.empty());
    }
}

TEST(HandlePageMessage, TokenComparison) {
    // Strings of different lengths are never equal, even when one is a prefix of the other. A
    // trailing NUL byte counts as a byte, so the 20-byte view ending in \0 differs from the token.
    EXPECT_TRUE(tokens_equal(token, token));
    EXPECT_FALSE(tokens_equal("0123456789abcdefghi", token));
    EXPECT_FALSE(tokens_equal(std::string_view("0123456789abcdefghi\0", 20), token));
    EXPECT_FALSE(tokens_equal("", "x"));
    EXPECT_TRUE(tokens_equal("", ""));
}

TEST(SplitCommand, ServiceAndCommandNames) {
    struct Row {
        const char* text;
        const char* service;
        const char* command;
    };
    // After "plugin:", the text up to the first '|' is the service and the next part, up to any
    // further '|', is the command. Without the prefix, the whole text is the command and the
    // service is empty.
    const Row rows[] = {
        {"plugin:window|title", "window", "title"},
        {"plugin:window|title|extra", "window", "title"},
        {"plugin:window", "window", ""},
        {"plugin:|x", "", "x"},
        {"greet", "", "greet"},
    };
    for (const Row& row : rows) {
        const CommandName name = split_command(row.text);
        EXPECT_EQ(name.service, row.service) << row.text;
        EXPECT_EQ(name.command, row.command) << row.text;
    }
}

}  // namespace
}  // namespace lorvan
