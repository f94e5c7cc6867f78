/*
 * Decodes one embedded asset on request into a vector reserved to its recorded size, and builds a
 * page's policy hash list from the table's shared script hashes plus that page's own row.
 */
#include "assets/asset_table.hpp"

#include "assets/decompress_asset.hpp"

namespace lorvan {

std::optional<std::vector<std::uint8_t>> AssetTable::find_asset(std::string_view path) const {
    const AssetEntry* row = asset_slot(assets_, path);
    if (row == nullptr) return std::nullopt;
    std::vector<std::uint8_t> out;
    // Growing from the stream's length would take fresh pages at every reallocation.
    out.reserve(row->decoded_size != 0 ? row->decoded_size : row->data.size());
    // On a decoder failure the partly filled buffer is dropped, so the caller sees only nullopt
    // and never a truncated file.
    if (!decompress_asset(row->data, out)) return std::nullopt;
    return out;
}

std::vector<CspHashSource> AssetTable::page_csp_hashes(std::string_view html_path) const {
    // The shared script hashes come first, so a page without its own row still gets all of them.
    std::vector<CspHashSource> sources(script_hashes_.begin(), script_hashes_.end());
    if (const PageHashRow* row = asset_slot(page_hashes_, html_path))
        sources.insert(sources.end(), row->sources.begin(), row->sources.end());
    return sources;
}

}  // namespace lorvan
