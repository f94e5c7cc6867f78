/*
 * Translates one ECMAScript "v"-flag regular expression into RE2 syntax in a single left-to-right
 * scan held by Translator. run walks the top level, copying ordinary characters and quantifiers,
 * and hands escapes, groups and "[" to helpers that move the shared cursor i_ forward and append
 * to out_. Character classes are computed as ICU UnicodeSets (unions, ranges, nested classes,
 * "&&", "--", "\p{...}") and written as one RE2 class of explicit code-point ranges; "\s" is
 * rewritten the same way. Syntax ECMAScript refuses, and features that need backtracking
 * (capturing groups, look-around, back-references), end the scan with a message.
 */
#include "access/pattern_regexp.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

namespace lorvan {
namespace {

using Refusal = std::unexpected<std::string>;

// These tests are ASCII only, so no byte of a multi-byte UTF-8 character passes them.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The characters an identity escape may name anywhere; translate_escape passes "\\" plus one of
// them through unchanged.
constexpr std::string_view syntax_characters = "^$\\.*+?()[]{}|/";
// Characters the "v" flag lets a class escape beyond the syntax characters.
constexpr std::string_view class_punctuators = "&-!#%,:;<=>@`~";

// Writes the value in lowercase hex in RE2's "\x{...}" form, so 0x1F600 becomes "\x{1f600}" and 8
// becomes "\x{8}". Callers pass at most 0x10FFFF, whose 10-character form "\x{10ffff}" fits the
// buffer with its NUL.
std::string code_point_escape(unsigned long value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\x{%lx}", value);
    return buffer;
}

// A set of code points as one RE2 class. Surrogates cannot occur in UTF-8 text.
std::string class_of(icu::UnicodeSet set) {
    set.remove(0xD800, 0xDFFF);
    // An empty set would print as a bare "[]", so a class that matches nothing is written as the
    // complement of every code point.
    if (set.isEmpty()) return "[^\\x{0}-\\x{10ffff}]";
    std::string out = "[";
    // Each ICU range becomes either one escape or "first-last". For example, {0x30..0x39, 0x5F} is
    // written as "[\x{30}-\x{39}\x{5f}]".
    for (int32_t r = 0; r < set.getRangeCount(); ++r) {
        const UChar32 first = set.getRangeStart(r);
        const UChar32 last = set.getRangeEnd(r);
        out += code_point_escape(static_cast<unsigned long>(first));
        if (last != first) out += "-" + code_point_escape(static_cast<unsigned long>(last));
    }
    return out + "]";
}

// Serves "\s" and "\S" both inside and outside classes, through ascii_class_set's default case.
icu::UnicodeSet whitespace_set() {
    // ECMAScript's WhiteSpace and LineTerminator: "\\s".
    icu::UnicodeSet set;
    set.add(0x09, 0x0D).add(0x20).add(0xA0).add(0x1680).add(0x2000, 0x200A).add(0x2028, 0x2029);
    set.add(0x202F).add(0x205F).add(0x3000).add(0xFEFF);
    return set;
}

// Expects e to be one of d, D, w, W, s or S: any other letter falls to the whitespace set.
// Uppercase letters complement the set, so 'S' gives every code point outside the whitespace set,
// and class_of later drops the surrogates from it.
icu::UnicodeSet ascii_class_set(char e) {
    icu::UnicodeSet set;
    switch (e) {
    case 'd': case 'D': set.add('0', '9'); break;
    case 'w': case 'W': set.add('0', '9').add('A', 'Z').add('a', 'z').add('_'); break;
    default: set = whitespace_set(); break;
    }
    if (e == 'D' || e == 'W' || e == 'S') set.complement();
    return set;
}

// "\\p{...}" as ECMAScript names properties: a general category, a binary property, or
// "Script=", "Script_Extensions=", "General_Category=" (and their short names) with a value.
std::optional<icu::UnicodeSet> property_set(std::string_view name) {
    // ECMAScript spells them in ASCII letters, digits and "_" alone; ICU reads a C string, so a
    // NUL let through would end the name early ("L\0x" read as "L").
    const auto spelled = [](std::string_view part) {
        // Checks each part for being non-empty and spelled with letters, digits and "_". With no
        // "=", substr(0, npos) is the whole name.
        return !part.empty() && std::all_of(part.begin(), part.end(),
                                            [](char c) { return is_letter(c) || is_digit(c) || c == '_'; });
    };
    const std::size_t equals = name.find('=');
    if (!spelled(name.substr(0, equals)) || (equals != std::string_view::npos && !spelled(name.substr(equals + 1))))
        return std::nullopt;
    // applyPropertyAlias reports failure only through status, which is checked before the set is
    // returned.
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeSet set;
    if (equals != std::string_view::npos) {
        const std::string key(name.substr(0, equals));
        const std::string value(name.substr(equals + 1));
        UProperty property = UCHAR_INVALID_CODE;
        // The long and short spellings of the three keys map to one ICU property each; any other
        // key leaves INVALID_CODE and is refused.
        if (key == "General_Category" || key == "gc") property = UCHAR_GENERAL_CATEGORY_MASK;
        else if (key == "Script" || key == "sc") property = UCHAR_SCRIPT;
        else if (key == "Script_Extensions" || key == "scx") property = UCHAR_SCRIPT_EXTENSIONS;
        if (property == UCHAR_INVALID_CODE || value.empty()) return std::nullopt;
        // Script_Extensions values are script names, so they are looked up as Script values. The
        // value must name a known value of that property, or the escape is refused before ICU
        // builds any set.
        if (u_getPropertyValueEnum(property == UCHAR_SCRIPT_EXTENSIONS ? UCHAR_SCRIPT : property, value.c_str()) ==
            UCHAR_INVALID_CODE)
            return std::nullopt;
        set.applyPropertyAlias(icu::UnicodeString::fromUTF8(key), icu::UnicodeString::fromUTF8(value), status);
        return U_SUCCESS(status) ? std::optional(set) : std::nullopt;
    }
    const std::string lone(name);
    // "Any" and "ASCII" are neither general categories nor binary properties, so they are built
    // directly. The surrogates that "Any" includes are removed later by class_of.
    if (lone == "Any") return icu::UnicodeSet(0, 0x10FFFF);
    if (lone == "ASCII") return icu::UnicodeSet(0, 0x7F);
    // A lone name is tried first as a general category ("Lu", "Letter"), then as a binary property
    // ("Alphabetic"). A non-binary property such as "Script" given alone falls outside
    // [UCHAR_BINARY_START, UCHAR_BINARY_LIMIT) and is refused, as is an unknown name, whose
    // INVALID_CODE (-1) lies below the start.
    if (u_getPropertyValueEnum(UCHAR_GENERAL_CATEGORY_MASK, lone.c_str()) != UCHAR_INVALID_CODE) {
        set.applyPropertyAlias(u"General_Category", icu::UnicodeString::fromUTF8(lone), status);
    } else {
        const UProperty property = u_getPropertyEnum(lone.c_str());
        if (property < UCHAR_BINARY_START || property >= UCHAR_BINARY_LIMIT) return std::nullopt;
        set.applyIntPropertyValue(property, 1, status);
    }
    return U_SUCCESS(status) ? std::optional(set) : std::nullopt;
}

// Holds the input, the cursor i_ and the output out_. Each helper starts with i_ on the first
// character of its construct, moves i_ past that construct, and either appends to out_ or returns
// text for the caller. Nothing is reset, so one instance serves one run.
class Translator {
public:
    explicit Translator(std::string_view text) : text_(text) {}

