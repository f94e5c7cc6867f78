// The page-message handler with the shipped grants. Input: a mode byte, then command, page
// address, window label and body, separated by 0xFF bytes. A call with a wrong token is never
// answered and reaches no service; any other call is answered exactly once; a "plugin:" call
// reaches a service only when the command is granted, the window is "main" and the page is
// the application's own (the channel's fetch aside), and its body is read only then.
#include <mutex>
#include <optional>
#include <string>

#include "access/access_policy.hpp"
#include "access/page_message.hpp"
#include "fuzz_support.hpp"

namespace {

using namespace lorvan;

constexpr std::string_view token = "0123456789abcdefghij";
constexpr std::string_view channel_fetch = "plugin:__LORVAN_CHANNEL__|fetch";

std::string_view take_field(std::string_view& rest) {
    const auto [field, after] = fuzz::split_at_ff(rest);
    rest = after;
    return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const AccessPolicy policy = build_access_policy();
    static const OriginRules rules = origin_rules_for("app://localhost");
    static std::mutex lock;
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    std::string_view rest = fuzz::as_text(data + 1, size - 1);
    PageCall call;
    call.command = std::string(take_field(rest));
    call.page_address = std::string(take_field(rest));
    const std::string window = std::string(take_field(rest));
    const std::string_view body = rest;
    // Mostly the right token: a wrong one only writes its line and stops.
    const bool right_token = mode % 4 != 3;
    call.token = right_token ? std::string(token) : std::string(window);
    int reads = 0;
    call.read_body = [&, json = (mode & 4) != 0]() -> std::expected<PageCallBody, std::string> {
        ++reads;
        if (!json) return PageCallBody(std::vector<std::uint8_t>(body.begin(), body.end()));
        nlohmann::json value = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
        if (value.is_discarded()) return std::unexpected(std::string("the call's body is not JSON"));
        return PageCallBody(std::move(value));
    };

    int answers = 0;
    std::optional<std::string> reached;
    const PageCallSite site{
        policy, lock, std::string(token), rules, [&] { return window; }, "main", std::string(channel_fetch),
        [&](const ServiceCall& service_call) -> std::optional<PageAnswer> {
            reached = service_call.service;
            if (service_call.service == "window") return PageAnswer(nlohmann::json("title"));
            return std::nullopt;
        }};
    const std::string command = call.command;
    const std::string page = call.page_address;
    handle_page_message(site, std::move(call), [&](PageAnswer) { ++answers; });

    if (!right_token && !tokens_equal(window, token)) {
        FUZZ_CHECK(answers == 0);
        FUZZ_CHECK(!reached);
        return 0;
    }
    FUZZ_CHECK(answers == 1);
    FUZZ_CHECK(reads <= 1);
    if (reads == 1 && command != channel_fetch) {
        FUZZ_CHECK(command.starts_with("plugin:"));
        FUZZ_CHECK(policy.granted_commands.contains(command));
        FUZZ_CHECK(window == "main");
        FUZZ_CHECK(classify_caller_origin(page, rules).is_local());
    }
    if (reached && command != channel_fetch) {
        FUZZ_CHECK(command.starts_with("plugin:"));
        FUZZ_CHECK(policy.granted_commands.contains(command));
        FUZZ_CHECK(window == "main");
        FUZZ_CHECK(classify_caller_origin(page, rules).is_local());
    }
    return 0;
}
