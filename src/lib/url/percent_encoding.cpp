/*
 * Percent-encoding and decoding for the URL parser. A code point below 0x20 or above 0x7E is
 * always encoded, and a printable one only when the chosen set lists it. Encoding writes each
 * UTF-8 byte as "%XX" in upper-case hex. Decoding works on bytes and keeps any "%" that is not
 * followed by two hex digits.
 */
#include "url/percent_encoding.hpp"

#include "url/unicode_text.hpp"

namespace lorvan {
namespace {

// Value of one hex digit in either case; -1 marks a character that is not a hex digit.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reached only for printable ASCII. A case tests only the sets from itself downward, so '@' is in
// userinfo and the sets above it, but not in path.
bool in_ascii_set(char32_t c, EncodeSet set) {
    // Each set adds its own characters to the one before it.
    switch (set) {
    case EncodeSet::form_urlencoded:
        if (c == '!' || (c >= '\'' && c <= ')') || c == '~') return true;
        [[fallthrough]];
    case EncodeSet::component:
        if ((c >= '$' && c <= '&') || c == '+' || c == ',') return true;
        [[fallthrough]];
    case EncodeSet::userinfo:
        if (c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || (c >= '[' && c <= '^') || c == '|')
            return true;
        [[fallthrough]];
    case EncodeSet::path:
        if (c == '?' || c == '^' || c == '`' || c == '{' || c == '}') return true;
        return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
    case EncodeSet::special_query:
        if (c == '\'') return true;
        [[fallthrough]];
    case EncodeSet::query:
        return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
    case EncodeSet::fragment:
        return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::c0_control:
        return false;
    }
    return false;
}

}  // namespace

bool in_encode_set(char32_t c, EncodeSet set) {
    if (c < 0x20 || c > 0x7E) return true;
    return in_ascii_set(c, set);
}

void append_percent_encoded(std::string& out, char32_t c, EncodeSet set) {
    if (!in_encode_set(c, set)) {
        out += static_cast<char>(c);
        return;
    }
    // Each byte of the UTF-8 form is escaped, so U+00E9 gives C3 A9 and then "%C3%A9", and an
    // ASCII code point in the set, such as ' ', gives a single "%20".
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string bytes;
    append_utf8(bytes, c);
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        out += '%';
        out += hex[byte >> 4];
        out += hex[byte & 15];
    }
}

std::string percent_encode(std::string_view utf8, EncodeSet set) {
    std::string out;
    out.reserve(utf8.size());
    for (const char32_t c : decode_utf8(utf8)) append_percent_encoded(out, c, set);
    return out;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The check needs two characters after the "%", so a trailing "%4" or a "%zz" is copied as
        // written, while "%41" becomes "A". The decoded byte may be any value, including "%", and
        // is not decoded again.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace lorvan
