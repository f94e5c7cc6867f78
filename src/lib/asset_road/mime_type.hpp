// The content type of an answer: from its bytes where they name a format, else from the path.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lorvan {

// ".svg" (exact case) by its extension without sniffing; otherwise a sniffed type, and else the
// type of the extension with "text/html" as the default.
std::string detect_mime_type(std::span<const std::uint8_t> content, std::string_view path);

// The type of the text after the last "." of the whole path (a path without "." is its own
// extension), compared case-sensitively; `default_type` for any extension not in the table.
std::string_view content_type_from_extension(std::string_view path, std::string_view default_type);

}  // namespace lorvan
