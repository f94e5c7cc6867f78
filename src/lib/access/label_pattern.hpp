// Shell-style glob patterns for window and web-view labels ("main", "editor-*", "[!a]?").
// Matching covers the whole label and is case-sensitive; "/", "\" and a leading "." are
// ordinary characters.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace lorvan {

struct CharSpecifier {
    char first;
    char last;  // == first for a single character
};

struct GlobToken {
    enum class Kind {
        literal,           // one exact character
        any_char,          // "?"
        any_sequence,      // "*"
        any_components,    // "**" as a whole component, with its separator when it has one
        any_within,        // "[...]"
        any_except,        // "[!...]"
    };
    Kind kind;
    char character = 0;
    std::vector<CharSpecifier> specifiers;
};

struct LabelPattern {
    std::string source;
    std::vector<GlobToken> tokens;
    bool is_recursive = false;  // holds "**"

    bool matches(std::string_view label) const;
};

struct GlobError {
    std::size_t position;
    std::string message;
};

// How a fatal stop shows the error: "GlobError { position: 3, message: \"...\" }".
std::string debug_form(const GlobError& error);

std::expected<LabelPattern, GlobError> compile_glob(std::string_view pattern);

}  // namespace lorvan
