/*
 * Turns one component's pattern text into a part list, and a part list back into a regular
 * expression or canonical pattern text. tokenize_pattern splits the decoded code points into
 * tokens that always end with an end token. PatternParser walks those tokens once. It gathers
 * literal text in a pending buffer that becomes a fixed part whenever a group or the end
 * intervenes, and it sends every fixed text, prefix and suffix through the encoding callback.
 * generate_regexp and generate_pattern_text each read a finished part list on their own. Both
 * rebuild the segment wildcard from the options' delimiter rather than storing it in the part.
 */
#include "access/url_pattern_syntax.hpp"

#include <set>
#include <utility>

#include <unicode/uchar.h>

#include "url/unicode_text.hpp"

namespace lorvan {
namespace {

// Group-name rule: "$" and "_" are accepted anywhere. Otherwise the first code point needs the
// Unicode ID_Start property, and later ones need ID_Continue or must be a zero-width non-joiner
// (U+200C) or joiner (U+200D). It is also used when writing pattern text, to tell whether the
// following text would run into a name.
bool is_name_code_point(char32_t c, bool first) {
    if (c == '$' || c == '_') return true;
    if (first) return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ID_START);
    return c == 0x200C || c == 0x200D || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ID_CONTINUE);
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Tokenizes in one left-to-right pass. `i` only moves forward through `add`, so every branch must
// call it, directly or through `error`, or the loop never ends. Each token records the code-point
// index where it starts, which is later used for error positions.
std::expected<std::vector<PatternToken>, std::string> tokenize_pattern(std::u32string_view text, bool strict) {
    std::vector<PatternToken> tokens;
    const std::size_t n = text.size();
    std::size_t i = 0;
    // Appends a token whose value is text[value_at, value_at + length) but whose index is the
    // current position, then jumps to `next`. For an escape "\a" at 3, the token has index 3 and
    // value "a", and scanning resumes at 5.
    auto add = [&](PatternTokenKind kind, std::size_t next, std::size_t value_at, std::size_t length) {
        tokens.push_back({kind, i, std::u32string(text.substr(value_at, length))});
        i = next;
    };
    // Strict: the error. Lenient: what was read becomes one invalid token.
    auto error = [&](std::string why, std::size_t next, std::size_t value_at) -> std::expected<void, std::string> {
        if (strict) return std::unexpected(std::move(why));
        // The invalid token spans from value_at up to next, so nothing read is lost and scanning
        // resumes right after it.
        add(PatternTokenKind::invalid, next, value_at, next - value_at);
        return {};
    };
    while (i < n) {
        const char32_t c = text[i];
        if (c == '*') {
            add(PatternTokenKind::asterisk, i + 1, i, 1);
        } else if (c == '+' || c == '?') {
            add(PatternTokenKind::modifier, i + 1, i, 1);
        } else if (c == '\\') {
            // A lone trailing backslash has nothing to escape; leniently it becomes a
            // one-code-point invalid token.
            if (i + 1 == n) {
                if (auto e = error("a pattern cannot end with \"\\\"", i + 1, i); !e) return std::unexpected(e.error());
                continue;
            }
            add(PatternTokenKind::escaped, i + 2, i + 1, 1);
        } else if (c == '{') {
            add(PatternTokenKind::open, i + 1, i, 1);
        } else if (c == '}') {
            add(PatternTokenKind::close, i + 1, i, 1);
        } else if (c == ':') {
            std::size_t j = i + 1;
            while (j < n && is_name_code_point(text[j], j == i + 1)) ++j;
            // No name code point followed the colon. Leniently, only the colon itself becomes an
            // invalid token, and scanning continues at the next code point.
            if (j == i + 1) {
                if (auto e = error("a group name is missing after \":\"", i + 1, i); !e) return std::unexpected(e.error());
                continue;
            }
            // The name token's value excludes the colon: ":id/" gives value "id" and resumes at
            // the "/".
            add(PatternTokenKind::name, j, i + 1, j - i - 1);
        } else if (c == '(') {
            // Scans to the matching ")" while tracking nesting depth. j ends one past that
            // parenthesis, or at the offending code point when a rule fails, which is also where a
            // lenient invalid token stops.
            std::size_t depth = 1;
            std::size_t j = i + 1;
            std::string why;
            while (j < n) {
                const char32_t d = text[j];
                if (d >= 0x80) {
                    why = "a regular expression group must be ASCII";
                    break;
                }
                // A "?" directly after the opening parenthesis is refused; a "?" elsewhere, as in
                // "(a?)", is fine.
                if (j == i + 1 && d == '?') {
                    why = "a regular expression group cannot start with \"?\"";
                    break;
                }
                // An escape consumes two code points, so an escaped parenthesis never changes
                // depth. The escaped code point must exist and be ASCII.
                if (d == '\\') {
                    if (j + 1 == n || text[j + 1] >= 0x80) {
                        why = "a bad escape in a regular expression group";
                        break;
                    }
                    j += 2;
                    continue;
                }
                // Only the ")" that brings depth to zero ends the group: in "(a(?:b))" the inner
                // one drops depth to 1 and scanning goes on.
                if (d == ')') {
                    if (--depth == 0) {
                        ++j;
                        break;
                    }
                } else if (d == '(') {
                    // A nested group is allowed only when a "?" follows its parenthesis at once,
                    // as in "(?:".
                    ++depth;
                    if (j + 1 == n || text[j + 1] != '?') {
                        why = "capturing groups are not allowed inside a regular expression group";
                        break;
                    }
                }
                ++j;
            }
            // Reaching the end with depth above zero means the closing ")" was never found.
            if (why.empty() && depth != 0) why = "a regular expression group is not closed";
            // This is checked only once the group has closed, when j is at least i + 2: "()" at 0
            // gives j = 2 and a content length of 0.
            if (why.empty() && j - i - 2 == 0) why = "a regular expression group is empty";
            if (!why.empty()) {
                if (auto e = error(why, j, i); !e) return std::unexpected(e.error());
                continue;
            }
            // The value is the text between the parentheses: "(a|b)" at 0 gives j = 5 and value
            // "a|b".
            add(PatternTokenKind::regexp, j, i + 1, j - i - 2);
        } else {
            // Everything else, including "/", "." and a stray ")", is a literal character token.
            add(PatternTokenKind::character, i + 1, i, 1);
        }
    }
    // The end token is what the parser must finally accept, and its index n reports errors found
    // at the very end.
    tokens.push_back({PatternTokenKind::end, n, {}});
    return tokens;
}

// Backslash-escapes each byte found in the metacharacter set. The UTF-8 bytes of other characters
// never fall in the set and pass unchanged, so "a.b/c" becomes "a\.b\/c".
std::string escape_regexp_text(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (std::string_view(".+*?^${}()[]|/\\").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// Escapes the characters the tokenizer treats as syntax so they read back as literal tokens; "/"
// and "." are left as they are.
std::string escape_pattern_text(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (std::string_view("+*?:{}()\\").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// A lazy one-or-more run of anything but the delimiter: "/" gives "[^\/]+?". An empty delimiter
// gives "[^]+?", which the parser still compares against but generate_regexp replaces before use.
std::string segment_wildcard_regexp(const PatternOptions& options) {
    return "[^" + escape_regexp_text(options.delimiter) + "]+?";
}

namespace {

constexpr std::string_view full_wildcard_regexp = ".*";

// Single-use converter from tokens to parts. parse moves parts_ out, so it must be called only
// once. Literal text accumulates in pending_ and is encoded only when a group or the end forces
// it, so adjacent literals merge into one fixed part.
class PatternParser {
public:
    PatternParser(std::vector<PatternToken> tokens, const PatternOptions& options, const EncodingCallback& encode)
        : tokens_(std::move(tokens)), options_(options), encode_(encode),
          segment_wildcard_(segment_wildcard_regexp(options)) {}

    // Each round tries, in order: an optional character followed by a name and/or regexp or
    // wildcard (a group with an implicit prefix), a lone literal, a "{...}" group, and finally the
    // end token. Anything else, such as a stray "}" or a leading modifier, is an error.
    std::expected<std::vector<PatternPart>, std::string> parse() {
        while (next_ < tokens_.size()) {
            const PatternToken* char_token = take(PatternTokenKind::character);
            const PatternToken* name_token = take(PatternTokenKind::name);
            const PatternToken* regexp_token = take_regexp_or_wildcard(name_token);
            // When the character before a group equals the configured prefix, like "/" in "/:id",
            // it becomes the part's prefix. Any other character, like "a" in "a:id", is pushed
            // onto pending_ as literal text ahead of the group.
            if (name_token || regexp_token) {
                std::string prefix = char_token ? encode_utf8(char_token->value) : "";
                if (prefix != options_.prefix) {
                    pending_ += prefix;
                    prefix.clear();
                }
                // Pending literal text must become its own fixed part before the group is added,
                // so parts stay in textual order.
                if (auto flushed = flush_pending(); !flushed) return std::unexpected(flushed.error());
                const PatternToken* modifier = take_modifier();
                if (auto added = add_part(prefix, name_token, regexp_token, "", modifier); !added)
                    return std::unexpected(added.error());
                continue;
            }
            // A character not followed by a group, or an escaped code point, is plain literal
            // text.
            const PatternToken* fixed = char_token ? char_token : take(PatternTokenKind::escaped);
            if (fixed) {
                pending_ += encode_utf8(fixed->value);
                continue;
            }
            // Inside braces, the prefix and suffix are runs of literal tokens, and both the name
            // and the regexp are optional; "{abc}" with no modifier is just literal text.
            if (take(PatternTokenKind::open)) {
                std::string prefix = consume_text();
                const PatternToken* inner_name = take(PatternTokenKind::name);
                const PatternToken* inner_regexp = take_regexp_or_wildcard(inner_name);
                std::string suffix = consume_text();
                // The error position is that of the token standing where "}" was expected.
                if (!take(PatternTokenKind::close))
                    return std::unexpected("a \"{\" group is not closed at " + std::to_string(at_index()));
                const PatternToken* modifier = take_modifier();
                if (auto added = add_part(prefix, inner_name, inner_regexp, suffix, modifier); !added)
                    return std::unexpected(added.error());
                continue;
            }
            // Reached only when no other form matched. Flushing here gives trailing literal text
            // its fixed part before the end token is consumed; after that, next_ passes the last
            // token and the loop stops.
            if (auto flushed = flush_pending(); !flushed) return std::unexpected(flushed.error());
            if (!take(PatternTokenKind::end))
                return std::unexpected("unexpected \"" + encode_utf8(tokens_[next_].value) + "\" at " +
                                       std::to_string(at_index()));
        }
        return std::move(parts_);
    }

private:
    std::size_t at_index() const { return tokens_[next_].index; }

    // Consumes the next token only when it has the given kind. Returned pointers point into
    // tokens_, which is never resized while parsing.
    const PatternToken* take(PatternTokenKind kind) {
        if (next_ >= tokens_.size() || tokens_[next_].kind != kind) return nullptr;
        return &tokens_[next_++];
    }
    // Here an asterisk counts as the "zero or more" modifier, not as a wildcard.
    const PatternToken* take_modifier() {
        if (const PatternToken* t = take(PatternTokenKind::modifier)) return t;
        return take(PatternTokenKind::asterisk);
    }
    // After a name, "*" is the name's modifier, not a wildcard.
    const PatternToken* take_regexp_or_wildcard(const PatternToken* name_token) {
        if (const PatternToken* t = take(PatternTokenKind::regexp)) return t;
        return name_token ? nullptr : take(PatternTokenKind::asterisk);
    }
    // Reads a run of character and escaped tokens as UTF-8 text; it returns "" when the next token
    // is neither.
    std::string consume_text() {
        std::string text;
        while (true) {
            const PatternToken* t = take(PatternTokenKind::character);
            if (!t) t = take(PatternTokenKind::escaped);
            if (!t) return text;
            text += encode_utf8(t->value);
        }
    }
    // Emits pending_ as one encoded fixed part. std::exchange empties it before encoding, so it is
    // emptied even when the callback fails.
    std::expected<void, std::string> flush_pending() {
        if (pending_.empty()) return {};
        auto encoded = encode_(std::exchange(pending_, {}));
        if (!encoded) return std::unexpected(encoded.error());
        parts_.push_back({PartKind::fixed, std::move(*encoded), PartModifier::none, "", "", ""});
        return {};
    }

    // Builds the part for one group. A brace group with no name, no regexp and no modifier only
    // adds literal text. With a modifier but nothing else, it becomes a modified fixed part, or
    // nothing when its text is empty.
    std::expected<void, std::string> add_part(const std::string& prefix, const PatternToken* name_token,
                                              const PatternToken* regexp_token, const std::string& suffix,
                                              const PatternToken* modifier_token) {
        PartModifier modifier = PartModifier::none;
        if (modifier_token) {
            const char32_t m = modifier_token->value[0];
            // Any modifier token other than "?" or "*" is "+", the only other text such a token
            // carries.
            modifier = m == '?' ? PartModifier::optional : m == '*' ? PartModifier::zero_or_more : PartModifier::one_or_more;
        }
        if (!name_token && !regexp_token && modifier == PartModifier::none) {
            pending_ += prefix;
            return {};
        }
        // Pending text before this group is emitted first, to keep textual order.
        if (auto flushed = flush_pending(); !flushed) return flushed;
        if (!name_token && !regexp_token) {
            if (prefix.empty()) return {};
            auto encoded = encode_(prefix);
            if (!encoded) return std::unexpected(encoded.error());
            parts_.push_back({PartKind::fixed, std::move(*encoded), modifier, "", "", ""});
            return {};
        }
        std::string value;
        // No regexp means the segment wildcard; an unnamed asterisk means the full wildcard.
        if (!regexp_token) value = segment_wildcard_;
        else if (regexp_token->kind == PatternTokenKind::asterisk) value = full_wildcard_regexp;
        else value = encode_utf8(regexp_token->value);
        PartKind kind = PartKind::regexp;
        // The kind comes from the final text. An explicit "(.*)" is the same full wildcard as "*",
        // and a regexp spelled exactly like the segment wildcard (e.g. "[^\/]+?" for delimiter
        // "/") is a segment wildcard. Both kinds keep an empty value.
        if (value == segment_wildcard_) {
            kind = PartKind::segment_wildcard;
            value.clear();
        } else if (value == full_wildcard_regexp) {
            kind = PartKind::full_wildcard;
            value.clear();
        }
        // The counter advances only for unnamed groups, so ":a(x)(y)" names its groups "a" and
        // "0".
        std::string name = name_token ? encode_utf8(name_token->value) : std::to_string(next_number_++);
        // A repeated name is an error. Numeric names cannot clash with written ones, since a
        // written name must start with "$", "_" or an ID_Start code point, which excludes digits.
        if (!names_.insert(name).second) return std::unexpected("the group name \"" + name + "\" is used twice");
        // Only the prefix and suffix go through the callback; the regexp value is stored as
        // written.
        auto encoded_prefix = encode_(prefix);
        if (!encoded_prefix) return std::unexpected(encoded_prefix.error());
        auto encoded_suffix = encode_(suffix);
        if (!encoded_suffix) return std::unexpected(encoded_suffix.error());
        parts_.push_back({kind, std::move(value), modifier, std::move(name), std::move(*encoded_prefix),
                          std::move(*encoded_suffix)});
        return {};
    }

    std::vector<PatternToken> tokens_;
    // Held by reference, so the caller's options must outlive the parser.
    const PatternOptions& options_;
    // Held by reference, like options_.
    const EncodingCallback& encode_;
    // Computed once and compared against every group's regexp text.
    std::string segment_wildcard_;
    // Index of the next unconsumed token.
    std::size_t next_ = 0;
    // Next numeric name to hand to an unnamed group.
    std::size_t next_number_ = 0;
    // Literal UTF-8 text not yet encoded into a fixed part.
    std::string pending_;
    std::vector<PatternPart> parts_;
    // Every group name used so far, for the duplicate check.
    std::set<std::string> names_;
};

std::string_view modifier_text(PartModifier modifier) {
    switch (modifier) {
    case PartModifier::none: return "";
    case PartModifier::optional: return "?";
    case PartModifier::zero_or_more: return "*";
    case PartModifier::one_or_more: return "+";
    }
    return "";
}

}  // namespace

// Tokenizes strictly, so the parser never sees an invalid token; the parser lives only for this
// call.
std::expected<std::vector<PatternPart>, std::string> parse_pattern_text(std::string_view pattern,
                                                                        const PatternOptions& options,
                                                                        const EncodingCallback& encode) {
    auto tokens = tokenize_pattern(decode_utf8(pattern), true);
    if (!tokens) return std::unexpected(tokens.error());
    return PatternParser(std::move(*tokens), options, encode).parse();
}

// Wraps each non-fixed part's value in one capturing group of its own and appends the part's name
// to `names`, which is appended to, not cleared.
std::string generate_regexp(const std::vector<PatternPart>& parts, const PatternOptions& options,
                            std::vector<std::string>& names) {
    std::string result = "^";
    for (const PatternPart& part : parts) {
        const std::string_view modifier = modifier_text(part.modifier);
        if (part.kind == PartKind::fixed) {
            // A modified fixed text is wrapped so the modifier covers all of it: "ab" with "?"
            // gives "(?:ab)?".
            if (part.modifier == PartModifier::none) result += escape_regexp_text(part.value);
            else result += "(?:" + escape_regexp_text(part.value) + ")" + std::string(modifier);
            continue;
        }
        names.push_back(part.name);
        std::string value = part.value;
        // RE2 reads "[^]" as an unclosed class: any one character is "(?s:.)" there.
        if (part.kind == PartKind::segment_wildcard)
            value = options.delimiter.empty() ? "(?s:.)+?" : segment_wildcard_regexp(options);
        else if (part.kind == PartKind::full_wildcard) value = full_wildcard_regexp;
        // A part that matches at most once needs one plain capture; a repeated part keeps all its
        // repetitions inside a single capture.
        const bool single = part.modifier == PartModifier::none || part.modifier == PartModifier::optional;
        // With no prefix or suffix and delimiter "/", ":id" gives "([^\/]+?)" and ":id+" gives
        // "((?:[^\/]+?)+)".
        if (part.prefix.empty() && part.suffix.empty()) {
            if (single) result += "(" + value + ")" + std::string(modifier);
            else result += "((?:" + value + ")" + std::string(modifier) + ")";
            continue;
        }
        const std::string prefix = escape_regexp_text(part.prefix);
        const std::string suffix = escape_regexp_text(part.suffix);
        // For example, prefix "/" with "?" gives "(?:\/([^\/]+?))?": the prefix is optional
        // together with the value but stays outside the capture.
        if (single) {
            result += "(?:" + prefix + "(" + value + ")" + suffix + ")" + std::string(modifier);
            continue;
        }
        // The capture holds the first value and then any number of suffix, prefix and value
        // repeats. With prefix "/" and "+", matching "/a/b" captures "a/b". For zero_or_more, the
        // trailing "?" makes the whole group optional.
        result += "(?:" + prefix + "((?:" + value + ")(?:" + suffix + prefix + "(?:" + value + "))*)" + suffix + ")";
        if (part.modifier == PartModifier::zero_or_more) result += "?";
    }
    return result + "$";
}

// Writes the parts as pattern text. It uses the short form (":name", "*", a bare prefix) where the
// parser would read it back the same way, and braces, an explicit "(...)" or a backslash where it
// would not.
std::string generate_pattern_text(const std::vector<PatternPart>& parts, const PatternOptions& options) {
    std::string result;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const PatternPart& part = parts[index];
        const PatternPart* previous = index > 0 ? &parts[index - 1] : nullptr;
        const PatternPart* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
        const std::string_view modifier = modifier_text(part.modifier);
        if (part.kind == PartKind::fixed) {
            if (part.modifier == PartModifier::none) result += escape_pattern_text(part.value);
            else result += "{" + escape_pattern_text(part.value) + "}" + std::string(modifier);
            continue;
        }
        // Generated names start with a digit and written ones cannot, so a leading digit marks an
        // unnamed group whose name is not written.
        const bool custom_name = !is_ascii_digit(part.name[0]);
        // Braces are needed for a suffix, or for a prefix other than the configured one, because
        // the parser only takes the configured prefix implicitly.
        bool needs_grouping = !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
        // A bare ":name" followed by text starting with a name code point would absorb that text
        // into the name, so "{:id}x" is written rather than ":idx". One followed by an unnamed
        // group would take that group as its regexp or modifier. Both cases need braces.
        if (!needs_grouping && custom_name && part.kind == PartKind::segment_wildcard &&
            part.modifier == PartModifier::none && next && next->prefix.empty() && next->suffix.empty()) {
            if (next->kind == PartKind::fixed) {
                const std::u32string first = decode_utf8(next->value);
                needs_grouping = !first.empty() && is_name_code_point(first[0], false);
            } else {
                needs_grouping = is_ascii_digit(next->name[0]);
            }
        }
        // Without braces, a group right after fixed text ending in the prefix character would take
        // that character as its prefix when read back. Fixed "a/" followed by ":id" is written
        // "a/{:id}".
        if (!needs_grouping && part.prefix.empty() && previous && previous->kind == PartKind::fixed &&
            !previous->value.empty() && !options.prefix.empty() && previous->value.back() == options.prefix[0])
            needs_grouping = true;
        if (needs_grouping) result += "{";
        result += escape_pattern_text(part.prefix);
        if (custom_name) result += ":" + part.name;
        if (part.kind == PartKind::regexp) {
            result += "(" + part.value + ")";
        } else if (part.kind == PartKind::segment_wildcard && !custom_name) {
            result += "(" + segment_wildcard_regexp(options) + ")";
        } else if (part.kind == PartKind::full_wildcard) {
            // An unnamed full wildcard is written "*" unless it directly follows an unmodified
            // group outside braces, where "*" would be read as that group's modifier. A named one
            // always gets "(.*)", because "*" after a name is a modifier.
            if (!custom_name && (!previous || previous->kind == PartKind::fixed ||
                                 previous->modifier != PartModifier::none || needs_grouping || !part.prefix.empty()))
                result += "*";
            else
                result += "(" + std::string(full_wildcard_regexp) + ")";
        }
        // A suffix starting with a name code point would extend the name, and escape_pattern_text
        // adds no backslash before a letter. So one is added here: name "id" with suffix "x" gives
        // "{:id\x}".
        if (part.kind == PartKind::segment_wildcard && custom_name && !part.suffix.empty()) {
            const std::u32string first = decode_utf8(part.suffix);
            if (is_name_code_point(first[0], false)) result += "\\";
        }
        result += escape_pattern_text(part.suffix);
        if (needs_grouping) result += "}";
        result += modifier;
    }
    return result;
}

}  // namespace lorvan
