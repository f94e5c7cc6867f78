// The perfect-hash slot function of an asset map (hash and displace): one keyed hash of a path
// picks a displacement pair, the pair and the hash give the one row where the path can be.
// Pure and lock-free: callable from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "assets/siphash.hpp"

namespace lorvan {

struct DisplacementPair {
    std::uint32_t d1;
    std::uint32_t d2;
};

// The three numbers the slot function takes from a path's hash.
struct SlotHashes {
    std::uint32_t g;   // picks the displacement pair
    std::uint32_t f1;  // multiplied by d1
    std::uint32_t f2;  // added to the product
};

constexpr SlotHashes slot_hashes(std::string_view path, std::uint64_t hash_key) noexcept {
    const auto [h1, h2] = siphash13_128(path, 0, hash_key);
    return {std::uint32_t(h1 >> 32), std::uint32_t(h1), std::uint32_t(h2)};
}

// The row index before the final remainder; every step wraps at 2^32.
constexpr std::uint32_t displaced(const SlotHashes& h, DisplacementPair pair) noexcept {
    return pair.d2 + h.f1 * pair.d1 + h.f2;
}

// Rows, displacement pairs and key of one map; Row has a `path` string view.
template <typename Row>
struct AssetMap {
    std::span<const DisplacementPair> displacements;
    std::span<const Row> entries;
    std::uint64_t hash_key = 0;
};

// The row whose slot the path has, if its path is the same bytes; nothing otherwise.
// A map without displacement pairs finds nothing and computes no hash.
template <typename Row>
constexpr const Row* asset_slot(const AssetMap<Row>& map, std::string_view path) noexcept {
    if (map.displacements.empty() || map.entries.empty()) return nullptr;
    const SlotHashes h = slot_hashes(path, map.hash_key);
    const auto pair_count = std::uint32_t(map.displacements.size());
    const DisplacementPair pair = map.displacements[h.g % pair_count];
    const Row& row = map.entries[displaced(h, pair) % std::uint32_t(map.entries.size())];
    return row.path == path ? &row : nullptr;
}

}  // namespace lorvan
