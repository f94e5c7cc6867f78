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
// The call's arguments, or the error text that answers the call when they cannot be read.
using PageCallBodyReader = std::function<std::expected<PageCallBody, std::string>()>;

struct PageCall {
    std::string command;
    std::string page_address;
    std::string token;
    // Run only once the call has passed the access check, and only while the call is being
    // handled: what a refused call sends is never read. None stands for an empty object.
    PageCallBodyReader read_body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string callback_id;  // the page-side function that takes the answer
    std::string error_id;     // ... and the one that takes the error
    // The calling document, as its page script names it: what is sent back to the page runs
    // only in that document.
    std::string document;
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
    const std::string& document;  // the calling document
};

}  // namespace lorvan
