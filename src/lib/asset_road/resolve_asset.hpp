// From a request path to the answer's body and type: the lookup keys with their fallbacks to
// the start page, the UTF-8 pass over pages and, only while a policy is set, its nonces.
// Main thread in practice; it reads only immutable data, so any thread may call it.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_table.hpp"
#include "context/security_settings.hpp"

namespace lorvan {

struct ResolvedAsset {
    std::vector<std::uint8_t> bytes;
    std::string content_type;
    std::optional<std::string> csp_header;  // only for a page while a policy is set
};

// The asset for `path` (the address after the scheme and host, query and fragment cut off):
// the path itself, then + ".html", + "/index.html", then "index.html". The error, when even the
// start page cannot be produced, is "asset not found: " + the lookup path.
std::expected<ResolvedAsset, std::string> resolve_asset(const AssetTable& assets,
                                                        const SecuritySettings& security,
                                                        std::string_view path);

}  // namespace lorvan
