/*
 * Converts between UTF-8 bytes and code points. Decoding replaces each ill-formed sequence with
 * U+FFFD and moves on. Encoding writes each code point in the shortest form for its value.
 */
#include "url/unicode_text.hpp"

namespace lorvan {

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char32_t>(lead);
            ++i;
            continue;
        }
        // The lead byte fixes the length and the smallest value that length may carry. The bytes
        // 0xC0, 0xC1 and 0xF5 and above leave length at 0 and are refused.
        std::size_t length = 0;
        char32_t value = 0;
        char32_t lowest = 0;
        if (lead >= 0xC2 && lead <= 0xDF) length = 2, value = lead & 0x1F, lowest = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3, value = lead & 0x0F, lowest = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4, value = lead & 0x07, lowest = 0x10000;
        std::size_t taken = 1;
        bool good = length != 0;
        while (good && taken < length) {
            if (i + taken >= n || (static_cast<unsigned char>(text[i + taken]) & 0xC0) != 0x80) {
                good = false;
                break;
            }
            value = (value << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
            ++taken;
        }
        // Overlong forms, values above U+10FFFF and surrogates are refused after reading. For
        // example, C3 A9 gives 0x03 and then (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80, so
        // the result is U+00E9.
        if (good && (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))) good = false;
        out += good ? value : U'\uFFFD';
        // A refused sequence skips the bytes read so far, and at least one. So "C3 41" gives
        // U+FFFD for C3, and the 41 is then decoded on its own as 'A'.
        i += good ? length : std::max<std::size_t>(taken, 1);
    }
    return out;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) append_utf8(out, c);
    return out;
}

}  // namespace lorvan
