// What an HTTP request or response can carry: method and header names are tokens, header values
// hold no control bytes. Both web-view roads and the asset answer check with these.
#pragma once

#include <string_view>

namespace lorvan {

// A non-empty run of token characters (letters, digits and !#$%&'*+-.^_`|~).
bool is_http_token(std::string_view text);

// Tab, 32 to 126 and bytes from 128 up; no other control byte and no DEL.
bool is_acceptable_header_value(std::string_view value);

// Tab and 32 to 126 only: what a WebView2 header block takes.
bool is_plain_header_value(std::string_view value);

}  // namespace lorvan
