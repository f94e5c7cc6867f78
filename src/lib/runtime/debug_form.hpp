// The debug form of a value in failure messages: an error type provides `debug_form(const E&)`
// next to it (found by argument-dependent lookup); texts are shown quoted and escaped.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace lorvan {

std::string quoted_debug_form(std::string_view text);

template <class E>
concept HasDebugForm = requires(const E& error) {
    { debug_form(error) } -> std::convertible_to<std::string>;
};

template <class E>
concept HasMessage = requires(const E& error) {
    { error.message() } -> std::convertible_to<std::string>;
};

template <class E>
std::string debug_text(const E& error) {
    if constexpr (HasDebugForm<E>) {
        return debug_form(error);
    } else if constexpr (std::convertible_to<const E&, std::string_view>) {
        return quoted_debug_form(std::string_view(error));
    } else if constexpr (HasMessage<E>) {
        return quoted_debug_form(std::string(error.message()));
    } else {
        static_assert(HasDebugForm<E>, "give the error type a debug_form(const E&)");
        return {};
    }
}

}  // namespace lorvan
