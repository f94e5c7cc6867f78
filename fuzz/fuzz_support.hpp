// What every fuzz target shares: a check that turns a wrong answer into a finding, and the
// one split of an input into a pattern and a text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

// A wrong answer aborts, so libFuzzer keeps the input as it keeps a crash.
#define FUZZ_CHECK(condition)                                                                 \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "fuzz invariant failed: %s (%s:%d)\n", #condition, __FILE__, \
                         __LINE__);                                                           \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

namespace lorvan::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The text before the first 0xFF byte, and the rest (empty when there is no 0xFF).
inline std::pair<std::string_view, std::string_view> split_at_ff(std::string_view text) {
    const std::size_t at = text.find('\xff');
    if (at == std::string_view::npos) return {text, {}};
    return {text.substr(0, at), text.substr(at + 1)};
}

}  // namespace lorvan::fuzz
