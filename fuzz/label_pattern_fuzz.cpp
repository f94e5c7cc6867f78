// Label globs: a compiled pattern answers as a plain reference matcher does, a table of
// (token, position) answers filled from the end.
#include <vector>

#include "access/label_pattern.hpp"
#include "fuzz_support.hpp"

namespace {

using lorvan::GlobToken;
using Kind = GlobToken::Kind;

bool one_char(const GlobToken& token, char c) {
    const auto in = [&] {
        for (const auto& s : token.specifiers)
            if (static_cast<unsigned char>(s.first) <= static_cast<unsigned char>(c) &&
                static_cast<unsigned char>(c) <= static_cast<unsigned char>(s.last))
                return true;
        return false;
    };
    switch (token.kind) {
    case Kind::literal: return c == token.character;
    case Kind::any_char: return true;
    case Kind::any_within: return in();
    case Kind::any_except: return !in();
    default: return false;
    }
}

// done[t][at]: tokens from t on match the label from at on. "*" either ends or takes one more
// character; "**" either ends, takes the rest when it closes the pattern, or takes a run that
// ends with a "/" (one character at a time, through `inside`).
bool reference_matches(const std::vector<GlobToken>& tokens, std::string_view label) {
    const std::size_t n = label.size();
    const std::size_t width = n + 1;
    std::vector<char> done((tokens.size() + 1) * width, 0);
    std::vector<char> inside(width, 0);  // within a "**" run, for the current t
    const auto at = [&](std::size_t t, std::size_t i) -> char& { return done[t * width + i]; };
    at(tokens.size(), n) = 1;
    for (std::size_t t = tokens.size(); t-- > 0;) {
        const GlobToken& token = tokens[t];
        for (std::size_t i = width; i-- > 0;) {
            bool ok = false;
            if (token.kind == Kind::any_sequence) {
                ok = at(t + 1, i) || (i < n && at(t, i + 1));
            } else if (token.kind == Kind::any_components) {
                if (t + 1 == tokens.size()) {
                    ok = true;
                } else {
                    // inside[i]: a run starting at i reaches a "/" after which the rest matches.
                    inside[i] = i < n && ((label[i] == '/' && at(t + 1, i + 1)) || inside[i + 1]);
                    ok = at(t + 1, i) || inside[i];
                }
            } else {
                ok = i < n && one_char(token, label[i]) && at(t + 1, i + 1);
            }
            at(t, i) = ok;
        }
    }
    return at(0, 0) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [pattern_text, label] = lorvan::fuzz::split_at_ff(lorvan::fuzz::as_text(data, size));
    const auto pattern = lorvan::compile_glob(pattern_text);
    if (!pattern) return 0;
    FUZZ_CHECK(pattern->matches(label) == reference_matches(pattern->tokens, label));
    return 0;
}