    std::expected<std::string, std::string> run() {
        // Only "{" checks this flag. For example, "a{2}" passes, while "{2}" at the start and the
        // second count of "a{2}{3}" are refused, because a count clears the flag.
        bool atom_before = false;  // something a quantifier may follow
        while (i_ < text_.size()) {
            const char c = text_[i_];
            if (c == '\\') {
                auto escape = translate_escape(false);
                if (!escape) return Refusal(escape.error());
                out_ += *escape;
                atom_before = true;
            } else if (c == '[') {
                if (auto cls = translate_class(); !cls) return Refusal(cls.error());
                atom_before = true;
            } else if (c == '(') {
                if (auto group = open_group(); !group) return Refusal(group.error());
                atom_before = false;
            } else if (c == ')') {
                out_ += c;
                ++i_;
                atom_before = true;
            } else if (c == '{') {
                const std::size_t close = quantifier_end();
                if (close == std::string_view::npos || !atom_before)
                    return Refusal("is not valid: a \"{\" that is no repetition count must be escaped");
                // The count is copied verbatim, for example "{2,5}". A "?" straight after it makes
                // the count lazy and is copied too.
                out_ += text_.substr(i_, close + 1 - i_);
                i_ = close + 1;
                atom_before = false;
                if (i_ < text_.size() && text_[i_] == '?') out_ += text_[i_++];
            } else if (c == '}' || c == ']') {
                // In "v" syntax, a "]" or "}" outside a class must be escaped.
                return Refusal(std::string("is not valid: a lone \"") + c + "\" must be escaped");
            } else if (c == '*' || c == '+' || c == '?') {
                // "*", "+" and "?" are copied without checking atom_before; a following "?" (the
                // lazy form) goes with them.
                out_ += c;
                ++i_;
                if (i_ < text_.size() && text_[i_] == '?') out_ += text_[i_++];
                atom_before = false;
            } else {
                out_ += c;
                ++i_;
                // After "|", "^" or "$" there is nothing to repeat; any other character, including
                // each byte of a multi-byte one, sets the flag.
                atom_before = c != '|' && c != '^' && c != '$';
            }
        }
        return out_;
    }

private:
    // Where a "{n}", "{n,}" or "{n,m}" that starts here ends, or npos.
    std::size_t quantifier_end() const {
        // At least one digit must follow "{". "{2}", "{2,}" and "{2,5}" return the index of "}",
        // while "{,5}", "{a}" and an unclosed "{2" return npos.
        std::size_t j = i_ + 1;
        const std::size_t first = j;
        while (j < text_.size() && is_digit(text_[j])) ++j;
        if (j == first) return std::string_view::npos;
        if (j < text_.size() && text_[j] == ',') {
            ++j;
            while (j < text_.size() && is_digit(text_[j])) ++j;
        }
        return j < text_.size() && text_[j] == '}' ? j : std::string_view::npos;
    }

