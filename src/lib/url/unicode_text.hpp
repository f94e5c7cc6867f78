// UTF-8 text as the code points the address parser walks, and back.
#pragma once

#include <string>
#include <string_view>

namespace lorvan {

// Bytes that are not well-formed UTF-8 become U+FFFD, as a page's own string would hold them.
std::u32string decode_utf8(std::string_view text);

void append_utf8(std::string& out, char32_t code_point);
std::string encode_utf8(std::u32string_view text);

}  // namespace lorvan
