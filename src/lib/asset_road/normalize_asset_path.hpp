// The lookup key of a path, by the Windows component rules: "/" and "\" both separate, runs of
// separators and "." components collapse, ".." stays a component (nothing climbs), a UNC or
// verbatim prefix is kept as written. A string algorithm of its own, not the host's path rules.
#pragma once

#include <string>
#include <string_view>

namespace lorvan {

// "index.html" -> "/index.html", "a//b", "a\b", "a/./b" -> "/a/b", "a/../b" -> "/a/../b",
// "" -> "/". Letters keep their case. Never fails.
std::string normalize_asset_path(std::string_view text);

}  // namespace lorvan
