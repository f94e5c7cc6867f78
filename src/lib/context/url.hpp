// Absolute addresses of the settings (the window address, the development server, the proxy),
// read by the same parser the web view's pages are judged by.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "url/url_record.hpp"

namespace lorvan {

struct UrlError {
    std::string reason;
    std::string input;
};

std::string debug_form(const UrlError& error);

// Fails for a relative reference ("index.html") and for whatever a browser refuses.
std::expected<Url, UrlError> parse_url(std::string_view text);

}  // namespace lorvan
