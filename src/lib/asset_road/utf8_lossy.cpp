#include "asset_road/utf8_lossy.hpp"

namespace lorvan {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `i`, or 0 with `bad` set to how many bytes form the
// longest beginning of one (at least 1), the run that one U+FFFD replaces.
std::size_t sequence_at(std::span<const std::uint8_t> b, std::size_t i, std::size_t& bad) {
    const std::uint8_t lead = b[i];
    if (lead < 0x80) return 1;
    std::size_t need;
    std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        bad = 1;
        return 0;
    }
    for (std::size_t k = 1; k < need; ++k) {
        const std::size_t at = i + k;
        const bool ok = at < b.size() &&
                        (k == 1 ? (b[at] >= lo && b[at] <= hi) : (b[at] >= 0x80 && b[at] <= 0xBF));
        if (!ok) {
            bad = k;
            return 0;
        }
    }
    return need;
}

}  // namespace

std::string utf8_lossy(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t bad = 0;
        if (const std::size_t n = sequence_at(bytes, i, bad)) {
            text.append(reinterpret_cast<const char*>(bytes.data() + i), n);
            i += n;
        } else {
            text += replacement;
            i += bad;
        }
    }
    return text;
}

}  // namespace lorvan
