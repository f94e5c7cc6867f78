// A parsed absolute address (scheme, host, optional port, path): enough for the development
// server address of the build settings and for telling an external window address from an app page.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace lorvan {

struct Url {
    std::string scheme;               // lower-cased, e.g. "http"
    std::string host;                 // lower-cased; empty for schemes without an authority
    std::optional<std::uint16_t> port;
    std::string path;                 // "/" when the address gives none and has an authority
    std::string query;                // without the "?"
    std::string fragment;             // without the "#"

    std::string text() const;         // the normalised address
    bool operator==(const Url&) const = default;
};

struct UrlError {
    std::string reason;
    std::string input;
};

std::string debug_form(const UrlError& error);

std::expected<Url, UrlError> parse_url(std::string_view text);

}  // namespace lorvan
