/*
 * Checks compile_glob and the matcher it returns. Each case compiles a pattern, asserts that it
 * compiled, then compares matches() on a label with the expected answer. The cases fix the
 * accepted syntax: ?, *, bracket sets with ! and ranges, and ** only as a whole path segment,
 * which may also stand for no segments. Further tests inspect the compiled token list and the
 * is_recursive flag, and list patterns that compile_glob must refuse.
 */
#include <gtest/gtest.h>

#include "access/label_pattern.hpp"

namespace lorvan {
namespace {

// One table row: the pattern text, the label tried against it, and whether a match is expected.
struct GlobCase {
    const char* pattern;
    const char* label;
    bool matches;
};

TEST(LabelPattern, MatchesWholeLabelsCaseSensitively) {
    const GlobCase cases[] = {
        {"main", "main", true},         {"main", "Main", false},
        {"main", "main2", false},       {"main", "amain", false},
        {"main", "", false},            {"", "", true},
        {"m?in", "main", true},         {"m?in", "min", false},
        {"*", "", true},                {"*", "any/thing\\.x", true},
        {"main-*", "main-", true},      {"main-*", "main-left", true},
        {"*-left", "main-left", true},  {"*-left", "main-right", false},
        {"a*b*c", "aXbYbZc", true},     {"a*b*c", "aXbYbZ", false},
        {"[abc]x", "bx", true},         {"[abc]x", "dx", false},
        {"[!abc]x", "dx", true},        {"[!abc]x", "ax", false},
        {"[a-c]", "b", true},           {"[a-c]", "B", false},
        {"[!a-c]", "d", true},          {"[]]", "]", true},
        {"[!]]", "]", false},           {"[a-]", "-", true},
        {"*", ".hidden", true},         {"?", "/", true},
        {"?", "\\", true},              {"a/*", "a/b/c", true},
        {"**", "a/b/c", true},          {"**/main", "main", true},
        {"**/main", "x/y/main", true},  {"**/main", "xmain", false},
        {"a/**/b", "a/b", true},        {"a/**/b", "a/x/y/b", true},
        {"a/**/b", "a/xb", false},      {"a/**", "a/x/y", true},
        {"**/**/x", "x", true},         {"**/**/x", "a/b/c/x", true},
        {"**/*/x", "/x", true},         {"**/**", "a/b", true},
        {"*/**/x", "a/x", true},        {"a*/**/*b", "a/b", true},
    };
    for (const GlobCase& c : cases) {
        auto pattern = compile_glob(c.pattern);
        // ASSERT ends the test at the first pattern that fails to compile and prints the
        // compiler's error message.
        ASSERT_TRUE(pattern) << c.pattern << ": " << pattern.error().message;
        EXPECT_EQ(pattern->matches(c.label), c.matches) << c.pattern << " ~ " << c.label;
    }
}

// Patterns that a backtracking matcher needs exponential time for, with their answers.
TEST(LabelPattern, ManyWildcardsAgainstLongLabels) {
    std::string recursive;
    for (int i = 0; i < 12; ++i) recursive += "**/";
    std::string stars;
    // Twenty "*a" pairs tried against 200 'a's: a trailing "b" can never match, while a trailing
    // "*" always does.
    for (int i = 0; i < 20; ++i) stars += "*a";
    std::string slashes;
    for (int i = 0; i < 40; ++i) slashes += "a/";
    const std::string many_a(200, 'a');
    const struct {
        std::string pattern;
        std::string label;
        bool matches;
    } cases[] = {
        {recursive + "x", slashes, false},
        {recursive + "x", slashes + "x", true},
        {stars + "b", many_a, false},
        {stars + "*", many_a, true},
    };
    for (const auto& c : cases) {
        auto pattern = compile_glob(c.pattern);
        ASSERT_TRUE(pattern) << c.pattern;
        EXPECT_EQ(pattern->matches(c.label), c.matches) << c.pattern << " ~ " << c.label;
    }
}

TEST(LabelPattern, KeepsSourceTokensAndRecursiveness) {
    auto plain = compile_glob("main");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->source, "main");
    // A plain pattern compiles to one literal token per character, so "main" gives four.
    ASSERT_EQ(plain->tokens.size(), 4u);
    EXPECT_EQ(plain->tokens[0].kind, GlobToken::Kind::literal);
    EXPECT_EQ(plain->tokens[0].character, 'm');
    EXPECT_FALSE(plain->is_recursive);

    auto mixed = compile_glob("a?[!x-z]*");
    ASSERT_TRUE(mixed);
    // A ? , a negated set with its single x..z range, and a * each take one token, so this pattern
    // also gives four.
    ASSERT_EQ(mixed->tokens.size(), 4u);
    EXPECT_EQ(mixed->tokens[1].kind, GlobToken::Kind::any_char);
    EXPECT_EQ(mixed->tokens[2].kind, GlobToken::Kind::any_except);
    EXPECT_EQ(mixed->tokens[2].specifiers[0].first, 'x');
    EXPECT_EQ(mixed->tokens[2].specifiers[0].last, 'z');
    EXPECT_EQ(mixed->tokens[3].kind, GlobToken::Kind::any_sequence);

    auto deep = compile_glob("a/**/b");
    ASSERT_TRUE(deep);
    EXPECT_TRUE(deep->is_recursive);
}

TEST(LabelPattern, RejectsBadPatterns) {
    // Each is refused: ** joined to other text in its segment, three stars, an unclosed bracket,
    // and a reversed range.
    const char* bad[] = {"a**", "**a", "a/**b", "***", "[abc", "[!", "[z-a]", "["};
    for (const char* pattern : bad) EXPECT_FALSE(compile_glob(pattern)) << pattern;
}

}  // namespace
}  // namespace lorvan
