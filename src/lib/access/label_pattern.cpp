/*
 * Compiles a glob text once into a flat list of tokens, then matches a label by stepping through
 * those tokens while tracking every label position the pattern so far can reach. compile_glob
 * rejects "**" runs that do not fill a component, and bracket classes that are unclosed or
 * reversed, giving the pattern position of the fault. LabelPattern::matches hands its tokens to
 * match_all, which keeps no state between calls. Nothing escapes anything: "\" and a "]" outside a
 * class are plain literals.
 */
#include "access/label_pattern.hpp"

#include <algorithm>

#include "runtime/debug_form.hpp"

namespace lorvan {
namespace {

using Kind = GlobToken::Kind;

// Bytes compare as unsigned, so ranges over non-ASCII bytes go by byte value: "[a-z]" holds c when
// 'a' <= c <= 'z'. An empty list holds nothing.
bool in_class(const std::vector<CharSpecifier>& specifiers, char c) {
    return std::any_of(specifiers.begin(), specifiers.end(), [c](const CharSpecifier& s) {
        return static_cast<unsigned char>(s.first) <= static_cast<unsigned char>(c) &&
               static_cast<unsigned char>(c) <= static_cast<unsigned char>(s.last);
    });
}

bool matches_one(const GlobToken& token, char c) {
    switch (token.kind) {
    case Kind::literal: return c == token.character;
    case Kind::any_char: return true;
    case Kind::any_within: return in_class(token.specifiers, c);
    case Kind::any_except: return !in_class(token.specifiers, c);
    // The wildcard kinds never get here, because match_all steps "*" and "**" itself.
    default: return false;
    }
}

// One pass a token over the set of label positions reachable so far: time pattern x label,
// however many wildcards the pattern holds (a backtracking matcher is exponential in them).
bool match_all(const std::vector<GlobToken>& tokens, std::string_view label) {
    const std::size_t n = label.size();
    // reach[at] is 1 when the tokens so far can consume exactly the first `at` bytes; next builds
    // the same row for the token being stepped.
    std::vector<char> reach(n + 1, 0), next(n + 1, 0);
    reach[0] = 1;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        const GlobToken& token = tokens[t];
        std::fill(next.begin(), next.end(), 0);
        bool any = false;
        switch (token.kind) {
        case Kind::any_sequence:
            // A "*" reaches every position at or after the first reachable one, with `any` carried
            // along the row: {1,0,0} becomes {1,1,1}.
            for (std::size_t at = 0; at <= n; ++at) next[at] = any = any || reach[at];
            break;
        case Kind::any_components:
            // Either nothing, or any run that ends right after a "/" (or the rest of the label
            // when the "**" closes the pattern).
            if (t + 1 == tokens.size())
                return std::find(reach.begin(), reach.end(), 1) != reach.end();
            for (std::size_t at = 0; at <= n; ++at) {
                // `any` does not yet include `at`, so a run counts only when it starts strictly
                // earlier and its last byte is "/". With "a/" reached at 2, "a/x/b" reaches 4
                // because label[3] is "/".
                next[at] = reach[at] || (at > 0 && any && label[at - 1] == '/');
                any = any || reach[at];
            }
            break;
        default:
            // A single-character token moves each reached position one byte on. A position at the
            // label's end cannot move, so a pattern longer than the label leaves nothing reached.
            for (std::size_t at = 0; at < n; ++at)
                next[at + 1] = reach[at] && matches_one(token, label[at]);
        }
        reach.swap(next);
    }
    return reach[n] != 0;
}

}  // namespace

std::string debug_form(const GlobError& error) {
    return "GlobError { position: " + std::to_string(error.position) +
           ", message: " + quoted_debug_form(error.message) + " }";
}

bool LabelPattern::matches(std::string_view label) const {
    return match_all(tokens, label);
}

std::expected<LabelPattern, GlobError> compile_glob(std::string_view pattern) {
    LabelPattern result;
    result.source = std::string(pattern);
    const std::size_t n = pattern.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = pattern[i];
        if (c == '?') {
            result.tokens.push_back({Kind::any_char});
            ++i;
        } else if (c == '*') {
            std::size_t run = 0;
            while (i + run < n && pattern[i + run] == '*') ++run;
            if (run == 1) {
                result.tokens.push_back({Kind::any_sequence});
                i += 1;
                continue;
            }
            if (run > 2)
                return std::unexpected(GlobError{i, "wildcards are either regular `*` or recursive `**`"});
            const bool starts_component = i == 0 || pattern[i - 1] == '/';
            const bool ends_component = i + 2 == n || pattern[i + 2] == '/';
            if (!starts_component || !ends_component)
                return std::unexpected(
                    GlobError{i, "recursive wildcards must form a single path component"});
            result.is_recursive = true;
            // "a/**/b" must match "a/b": the separator after "**" belongs to the wildcard.
            result.tokens.push_back({Kind::any_components});
            i += (i + 2 < n) ? 3 : 2;
        } else if (c == '[') {
            std::size_t j = i + 1;
            const bool negated = j < n && pattern[j] == '!';
            if (negated) ++j;
            std::vector<CharSpecifier> specifiers;
            bool closed = false;
            bool first = true;
            while (j < n) {
                // The first character after "[" or "[!" is taken literally even when it is "]", so
                // "[]]" holds "]".
                if (pattern[j] == ']' && !first) {
                    closed = true;
                    break;
                }
                first = false;
                if (j + 2 < n && pattern[j + 1] == '-' && pattern[j + 2] != ']') {
                    char low = pattern[j], high = pattern[j + 2];
                    if (static_cast<unsigned char>(low) > static_cast<unsigned char>(high))
                        return std::unexpected(GlobError{j, "invalid range pattern"});
                    specifiers.push_back({low, high});
                    j += 3;
                } else {
                    specifiers.push_back({pattern[j], pattern[j]});
                    j += 1;
                }
            }
            if (!closed) return std::unexpected(GlobError{i, "invalid range pattern"});
            result.tokens.push_back(
                {negated ? Kind::any_except : Kind::any_within, 0, std::move(specifiers)});
            i = j + 1;
        } else {
            result.tokens.push_back({Kind::literal, c});
            ++i;
        }
    }
    return result;
}

}  // namespace lorvan
