// The embedded asset table: request path to Brotli stream, found by a perfect hash, with the
// policy hashes of the site's scripts. It points only at read-only data that lives as long as
// the program, so it is cheap to move and safe to read from any thread at once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "assets/asset_slot.hpp"

namespace lorvan {

// One row: the request path ("/fonts/a.ttf"), its stored Brotli stream, and the length of the
// file that the stream decodes to, so the lookup allocates its output once (0: not recorded).
struct AssetEntry {
    std::string_view path;
    std::span<const std::uint8_t> data;
    std::size_t decoded_size = 0;
};

enum class CspHashKind { script, style };

// A policy source: "'sha256-" + base64 of the file's SHA-256 + "'".
struct CspHashSource {
    CspHashKind kind;
    std::string_view hash_text;
};

// A row of the per-page map: an HTML page's path and the sources that apply to it alone.
struct PageHashRow {
    std::string_view path;
    std::span<const CspHashSource> sources;
};

class AssetTable {
public:
    // An empty table: every lookup finds nothing.
    AssetTable() = default;
    AssetTable(AssetMap<AssetEntry> assets, std::span<const CspHashSource> script_hashes,
               AssetMap<PageHashRow> page_hashes = {}) noexcept
        : assets_(assets), script_hashes_(script_hashes), page_hashes_(page_hashes) {}

    // The set-up step the shell runs once after its windows are built; the table needs none.
    template <typename Shell>
    void prepare_assets(Shell&) const noexcept {}

    // The whole decompressed file of a path in key form ("/index.html"), or nothing for a path
    // without a row and for a stream that cannot be decoded. No normalising happens here.
    std::optional<std::vector<std::uint8_t>> find_asset(std::string_view path) const;

    // Every row in slot order, paths and still-compressed streams as views into the table.
    std::span<const AssetEntry> list_assets() const noexcept { return assets_.entries; }

    // The script hashes in stored order, then the sources of the page's own row, if it has one.
    std::vector<CspHashSource> page_csp_hashes(std::string_view html_path) const;

    const AssetMap<AssetEntry>& asset_map() const noexcept { return assets_; }
    std::span<const CspHashSource> script_hashes() const noexcept { return script_hashes_; }

private:
    AssetMap<AssetEntry> assets_;
    std::span<const CspHashSource> script_hashes_;
    AssetMap<PageHashRow> page_hashes_;
};

// The table generated at build time from the built static site (target lorvan_embedded_assets,
// which lorvan_assets brings along). Any thread: it returns views of read-only data.
AssetTable embedded_asset_table();

}  // namespace lorvan
