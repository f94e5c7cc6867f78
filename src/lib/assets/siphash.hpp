// SipHash with the round counts as parameters, in the reference's 64- and 128-bit output forms.
// The asset table's slot function and its generator both hash through this one definition.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace lorvan {

namespace siphash_detail {

struct State {
    std::uint64_t v0, v1, v2, v3;

    constexpr void round() noexcept {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }

    template <unsigned Rounds>
    constexpr void rounds() noexcept {
        for (unsigned i = 0; i < Rounds; ++i) round();
    }

    constexpr std::uint64_t folded() const noexcept { return v0 ^ v1 ^ v2 ^ v3; }
};

template <typename Byte>
constexpr std::uint64_t load_le(const Byte* p, std::size_t n) noexcept {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < n; ++i)
        word |= std::uint64_t(static_cast<std::uint8_t>(p[i])) << (8 * i);
    return word;
}

}  // namespace siphash_detail

// SipHash-C-D of `bytes` under the key (k0, k1); OutputWords is 1 (64-bit form) or 2 (128-bit).
template <unsigned CRounds, unsigned DRounds, unsigned OutputWords, typename Byte>
constexpr std::array<std::uint64_t, OutputWords> siphash(std::span<const Byte> bytes,
                                                        std::uint64_t k0,
                                                        std::uint64_t k1) noexcept {
    static_assert(OutputWords == 1 || OutputWords == 2);
    static_assert(sizeof(Byte) == 1);
    siphash_detail::State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL,
                            k0 ^ 0x6c7967656e657261ULL, k1 ^ 0x7465646279746573ULL};
    if constexpr (OutputWords == 2) s.v1 ^= 0xee;

    const std::size_t n = bytes.size();
    const std::size_t whole = n - n % 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        const std::uint64_t m = siphash_detail::load_le(bytes.data() + i, 8);
        s.v3 ^= m;
        s.rounds<CRounds>();
        s.v0 ^= m;
    }
    // The last word: the length modulo 256 on top, the remaining bytes below it.
    const std::uint64_t last =
        (std::uint64_t(n & 0xff) << 56) | siphash_detail::load_le(bytes.data() + whole, n - whole);
    s.v3 ^= last;
    s.rounds<CRounds>();
    s.v0 ^= last;

    std::array<std::uint64_t, OutputWords> out{};
    s.v2 ^= (OutputWords == 2) ? 0xee : 0xff;
    s.rounds<DRounds>();
    out[0] = s.folded();
    if constexpr (OutputWords == 2) {
        s.v1 ^= 0xdd;
        s.rounds<DRounds>();
        out[1] = s.folded();
    }
    return out;
}

// SipHash-1-3, 128-bit form: the asset table's keyed hash.
constexpr std::array<std::uint64_t, 2> siphash13_128(std::string_view text, std::uint64_t k0,
                                                     std::uint64_t k1) noexcept {
    return siphash<1, 3, 2>(std::span<const char>(text.data(), text.size()), k0, k1);
}

}  // namespace lorvan