    std::expected<void, std::string> open_group() {
        // Any "(" not followed by "?" opens a capturing group, so "(a)" is refused while "(?:a)"
        // passes.
        if (i_ + 1 >= text_.size() || text_[i_ + 1] != '?')
            return Refusal("has a capturing group inside it");
        const std::string_view rest = text_.substr(i_ + 2);
        if (rest.starts_with(":")) {
            out_ += "(?:";
            i_ += 3;
            return {};
        }
        if (rest.starts_with("=") || rest.starts_with("!") || rest.starts_with("<=") || rest.starts_with("<!"))
            return Refusal("looks ahead or behind, which needs backtracking: RE2 has no look-around");
        if (rest.starts_with("<")) {
            // A named group inside a pattern's group is not one of the pattern's groups: it
            // groups without capturing.
            const std::size_t close = rest.find('>');
            // rest begins at "<", and close == 1 means the empty name "(?<>". For "(?<id>x)", rest
            // is "<id>x)" and close is 3, so i_ moves by 6 and lands on "x".
            if (close == std::string_view::npos || close == 1) return Refusal("is not valid: a group name is not closed");
            for (std::size_t k = 1; k < close; ++k)
                if (!is_letter(rest[k]) && !is_digit(rest[k]) && rest[k] != '_' && rest[k] != '$')
                    return Refusal("is not valid: a bad group name");
            out_ += "(?:";
            i_ += 2 + close + 1;
            return {};
        }
        // Modifiers: "(?i:", "(?-i:", "(?ms-i:"; RE2 gives them the same meaning.
        std::size_t j = 0;
        std::string flags;
        // Collects a run of i, m, s and "-", so "(?i-s:" gives "i-s". A lone "-" and a run not
        // ended by ":" are refused below.
        while (j < rest.size() && (rest[j] == 'i' || rest[j] == 'm' || rest[j] == 's' || rest[j] == '-'))
            flags += rest[j++];
        if (!flags.empty() && j < rest.size() && rest[j] == ':' && flags != "-") {
            out_ += "(?" + flags + ":";
            // Skips "(?", the flags and the ":".
            i_ += 2 + j + 1;
            return {};
        }
        return Refusal("is not valid: \"(?\" must begin a group such as \"(?:\"");
    }

