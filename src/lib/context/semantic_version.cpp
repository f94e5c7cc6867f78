/*
 * Parses a semantic version strictly by peeling it from the right. Build metadata after the first
 * '+' comes off first, then a pre-release after the first '-' in what remains, then exactly three
 * dot-separated numbers. Every failure returns a VersionError carrying a reason and the whole
 * input text.
 */
#include "context/semantic_version.hpp"

#include <cctype>
#include <charconv>
#include <vector>

#include "runtime/debug_form.hpp"

namespace lorvan {

namespace {

// The unsigned char cast keeps the call defined for bytes above 127; only ASCII letters, digits
// and '-' pass.
bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

bool all_digits(std::string_view text) {
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    // An empty text is not all digits, so an empty number part such as the middle of "1..2" fails
    // as invalid.
    return !text.empty();
}

// Dot-separated identifiers; `numeric_rule` rejects leading zeros in numeric ones (pre-release).
std::expected<void, std::string> check_identifiers(std::string_view text, bool numeric_rule, std::string_view what) {
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        // With dot == npos the substr runs to the end. For example "rc.1" yields "rc", then start
        // moves to 3 and yields "1".
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (part.empty()) return std::unexpected("empty identifier in " + std::string(what));
        for (char c : part) {
            if (!identifier_char(c)) return std::unexpected("unexpected character in " + std::string(what));
        }
        // This applies only to all-digit identifiers longer than one character: "01" is rejected,
        // while "0" and "0a" pass.
        if (numeric_rule && all_digits(part) && part.size() > 1 && part[0] == '0') {
            return std::unexpected("leading zero in a numeric " + std::string(what) + " identifier");
        }
        if (dot == std::string_view::npos) return {};
        start = dot + 1;
    }
}

}  // namespace

std::string debug_form(const VersionError& error) {
    return "VersionError { reason: " + quoted_debug_form(error.reason) + ", input: " + quoted_debug_form(error.input) +
           " }";
}

std::expected<SemanticVersion, VersionError> parse_version(std::string_view text) {
    auto fail = [&](std::string reason) { return std::unexpected(VersionError{std::move(reason), std::string(text)}); };
    if (text.empty()) return fail("empty version");
    std::string_view rest = text;
    SemanticVersion version;
    // '+' is split off before '-' is searched, so a hyphen inside build metadata such as
    // "1.0.0+build-5" is not taken as a pre-release.
    if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
        const std::string_view build = rest.substr(plus + 1);
        if (auto ok = check_identifiers(build, false, "build metadata"); !ok) return fail(ok.error());
        version.build_metadata = std::string(build);
        rest = rest.substr(0, plus);
    }
    // This is the first '-' of what remains, so later hyphens belong to the pre-release:
    // "1.0.0-rc-1" gives "rc-1".
    if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
        const std::string_view pre = rest.substr(dash + 1);
        if (auto ok = check_identifiers(pre, true, "pre-release"); !ok) return fail(ok.error());
        version.pre_release = std::string(pre);
        rest = rest.substr(0, dash);
    }
    // The pointer array lets one loop fill major, minor and patch in order.
    std::uint64_t* fields[] = {&version.major, &version.minor, &version.patch};
    static constexpr std::string_view names[] = {"major", "minor", "patch"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t dot = rest.find('.');
        const bool last = i == 2;
        // The error names the number that is absent: "1" fails with "missing minor number", and
        // "1.2" with "missing patch number".
        if (!last && dot == std::string_view::npos) return fail("missing " + std::string(names[i + 1]) + " number");
        if (last && dot != std::string_view::npos) return fail("unexpected character after patch number");
        const std::string_view number = last ? rest : rest.substr(0, dot);
        if (!all_digits(number)) return fail("invalid " + std::string(names[i]) + " number");
        // "0" is accepted but "07" is not.
        if (number.size() > 1 && number[0] == '0') return fail("leading zero in " + std::string(names[i]) + " number");
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), *fields[i]);
        // from_chars reports out of range for a value above the 64-bit maximum.
        if (error != std::errc{}) return fail(std::string(names[i]) + " number too large");
        if (!last) rest = rest.substr(dot + 1);
    }
    return version;
}

}  // namespace lorvan
