/*
 * Turns the host text of an address into its serialized form. parse_host sends bracketed input to
 * the IPv6 parser and non-special hosts to the opaque encoder. Everything else is percent-decoded
 * and passed through domain_to_ascii, and then through the IPv4 parser when the last label is
 * numeric. domain_to_ascii lower-cases plain ASCII names itself and hands others to libidn2, then
 * refuses forbidden characters in the result.
 */
#include "url/parse_host.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

#include <idn2.h>

#include "url/percent_encoding.hpp"
#include "url/unicode_text.hpp"

namespace lorvan {
namespace {

using Refusal = std::unexpected<std::string>;

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_hex(char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Returns -1 for any non-hex code point, which callers treat as the end of a run of digits.
int hex_digit(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// Always yields at least one part: "a." gives "a" and "", and "" gives one empty part, so callers
// can read back() without a check.
std::vector<std::string_view> split_on_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

// One dotted part of an IPv4 address: decimal, "0x" hex or leading-"0" octal. Values beyond
// 2^32 stop counting; the caller refuses them anyway.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
    if (part.empty()) return std::nullopt;
    int radix = 10;
    // "0x" alone counts as 0, a single "0" stays decimal, and "08" is refused since 8 is no octal
    // digit.
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        part.remove_prefix(2);
        radix = 16;
    } else if (part.size() >= 2 && part[0] == '0') {
        part.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (const char c : part) {
        const int digit = hex_digit(static_cast<unsigned char>(c));
        if (digit < 0 || digit >= radix) return std::nullopt;
        // Above 2^40 the value stops growing, so no part length can overflow 64 bits.
        if (value <= (std::uint64_t{1} << 40)) value = value * radix + digit;
    }
    return value;
}

// A single trailing dot is ignored. "a.0x10." counts as ending in a number; "a.b" and "." do not.
bool ends_in_a_number(std::string_view domain) {
    std::vector<std::string_view> parts = split_on_dots(domain);
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    if (!last.empty() && std::all_of(last.begin(), last.end(), is_ascii_digit)) return true;
    return ipv4_number(last).has_value();
}

std::expected<std::string, std::string> parse_ipv4(std::string_view input) {
    std::vector<std::string_view> parts = split_on_dots(input);
    // Only one trailing dot is dropped, so "1.2.." keeps an empty part and is refused.
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return Refusal("an IPv4 address has more than four parts");
    std::vector<std::uint64_t> numbers;
    for (const std::string_view part : parts) {
        const auto number = ipv4_number(part);
        if (!number) return Refusal("an IPv4 address part is not a number");
        numbers.push_back(*number);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255) return Refusal("an IPv4 address part is above 255");
    const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
    if (numbers.back() >= limit) return Refusal("an IPv4 address is out of range");
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
           std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

// compress records the piece index where "::" stood. For "1::2", pieces 1 and 2 are read with
// compress at 2, then 2 moves to the last piece and the result is written "[1::2]".
std::expected<std::string, std::string> parse_ipv6(std::u32string_view input) {
    std::array<std::uint16_t, 8> address{};
    std::size_t piece = 0;
    std::optional<std::size_t> compress;
    std::size_t p = 0;
    const std::size_t n = input.size();
    auto at = [&](std::size_t i) -> char32_t { return i < n ? input[i] : char32_t(0xFFFFFFFF); };
    const Refusal bad("the IPv6 address is malformed");
    if (at(p) == ':') {
        if (at(p + 1) != ':') return bad;
        p += 2;
        compress = ++piece;
    }
    while (p < n) {
        if (piece == 8) return bad;
        if (at(p) == ':') {
            if (compress) return bad;
            ++p;
            compress = ++piece;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && hex_digit(at(p)) >= 0) {
            value = value * 16 + static_cast<unsigned>(hex_digit(at(p)));
            ++p;
            ++length;
        }
        if (at(p) == '.') {
            if (length == 0) return bad;
            p -= length;
            if (piece > 6) return bad;
            std::size_t numbers_seen = 0;
            while (p < n) {
                std::optional<unsigned> ipv4_piece;
                if (numbers_seen > 0) {
                    if (at(p) == '.' && numbers_seen < 4) ++p;
                    else return bad;
                }
                if (!(at(p) >= '0' && at(p) <= '9')) return bad;
                while (at(p) >= '0' && at(p) <= '9') {
                    const unsigned number = static_cast<unsigned>(at(p) - '0');
                    if (!ipv4_piece) ipv4_piece = number;
                    else if (*ipv4_piece == 0) return bad;
                    else ipv4_piece = *ipv4_piece * 10 + number;
                    if (*ipv4_piece > 255) return bad;
                    ++p;
                }
                address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) ++piece;
            }
            if (numbers_seen != 4) return bad;
            break;
        }
        // A piece must be followed by ":" and more input, or by the end; "1:" and "1x" are
        // refused.
        if (at(p) == ':') {
            ++p;
            if (p >= n) return bad;
        } else if (p < n) {
            return bad;
        }
        address[piece] = static_cast<std::uint16_t>(value);
        ++piece;
    }
    // Moves the pieces read after "::" to the end by swapping from the back, leaving zeros
    // between.
    if (compress) {
        std::size_t swaps = piece - *compress;
        piece = 7;
        while (piece != 0 && swaps > 0) {
            std::swap(address[piece], address[*compress + swaps - 1]);
            --piece;
            --swaps;
        }
    } else if (piece != 8) {
        return bad;
    }

    // The first longest run of two or more zero pieces is written "::".
    std::optional<std::size_t> run_start;
    // Starting at 1 means only runs of two or more zeros are compressed; the strict comparison
    // keeps the first of equal runs.
    std::size_t run_length = 1;
    for (std::size_t i = 0; i < 8;) {
        if (address[i] != 0) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < 8 && address[j] == 0) ++j;
        if (j - i > run_length) {
            run_start = i;
            run_length = j - i;
        }
        i = j;
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "[";
    bool ignore_zero = false;
    // Pieces are written in lower-case hex without leading zeros; the run writes "::" at the
    // start, or a single ":" after the previous piece's colon.
    for (std::size_t i = 0; i < 8; ++i) {
        if (ignore_zero && address[i] == 0) continue;
        ignore_zero = false;
        if (run_start == i) {
            out += i == 0 ? "::" : ":";
            ignore_zero = true;
            continue;
        }
        std::string digits;
        std::uint16_t value = address[i];
        do {
            digits.insert(digits.begin(), hex[value & 15]);
            value >>= 4;
        } while (value != 0);
        out += digits;
        if (i != 7) out += ':';
    }
    return out + "]";
}

// Refuses forbidden host code points except "%", and encodes the rest with the C0 control set.
std::expected<std::string, std::string> parse_opaque_host(std::u32string_view input) {
    std::string out;
    for (const char32_t c : input) {
        if (c != '%' && is_forbidden_host_code_point(c))
            return Refusal("the host holds a character no host may hold");
        append_percent_encoded(out, c, EncodeSet::c0_control);
    }
    return out;
}

bool starts_with_ace_prefix(std::string_view label) {
    return label.size() >= 4 && (label[0] == 'x' || label[0] == 'X') && (label[1] == 'n' || label[1] == 'N') &&
           label[2] == '-' && label[3] == '-';
}

}  // namespace

bool is_forbidden_host_code_point(char32_t c) {
    switch (c) {
    case 0x00: case 0x09: case 0x0A: case 0x0D: case ' ': case '#': case '/': case ':': case '<':
    case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
        return true;
    default:
        return false;
    }
}

// Adds every C0 control, "%" and DEL to the host set.
bool is_forbidden_domain_code_point(char32_t c) {
    return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

std::expected<std::string, std::string> domain_to_ascii(std::string_view domain) {
    // Every forbidden code point is ASCII, which ToASCII leaves as it is, so refusing them first
    // gives the same answer, and no NUL reaches libidn2, which would read the name only up to it.
    for (const char c : domain)
        if (is_forbidden_domain_code_point(static_cast<unsigned char>(c)))
            return Refusal("the host holds a character no domain may hold");
    // Names that are all ASCII, with no label starting "xn--" in any case, do not go through
    // libidn2.
    const bool ascii = std::all_of(domain.begin(), domain.end(), [](char c) { return (c & 0x80) == 0; });
    bool ace = false;
    for (const std::string_view label : split_on_dots(domain)) ace = ace || starts_with_ace_prefix(label);
    std::string result;
    if (ascii && !ace) {
        // UTS 46 leaves such a domain as it is apart from its case.
        result.assign(domain);
        for (char& c : result)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    } else {
        // UTS 46 ToASCII with CheckHyphens, UseSTD3ASCIIRules and VerifyDnsLength off,
        // Transitional_Processing off (IDN2_NONTRANSITIONAL), CheckBidi and CheckJoiners on.
        // libidn2 maps by UTS 46 and then checks each label by IDNA2008 (RFC 5891-5893): it
        // always checks hyphens in U-labels and lengths (labels of 63, domains of 255 bytes) and
        // is stricter than UTS 46 about which code points a label may hold.
        char* output = nullptr;
        const std::string input(domain);
        // A failure becomes a refusal carrying libidn2's message, and any output it allocated is
        // freed.
        const int rc = idn2_to_ascii_8z(input.c_str(), &output, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
        if (rc != IDN2_OK) {
            if (output) idn2_free(output);
            return Refusal(std::string("the domain is not a valid international name (") + idn2_strerror(rc) + ")");
        }
        result = output;
        idn2_free(output);
        for (char& c : result)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (result.empty()) return Refusal("the host is empty");
    // The mapping can make one ("\u2100" is "a/c").
    for (const char c : result)
        if (is_forbidden_domain_code_point(static_cast<unsigned char>(c)))
            return Refusal("the host holds a character no domain may hold");
    return result;
}

// opaque selects non-special rules: such a host may be empty and is not percent-decoded.
std::expected<std::string, std::string> parse_host(std::string_view input, bool opaque) {
    const std::u32string points = decode_utf8(input);
    if (!points.empty() && points.front() == '[') {
        // "[" alone and "[::1" are refused; the brackets are stripped before the IPv6 parse.
        if (points.back() != ']' || points.size() < 2) return Refusal("an IPv6 address lacks its \"]\"");
        return parse_ipv6(std::u32string_view(points).substr(1, points.size() - 2));
    }
    if (opaque) return parse_opaque_host(points);
    if (input.empty()) return Refusal("the host is empty");
    const std::string decoded = percent_decode(input);
    // Percent-decoded bytes that are not UTF-8 become U+FFFD, which no domain may hold.
    const std::string domain = encode_utf8(decode_utf8(decoded));
    auto ascii = domain_to_ascii(domain);
    if (!ascii) return ascii;
    if (ends_in_a_number(*ascii)) return parse_ipv4(*ascii);
    return ascii;
}

}  // namespace lorvan
