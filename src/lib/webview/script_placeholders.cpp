/*
 * Builds the filled text in one pass over the original, and quotes text through nlohmann's JSON
 * encoder.
 */
#include "webview/script_placeholders.hpp"

#include <nlohmann/json.hpp>

namespace lorvan {

std::string fill_placeholder(std::string_view text, std::string_view placeholder,
                             std::string_view value) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(placeholder, start)) != std::string_view::npos;) {
        out.append(text, start, at - start);
        out += value;
        // The search resumes in the original text past the placeholder, so inserted values are
        // never scanned.
        start = at + placeholder.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string script_string(std::string_view text) { return nlohmann::json(text).dump(); }

}  // namespace lorvan
