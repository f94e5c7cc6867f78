// The fatal stop for an error result that was expected not to occur: the message (or a fixed
// text), ": ", then the error's debug form.
#pragma once

#include <expected>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/debug_form.hpp"
#include "runtime/fatal_error.hpp"

namespace lorvan {

inline constexpr std::string_view expected_result_was_error = "an expected result was an error";

template <class E>
[[noreturn]] void fail_result_unwrap(std::string_view message, const E& error,
                                     std::source_location where = std::source_location::current()) {
    std::string text(message.empty() ? expected_result_was_error : message);
    text += ": ";
    text += debug_text(error);
    fatal_error(text, where);
}

// The value of a result expected to succeed; its error is a fatal stop located at `where`.
template <class T, class E>
T expect_ok(std::expected<T, E>&& result, std::string_view message = {},
            std::source_location where = std::source_location::current()) {
    if (!result) fail_result_unwrap(message, result.error(), where);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace lorvan