    // One escape at i_; in_class: inside "[...]", where "\b" is a backspace.
    std::expected<std::string, std::string> translate_escape(bool in_class) {
        // Refuses a "\" that is the last character.
        if (i_ + 1 >= text_.size()) return Refusal("is not valid: it ends with \"\\\"");
        const char e = text_[i_ + 1];
        i_ += 2;
        switch (e) {
        // These escapes mean the same in RE2 and are passed through unchanged.
        case 'd': case 'D': case 'w': case 'W': case 'f': case 'n': case 'r': case 't': case 'v':
            return std::string("\\") + e;
        // RE2's "\\s" is ASCII only.
        case 's': case 'S':
            // The escape becomes an explicit class, so "\s" matches the same Unicode whitespace as
            // in ECMAScript.
            return class_of(ascii_class_set(e));
        case 'b': return in_class ? std::string("\\x08") : std::string("\\b");
        case 'B':
            if (in_class) return Refusal("is not valid: \"\\B\" inside a class");
            return std::string("\\B");
        case '0':
            // "\0" followed by a digit would be an octal escape; a bare "\0" becomes NUL.
            if (i_ < text_.size() && is_digit(text_[i_])) return Refusal("is not valid: an octal escape");
            return std::string("\\x00");
        case 'c':
            // The letter modulo 32 gives a control character: "\cJ" is 74 % 32 = 10, written as
            // "\x{a}".
            if (i_ < text_.size() && is_letter(text_[i_])) return code_point_escape(text_[i_++] % 32);
            return Refusal("is not valid: \"\\c\" needs a letter");
        case 'x':
            // Exactly two hex digits are required, and they are kept verbatim: "\x41" stays
            // "\x41".
            if (i_ + 1 < text_.size() && is_hex(text_[i_]) && is_hex(text_[i_ + 1])) {
                const std::string hex(text_.substr(i_, 2));
                i_ += 2;
                return "\\x" + hex;
            }
            return Refusal("is not valid: \"\\x\" needs two hex digits");
        case 'u': return unicode_escape();
        case 'p': case 'P': return property_escape(e);
        case 'k': return Refusal("refers back to a group, which needs backtracking: RE2 has no back-references");
        case 'q':
            if (in_class) return Refusal("has a string in a class (\"\\q{...}\"), which RE2 does not have");
            // Outside a class, "\q" falls through to the checks below and is refused as no escape,
            // because "q" is not a syntax character.
            break;
        default: break;
        }
        // "\0" has already been handled, so the digits 1 to 9 here are numbered back-references.
        if (is_digit(e)) return Refusal("refers back to a group, which needs backtracking: RE2 has no back-references");
        if (syntax_characters.find(e) != std::string_view::npos) return std::string("\\") + e;
        // The class punctuators may be escaped only inside a class, so "\-" passes in "[...]" and
        // is refused outside one.
        if (in_class && class_punctuators.find(e) != std::string_view::npos) return std::string("\\") + e;
        return Refusal(std::string("is not valid: \"\\") + e + "\" is no escape");
    }

    std::expected<std::string, std::string> unicode_escape() {
        unsigned long value = 0;
        if (i_ < text_.size() && text_[i_] == '{') {
            std::size_t j = i_ + 1;
            while (j < text_.size() && is_hex(text_[j])) value = value * 16 + std::stoul(std::string(1, text_[j++]), nullptr, 16);
            if (j == i_ + 1 || j >= text_.size() || text_[j] != '}' || value > 0x10FFFF)
                return Refusal("is not valid: a bad \"\\u{...}\" escape");
            i_ = j + 1;
            return code_point_escape(value);
        }
        if (i_ + 4 > text_.size()) return Refusal("is not valid: \"\\u\" needs four hex digits");
        for (std::size_t j = 0; j < 4; ++j) {
            if (!is_hex(text_[i_ + j])) return Refusal("is not valid: \"\\u\" needs four hex digits");
            value = value * 16 + std::stoul(std::string(1, text_[i_ + j]), nullptr, 16);
        }
        i_ += 4;
        return code_point_escape(value);
    }

