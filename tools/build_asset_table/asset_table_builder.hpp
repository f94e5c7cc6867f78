// The build-time half of the asset table: walking the built site, compressing its files,
// finding a perfect hash for their paths, and writing the table's source and stream blob.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_slot.hpp"

namespace lorvan::asset_build {

// A file of the site: its request path ("/" + relative path with "/") and its bytes.
struct SiteFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// Every file under `site_dir`, depth first, each directory's entries in ascending order of
// their names with ASCII letters folded to upper case ("_" after every letter).
std::expected<std::vector<SiteFile>, std::string> walk_site(const std::filesystem::path& site_dir);

// Whether `a` comes before `b` in the walk order.
bool walk_order_less(std::string_view a, std::string_view b);

// One Brotli stream of the bytes: quality 11, 22-bit window, also where it grows.
std::vector<std::uint8_t> compress_asset_bytes(std::span<const std::uint8_t> bytes);

// "'sha256-" + base64 of the SHA-256 of the bytes + "'".
std::string csp_hash_text(std::span<const std::uint8_t> bytes);

// A key and displacement pairs under which every path has a slot of its own.
struct PerfectHash {
    std::uint64_t hash_key = 0;
    std::vector<DisplacementPair> displacements;  // about one pair per five paths
    std::vector<std::size_t> slots;               // slots[i]: the row of paths[i]
};

// Searches keys from a fixed sequence, so a build of the same paths gives the same table.
// No paths: no pairs and no slots.
std::expected<PerfectHash, std::string> find_perfect_hash(std::span<const std::string> paths);

// Faults made on purpose in a generated table, for tests of the lookup's failure road.
struct StreamFaults {
    std::vector<std::string> cut_last_byte;  // paths whose stream loses its last byte
    std::vector<std::string> damaged;        // paths whose stream gets a byte the decoder rejects
};

struct GeneratedTable {
    std::string source;                 // C++ source defining `lorvan::<function_name>()`
    std::vector<std::uint8_t> streams;  // the stored streams, embedded by the source
};

// The table's source and stream blob for the files; `blob_path` is where the blob will lie,
// which the source includes with the assembler.
std::expected<GeneratedTable, std::string> generate_table(const std::vector<SiteFile>& files,
                                                          std::string_view function_name,
                                                          const std::filesystem::path& blob_path,
                                                          const StreamFaults& faults = {});

}  // namespace lorvan::asset_build
