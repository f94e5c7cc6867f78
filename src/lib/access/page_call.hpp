// A call from a page into the shell, and how the shell answers it, whichever road it took
// (a POST on the "ipc" scheme or a message posted to the web-view host).
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "access/access_policy.hpp"

namespace lorvan {

using PageCallBody = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

struct PageCall {
    std::string command;
    std::string page_address;
    std::string token;
    PageCallBody body = nlohmann::json::object();
    std::vector<std::pair<std::string, std::string>> headers;
    std::string callback_id;  // the page-side function that takes the answer
    std::string error_id;     // ... and the one that takes the error
};

// The answer value, or the error text that rejects the page's call.
using PageAnswer = std::expected<nlohmann::json, std::string>;
using PageCallResponder = std::function<void(PageAnswer)>;

// What a service receives: the command name (without "plugin:" and service), the body and the
// grants that let the call through.
struct ServiceCall {
    std::string service;
    std::string command;
    const PageCallBody& body;
    const std::vector<CommandGrant>& grants;
};

}  // namespace lorvan
