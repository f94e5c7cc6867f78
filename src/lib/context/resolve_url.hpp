// Resolving a reference ("page.html", "../a", "/x", "//host/x", "?q", "https://...") against a
// base address, as a browser resolves a link in a page of that base.
#pragma once

#include <expected>
#include <string_view>

#include "context/url.hpp"

namespace lorvan {

// Fails where the reference names an authority or scheme that does not parse.
std::expected<Url, UrlError> resolve_url(const Url& base, std::string_view reference);

}  // namespace lorvan