    std::expected<icu::UnicodeSet, std::string> property_escape_set(char e) {
        // The name runs from "{" to the first "}", so "\p{Script=Greek}" yields "Script=Greek". i_
        // then moves past the "}".
        if (i_ >= text_.size() || text_[i_] != '{') return Refusal("is not valid: \"\\p\" needs \"{...}\"");
        const std::size_t close = text_.find('}', i_);
        if (close == std::string_view::npos) return Refusal("is not valid: \"\\p{\" is not closed");
        const std::string_view name = text_.substr(i_ + 1, close - i_ - 1);
        i_ = close + 1;
        auto set = property_set(name);
        if (!set) return Refusal("is not valid: \"" + std::string(name) + "\" is no Unicode property");
        // "\P" is the complement of the same property.
        if (e == 'P') set->complement();
        return *set;
    }

    std::expected<std::string, std::string> property_escape(char e) {
        auto set = property_escape_set(e);
        if (!set) return Refusal(set.error());
        return class_of(*set);
    }

    // "[...]" in the "v" flag's syntax: unions with ranges, nested classes, "&&" and "--",
    // computed here as one set of code points and written as one RE2 class.
    std::expected<void, std::string> translate_class() {
        auto set = class_set();
        if (!set) return Refusal(set.error());
        out_ += class_of(*set);
        return {};
    }

    // Near the end of the text, substr returns fewer characters and the test is false.
    bool at(std::string_view two) const { return text_.substr(i_, two.size()) == two; }

    // At "[": the class up to its "]".
    std::expected<icu::UnicodeSet, std::string> class_set() {
        // i_ is on "[". A "^" straight after it negates the whole class, but only after every
        // operator has been applied (see the final step).
        ++i_;
        const bool negated = i_ < text_.size() && text_[i_] == '^';
        if (negated) ++i_;
        icu::UnicodeSet set;
        // kind stays none until a second operand (union_) or an operator sets it. Once set, it
        // cannot change.
        enum class Kind { none, union_, intersection, subtraction } kind = Kind::none;
        bool first = true;
        bool lone_operand = false;  // the union so far is one operand, no range: "&&" may follow
        while (true) {
            if (i_ >= text_.size()) return Refusal("is not valid: a \"[\" is not closed");
            if (text_[i_] == ']') {
                ++i_;
                break;
            }
            Kind step = Kind::union_;
            if (at("&&")) step = Kind::intersection;
            else if (at("--")) step = Kind::subtraction;
            if (step != Kind::union_) {
                // An operator is refused at the start of a class, after a union that is more than
                // one lone operand ("[a-z&&b]", "[ab&&c]"), or after a different operator.
                // "[\w&&\d]" gives the digits, while "[\w&&\d--x]" is refused.
                if (first || (kind == Kind::none && !lone_operand) || (kind != Kind::none && kind != step))
                    return Refusal("is not valid: \"&&\" and \"--\" need an operand on each side and cannot mix");
                i_ += 2;
                kind = step;
                auto operand = class_operand();
                if (!operand) return Refusal(operand.error());
                if (step == Kind::intersection) set.retainAll(operand->set);
                else set.removeAll(operand->set);
                continue;
            }
            // For example, "[\w&&\d x]" is refused: after "&&" or "--", every further operand
            // needs its own operator.
            if (kind == Kind::intersection || kind == Kind::subtraction)
                return Refusal("is not valid: a class cannot mix \"&&\" or \"--\" with a union");
            auto operand = class_operand();
            if (!operand) return Refusal(operand.error());
            lone_operand = first;
            // A range: one character, "-", one character.
            if (operand->single && i_ < text_.size() && text_[i_] == '-' && !at("--")) {
                ++i_;
                auto last = class_operand();
                if (!last) return Refusal(last.error());
                if (!last->single || last->code_point < operand->code_point)
                    return Refusal("is not valid: a bad range in a class");
                operand->set = icu::UnicodeSet(operand->code_point, last->code_point);
                lone_operand = false;
            }
            // Once a second operand joins, the class becomes a union, so any later "&&" or "--" is
            // refused by the check above.
            if (!first && kind == Kind::none) kind = Kind::union_;
            set.addAll(operand->set);
            first = false;
        }
        if (negated) set.complement();
        return set;
    }

