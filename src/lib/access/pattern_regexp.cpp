#include "access/pattern_regexp.hpp"

#include <array>
#include <cstdio>

namespace lorvan {
namespace {

using Refusal = std::unexpected<std::string>;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

constexpr std::string_view syntax_characters = "^$\\.*+?()[]{}|/";
// Characters the "v" flag lets a class escape beyond the syntax characters.
constexpr std::string_view class_punctuators = "&-!#%,:;<=>@`~";

// General categories RE2 knows by the short names ECMAScript also accepts.
constexpr std::array<std::string_view, 38> general_categories = {
    "C", "Cc", "Cf", "Co", "Cs", "L", "Ll", "Lm", "Lo", "Lt", "Lu", "M", "Mc", "Me", "Mn", "N", "Nd", "Nl", "No",
    "P", "Pc", "Pd", "Pe", "Pf", "Pi", "Po", "Ps", "S", "Sc", "Sk", "Sm", "So", "Z", "Zl", "Zp", "Zs", "Lu", "Ll"};

std::string code_point_escape(unsigned long value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\x{%lx}", value);
    return buffer;
}

class Translator {
public:
    explicit Translator(std::string_view text) : text_(text) {}

    std::expected<std::string, std::string> run() {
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
                out_ += text_.substr(i_, close + 1 - i_);
                i_ = close + 1;
                atom_before = false;
                if (i_ < text_.size() && text_[i_] == '?') out_ += text_[i_++];
            } else if (c == '}' || c == ']') {
                return Refusal(std::string("is not valid: a lone \"") + c + "\" must be escaped");
            } else if (c == '*' || c == '+' || c == '?') {
                out_ += c;
                ++i_;
                if (i_ < text_.size() && text_[i_] == '?') out_ += text_[i_++];
                atom_before = false;
            } else {
                out_ += c;
                ++i_;
                atom_before = c != '|' && c != '^' && c != '$';
            }
        }
        return out_;
    }

private:
    // Where a "{n}", "{n,}" or "{n,m}" that starts here ends, or npos.
    std::size_t quantifier_end() const {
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
        while (j < rest.size() && (rest[j] == 'i' || rest[j] == 'm' || rest[j] == 's' || rest[j] == '-'))
            flags += rest[j++];
        if (!flags.empty() && j < rest.size() && rest[j] == ':' && flags != "-") {
            out_ += "(?" + flags + ":";
            i_ += 2 + j + 1;
            return {};
        }
        return Refusal("is not valid: \"(?\" must begin a group such as \"(?:\"");
    }

