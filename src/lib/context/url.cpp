/*
 * Reads an absolute address through parse_address and formats its error for debug output.
 */
#include "context/url.hpp"

#include "runtime/debug_form.hpp"
#include "url/parse_address.hpp"

namespace lorvan {

std::string debug_form(const UrlError& error) {
    return "UrlError { reason: " + quoted_debug_form(error.reason) + ", input: " + quoted_debug_form(error.input) +
           " }";
}

std::expected<Url, UrlError> parse_url(std::string_view text) {
    auto parsed = parse_address(text);
    // The error keeps the parser's reason together with the whole text that failed.
    if (!parsed) return std::unexpected(UrlError{std::move(parsed.error()), std::string(text)});
    return std::move(*parsed);
}

}  // namespace lorvan
