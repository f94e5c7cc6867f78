// The URL Pattern standard's pattern syntax for one component: tokens, the part list, and the
// two texts made from it (the regular expression and the canonical pattern text).
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvan {

enum class PatternTokenKind { open, close, regexp, name, character, escaped, modifier, asterisk, invalid, end };

struct PatternToken {
    PatternTokenKind kind;
    std::size_t index;  // in code points
    std::u32string value;
};

// strict: a bad ":" , "(" or trailing "\" is an error; lenient (splitting a whole address)
// keeps it as an invalid token, so "https:" and ":8080" split as they should.
std::expected<std::vector<PatternToken>, std::string> tokenize_pattern(std::u32string_view text, bool strict);

enum class PartKind { fixed, regexp, segment_wildcard, full_wildcard };
enum class PartModifier { none, optional, zero_or_more, one_or_more };

struct PatternPart {
    PartKind kind = PartKind::fixed;
    std::string value;  // fixed text, or the regular expression of a regexp part
    PartModifier modifier = PartModifier::none;
    std::string name;
    std::string prefix;
    std::string suffix;
};

struct PatternOptions {
    std::string delimiter;  // "" or one character
    std::string prefix;
};

// Canonicalises a fixed text of the component, or says why it cannot be.
using EncodingCallback = std::function<std::expected<std::string, std::string>(std::string_view)>;

std::expected<std::vector<PatternPart>, std::string> parse_pattern_text(std::string_view pattern,
                                                                        const PatternOptions& options,
                                                                        const EncodingCallback& encode);

std::string segment_wildcard_regexp(const PatternOptions& options);

// "^...$" with each group's name in order; regexp parts are inserted as they are given.
std::string generate_regexp(const std::vector<PatternPart>& parts, const PatternOptions& options,
                            std::vector<std::string>& names);

std::string generate_pattern_text(const std::vector<PatternPart>& parts, const PatternOptions& options);

std::string escape_pattern_text(std::string_view text);
std::string escape_regexp_text(std::string_view text);

}  // namespace lorvan