    // One escape at i_; in_class: inside "[...]", where "\b" is a backspace.
    std::expected<std::string, std::string> translate_escape(bool in_class) {
        if (i_ + 1 >= text_.size()) return Refusal("is not valid: it ends with \"\\\"");
        const char e = text_[i_ + 1];
        i_ += 2;
        switch (e) {
        case 'd': case 'D': case 'w': case 'W': case 'f': case 'n': case 'r': case 't': case 'v':
            return std::string("\\") + e;
        // Address components hold no controls or characters beyond ASCII, so RE2's ASCII
        // "\s" finds there what ECMAScript's would.
        case 's': case 'S':
            return std::string("\\") + e;
        case 'b': return in_class ? std::string("\\x08") : std::string("\\b");
        case 'B':
            if (in_class) return Refusal("is not valid: \"\\B\" inside a class");
            return std::string("\\B");
        case '0':
            if (i_ < text_.size() && is_digit(text_[i_])) return Refusal("is not valid: an octal escape");
            return std::string("\\x00");
        case 'c':
            if (i_ < text_.size() && is_letter(text_[i_])) return code_point_escape(text_[i_++] % 32);
            return Refusal("is not valid: \"\\c\" needs a letter");
        case 'x':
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
            break;
        default: break;
        }
        if (is_digit(e)) return Refusal("refers back to a group, which needs backtracking: RE2 has no back-references");
        if (syntax_characters.find(e) != std::string_view::npos) return std::string("\\") + e;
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

    std::expected<std::string, std::string> property_escape(char e) {
        if (i_ >= text_.size() || text_[i_] != '{') return Refusal("is not valid: \"\\p\" needs \"{...}\"");
        const std::size_t close = text_.find('}', i_);
        if (close == std::string_view::npos) return Refusal("is not valid: \"\\p{\" is not closed");
        std::string_view name = text_.substr(i_ + 1, close - i_ - 1);
        i_ = close + 1;
        if (name.starts_with("General_Category=")) name.remove_prefix(17);
        else if (name.starts_with("gc=")) name.remove_prefix(3);
        for (const std::string_view category : general_categories)
            if (name == category) return std::string("\\") + e + "{" + std::string(name) + "}";
        if (name == "Any") return e == 'p' ? std::string("[\\x{0}-\\x{10ffff}]") : std::string("[^\\x{0}-\\x{10ffff}]");
        if (name == "ASCII") return e == 'p' ? std::string("[\\x{0}-\\x{7f}]") : std::string("[^\\x{0}-\\x{7f}]");
        if (name.starts_with("Script=") || name.starts_with("sc=")) {
            const std::string script(name.substr(name.find('=') + 1));
            bool plain = !script.empty();
            for (const char c : script) plain = plain && (is_letter(c) || c == '_');
            if (plain) return std::string("\\") + e + "{" + script + "}";
        }
        return Refusal("uses the Unicode property \"" + std::string(name) + "\", which RE2 does not have");
    }

    // "[...]" in the "v" flag's syntax, as far as RE2 has it: no nested classes, no set operations.
    std::expected<void, std::string> translate_class() {
        ++i_;
        bool negated = false;
        if (i_ < text_.size() && text_[i_] == '^') {
            negated = true;
            ++i_;
        }
        std::string body;
        bool atom_before = false;  // the last thing read is one character a range may end
        while (true) {
            if (i_ >= text_.size()) return Refusal("is not valid: a \"[\" is not closed");
            const char c = text_[i_];
            if (c == ']') {
                ++i_;
                break;
            }
            const std::string_view two = text_.substr(i_, 2);
            if (two == "&&" || two == "--")
                return Refusal("uses class set operations (\"&&\", \"--\"), which RE2 does not have");
            if (two.size() == 2 && two[0] == two[1] && std::string_view("!#$%*+,.:;<=>?@^`~").find(c) != std::string_view::npos)
                return Refusal("is not valid: a doubled \"" + std::string(1, c) + "\" in a class must be escaped");
            if (c == '[') return Refusal("has a class inside a class, which RE2 does not have");
            if (c == '\\') {
                auto escape = translate_escape(true);
                if (!escape) return Refusal(escape.error());
                body += *escape;
                atom_before = true;
                continue;
            }
            if (c == '-') {
                if (!atom_before || i_ + 1 >= text_.size() || text_[i_ + 1] == ']')
                    return Refusal("is not valid: a \"-\" in a class must be escaped unless it makes a range");
                body += '-';
                ++i_;
                atom_before = false;
                continue;
            }
            if (std::string_view("(){}/|").find(c) != std::string_view::npos)
                return Refusal(std::string("is not valid: a \"") + c + "\" in a class must be escaped");
            body += c;
            ++i_;
            atom_before = true;
        }
        // ECMAScript's "[]" matches nothing and "[^]" anything; RE2 reads "]" there as a character.
        if (body.empty()) out_ += negated ? "[\\x{0}-\\x{10ffff}]" : "[^\\x{0}-\\x{10ffff}]";
        else out_ += std::string(negated ? "[^" : "[") + body + "]";
        return {};
    }

    std::string_view text_;
    std::size_t i_ = 0;
    std::string out_;
};

}  // namespace

std::expected<std::string, std::string> translate_pattern_regexp(std::string_view expression) {
    return Translator(expression).run();
}

}  // namespace lorvan
