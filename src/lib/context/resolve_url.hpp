// Resolving a reference ("page.html", "../a", "/x", "//host/x", "?q", "https://...") against a
// base address, as a browser resolves a link in a page of that base.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "context/url.hpp"

namespace lorvan {

// The path with its "." and ".." segments taken out; ".." never climbs above the root.
std::string remove_dot_segments(std::string_view path);

// Blanks, control characters and bytes beyond ASCII in the reference are percent-encoded first.
// Fails only where the reference names an authority or scheme that does not parse.
std::expected<Url, UrlError> resolve_url(const Url& base, std::string_view reference);

}  // namespace lorvan
