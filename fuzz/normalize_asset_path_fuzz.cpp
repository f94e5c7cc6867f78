// normalize_asset_path against a plain reference: outside the Windows prefixes (a text that
// begins with two separators) the key is "/" and the non-empty, non-"." components, every ".."
// kept, so a key never climbs out of the root by dropping a component.
#include <string>

#include "asset_road/normalize_asset_path.hpp"
#include "fuzz_support.hpp"

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

std::string reference_key(std::string_view text) {
    std::string key = "/";
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = pos;
        while (end < text.size() && !is_separator(text[end])) ++end;
        const std::string_view component = text.substr(pos, end - pos);
        if (!component.empty() && component != ".") key.append(component).push_back('/');
        pos = end + 1;
    }
    if (key.size() > 1) key.pop_back();
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = lorvan::fuzz::as_text(data, size);
    const std::string key = lorvan::normalize_asset_path(text);
    const bool prefixed = text.size() >= 2 && is_separator(text[0]) && is_separator(text[1]);
    if (!prefixed) FUZZ_CHECK(key == reference_key(text));
    return 0;
}
