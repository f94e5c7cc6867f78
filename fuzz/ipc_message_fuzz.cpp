// The message road's handler with the shipped grants. Input: a mode byte, then the poster's
// address and the message text, separated by a 0xFF byte; the mode decides whether the text is
// prefixed with the right token as the page script writes it. A message that does not open
// with the token is never answered and reaches no service; one that does is answered at most
// once (not at all when its opening is not the page script's), and its answer is one settleCall
// naming the calling document.
#include <mutex>
#include <optional>
#include <string>

#include "access/access_policy.hpp"
#include "access/ipc_road.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace lorvan;

constexpr std::string_view token = "0123456789abcdefghij";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const AccessPolicy policy = build_access_policy();
    static const OriginRules rules = origin_rules_for("app://localhost");
    static std::mutex lock;
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const auto [address, text] = fuzz::split_at_ff(fuzz::as_text(data + 1, size - 1));
    const std::string message =
        mode & 1 ? R"({"invokeKey":")" + std::string(token) + "\"" + std::string(text) : std::string(text);

    int answers = 0;
    bool reached = false;
    std::string script;
    const PageCallSite site{
        policy, lock, std::string(token), rules, [] { return std::string("main"); }, "main",
        "plugin:__LORVAN_CHANNEL__|fetch",
        [&](const ServiceCall&) -> std::optional<PageAnswer> {
            reached = true;
            return PageAnswer(nlohmann::json("title"));
        }};
    answer_ipc_message(site, message, std::string(address), [&](std::string s) {
        ++answers;
        script = std::move(s);
    });

    const bool opens_with_token = message.starts_with(R"({"invokeKey":")" + std::string(token) + "\"");
    if (!opens_with_token) {
        FUZZ_CHECK(answers == 0);
        FUZZ_CHECK(!reached);
        return 0;
    }
    FUZZ_CHECK(answers <= 1);
    const MessageHead head = read_message_head(message);
    FUZZ_CHECK(answers == (head.complete ? 1 : 0));
    if (answers == 1) {
        FUZZ_CHECK(script.starts_with("window.__LORVAN_INTERNALS__.settleCall("));
        FUZZ_CHECK(script.ends_with(", " + nlohmann::json(head.document).dump(-1, ' ', true) + ");"));
    }
    return 0;
}