    // code_point is meaningful only when single is true; sets from nested classes, class escapes
    // and properties leave it false.
    struct Operand {
        icu::UnicodeSet set;
        bool single = false;  // one character, which may begin or end a range
        UChar32 code_point = 0;
    };

    std::expected<Operand, std::string> class_operand() {
        if (i_ >= text_.size()) return Refusal("is not valid: a \"[\" is not closed");
        const char c = text_[i_];
        // A nested class is parsed recursively and may not begin or end a range.
        if (c == '[') {
            auto nested = class_set();
            if (!nested) return Refusal(nested.error());
            return Operand{*nested};
        }
        if (c == '\\') {
            if (i_ + 1 < text_.size()) {
                const char e = text_[i_ + 1];
                // Class escapes become sets here, before translate_escape could turn them into RE2
                // text.
                if (e == 'd' || e == 'D' || e == 'w' || e == 'W' || e == 's' || e == 'S') {
                    i_ += 2;
                    return Operand{ascii_class_set(e)};
                }
                if (e == 'p' || e == 'P') {
                    i_ += 2;
                    auto set = property_escape_set(e);
                    if (!set) return Refusal(set.error());
                    return Operand{*set};
                }
                if (e == 'q') return Refusal("has a string in a class (\"\\q{...}\"), which RE2 does not have");
            }
            // The remaining escapes are passed to translate_escape only to check them and move i_.
            // The code point is then read back from their source text.
            const std::size_t before = i_;
            auto escape = translate_escape(true);
            if (!escape) return Refusal(escape.error());
            const auto point = escaped_code_point(text_.substr(before, i_ - before));
            if (!point) return Refusal("is not valid: a bad escape in a class");
            return Operand{icu::UnicodeSet(*point, *point), true, *point};
        }
        const std::string_view two = text_.substr(i_, 2);
        // In "v" syntax, doubled punctuators are reserved, so "[a!!]" and "[ab..]" are refused. An
        // "&&" or "--" straight after an operator, as in "[a&&&&b]", is also refused here.
        if (two.size() == 2 && two[0] == two[1] && std::string_view("!#$%*+,.:;<=>?@^`~&-").find(c) != std::string_view::npos)
            return Refusal("is not valid: a doubled \"" + std::string(1, c) + "\" in a class must be escaped");
        // These characters must be escaped even when single, so "[(]" and "[-a]" are refused.
        if (std::string_view("(){}/|-").find(c) != std::string_view::npos)
            return Refusal(std::string("is not valid: a \"") + c + "\" in a class must be escaped");
        ++i_;
        const auto point = static_cast<UChar32>(static_cast<unsigned char>(c));
        return Operand{icu::UnicodeSet(point, point), true, point};
    }

    // The one code point a character escape stands for ("\\n", "\\x41", "\\u{1F600}", "\\-").
    static std::optional<UChar32> escaped_code_point(std::string_view escape) {
        const char e = escape[1];
        switch (e) {
        case 'f': return 0x0C;
        case 'n': return 0x0A;
        case 'r': return 0x0D;
        case 't': return 0x09;
        case 'v': return 0x0B;
        case 'b': return 0x08;
        case '0': return 0;
        case 'c': return static_cast<UChar32>(escape[2] % 32);
        case 'x': case 'u': {
            UChar32 value = 0;
            for (const char h : escape.substr(2))
                if (is_hex(h)) value = value * 16 + static_cast<UChar32>(std::stoi(std::string(1, h), nullptr, 16));
            return value;
        }
        // An identity escape such as "\-" or "\." stands for the character itself.
        default: return static_cast<UChar32>(static_cast<unsigned char>(e));
        }
    }

    // A view only: the expression must outlive the Translator, which translate_pattern_regexp
    // ensures by running it at once.
    std::string_view text_;
    std::size_t i_ = 0;
    std::string out_;
};

}  // namespace

// Each call uses a fresh Translator, so no state is carried over between expressions.
std::expected<std::string, std::string> translate_pattern_regexp(std::string_view expression) {
    return Translator(expression).run();
}

}  // namespace lorvan
