/*
 * Chooses an answer's content type: the file signatures in the bytes decide first, except for
 * paths ending ".svg" and a sniffed "text/plain". Otherwise the path's extension decides, with
 * "text/html" when neither matches.
 */
#include "asset_road/mime_type.hpp"

#include <utility>

#include "asset_road/sniff_content_type.hpp"

namespace lorvan {

std::string_view content_type_from_extension(std::string_view path, std::string_view default_type) {
    // rfind searches the whole path, not just the last component, so "dir.v2/readme" gives the
    // extension "v2/readme", which misses the table.
    const std::size_t dot = path.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        {"bin", "application/octet-stream"},
        {"css", "text/css"},
        {"less", "text/css"},
        {"sass", "text/css"},
        {"styl", "text/css"},
        {"csv", "text/csv"},
        {"html", "text/html"},
        {"ico", "image/vnd.microsoft.icon"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"json", "application/json"},
        {"jsonld", "application/ld+json"},
        {"mp4", "video/mp4"},
        {"rtf", "application/rtf"},
        {"svg", "image/svg+xml"},
        {"txt", "text/plain"},
    };
    for (const auto& [ext, type] : types)
        if (ext == extension) return type;
    return default_type;
}

std::string detect_mime_type(std::span<const std::uint8_t> content, std::string_view path) {
    // SVG skips sniffing because a file that starts with "<?xml " would match the xml row and come
    // back as "text/xml".
    if (!path.ends_with(".svg")) {
        if (const std::optional<std::string_view> sniffed = sniff_content_type(content);
            sniffed && *sniffed != "text/plain")
            return std::string(*sniffed);
    }
    return std::string(content_type_from_extension(path, "text/html"));
}

}  // namespace lorvan
