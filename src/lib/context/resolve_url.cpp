/*
 * Resolves a reference against a base through parse_address, and wraps a failure with the
 * reference as the error's input.
 */
#include "context/resolve_url.hpp"

#include "url/parse_address.hpp"

namespace lorvan {

std::expected<Url, UrlError> resolve_url(const Url& base, std::string_view reference) {
    auto resolved = parse_address(reference, &base);
    if (!resolved) return std::unexpected(UrlError{std::move(resolved.error()), std::string(reference)});
    return std::move(*resolved);
}

}  // namespace lorvan
