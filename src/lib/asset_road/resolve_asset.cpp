/*
 * Resolves a request path to an asset. It decodes the path and tries four keys in order, each
 * normalized by normalize_asset_path and looked up in the asset table. Pages are re-encoded as
 * UTF-8, and apply_page_csp rewrites them when a policy is set. The content type is chosen last.
 */
#include "asset_road/resolve_asset.hpp"

#include "asset_road/csp_policy.hpp"
#include "asset_road/mime_type.hpp"
#include "asset_road/normalize_asset_path.hpp"
#include "asset_road/utf8_lossy.hpp"
#include "url/percent_encoding.hpp"

namespace lorvan {

namespace {

// Bytes of the first UTF-8 character (always a whole one: the text is well-formed).
std::size_t first_character_length(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(n, text.size());
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::expected<ResolvedAsset, std::string> resolve_asset(const AssetTable& assets,
                                                        const SecuritySettings& security,
                                                        std::string_view path) {
    // Cutting a trailing "/" means "/docs/" tries "docs", "docs.html", "docs/index.html" and then
    // "index.html".
    if (path.ends_with('/')) path.remove_suffix(1);
    const std::string decoded = percent_decode(path);
    const std::string text =
        utf8_lossy({reinterpret_cast<const std::uint8_t*>(decoded.data()), decoded.size()});
    const std::string lookup_path =
        text.empty() ? std::string("index.html") : text.substr(first_character_length(text));

    // Each miss would be a debug-level message naming the next key; no logger is installed.
    const std::string tries[] = {lookup_path, lookup_path + ".html", lookup_path + "/index.html",
                                 "index.html"};
    std::string found_key;
    std::optional<std::vector<std::uint8_t>> found;
    for (const std::string& attempt : tries) {
        found_key = normalize_asset_path(attempt);
        if ((found = assets.find_asset(found_key))) break;
    }
    if (!found) return std::unexpected("asset not found: " + lookup_path);

    ResolvedAsset resolved;
    if (found_key.size() >= 5 && found_key.ends_with(".html")) {
        // Pages pass through utf8_lossy even when no policy is set, so invalid byte sequences in a
        // stored page reach the client as U+FFFD.
        std::string page = utf8_lossy(*found);
        if (security.csp)
            resolved.csp_header = apply_page_csp(page, *security.csp,
                                                 security.disable_asset_csp_rewrite, assets, found_key);
        const auto page_bytes = bytes_of(page);
        resolved.bytes.assign(page_bytes.begin(), page_bytes.end());
    } else {
        resolved.bytes = std::move(*found);
    }
    // The type comes from the lookup path, not the found key. For example, "docs" served from
    // "/index.html" has no extension match, so unless its bytes sniff it gets "text/html".
    resolved.content_type = detect_mime_type(resolved.bytes, lookup_path);
    return resolved;
}

}  // namespace lorvan
