// The URL standard's basic parser: a state machine over the address's code points, with an
// optional base address for relative references.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "url/url_record.hpp"

namespace lorvan {

enum class UrlParserState {
    scheme_start, scheme, no_scheme, special_relative_or_authority, path_or_authority, relative,
    relative_slash, special_authority_slashes, special_authority_ignore_slashes, authority, host,
    hostname, port, file, file_slash, file_host, path_start, path, opaque_path, query, fragment,
};

// The address, or why it is refused. Blanks and controls at either end are dropped, tabs and
// newlines anywhere, as browsers do.
std::expected<Url, std::string> parse_address(std::string_view input, const Url* base = nullptr);

// One part of an existing address rewritten from the given state on, as the URL interface's
// setters do ("hostname", "port", ...). Input is taken as it stands. Some refusals leave the
// address unchanged without an error, as the standard says.
std::expected<void, std::string> parse_address_part(Url& url, std::string_view input, UrlParserState state);

}  // namespace lorvan
