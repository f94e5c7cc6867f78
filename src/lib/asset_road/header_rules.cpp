/*
 * Byte-level HTTP header checks: a name must be a non-empty run of token characters, and a value
 * is tested against one of two alphabets.
 */
#include "asset_road/header_rules.hpp"

#include <algorithm>
#include <string_view>

namespace lorvan {

bool is_http_token(std::string_view text) {
    constexpr std::string_view marks = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::ranges::all_of(text, [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               marks.find(c) != std::string_view::npos;
    });
}

// Allows tab and every byte from 32 up except 127, so UTF-8 text passes but CR, LF and other
// controls do not.
bool is_acceptable_header_value(std::string_view value) {
    return std::ranges::all_of(value, [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c == '\t' || (c >= 32 && c != 127);
    });
}

// Printable ASCII and tab only; any byte of 128 or above fails.
bool is_plain_header_value(std::string_view value) {
    return std::ranges::all_of(value, [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c == '\t' || (c >= 32 && c <= 126);
    });
}

}  // namespace lorvan
