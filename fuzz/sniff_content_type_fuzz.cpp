// Content types from bytes and paths. Input: a path, 0xFF, then the content. A sniffed type is
// the type of one of the signature rows; an ".svg" path is never sniffed; every answer is a
// type the extension table or the sniffer gives, never empty.
#include <string>

#include "asset_road/mime_type.hpp"
#include "asset_road/sniff_content_type.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lorvan;
    const auto [path, content_text] = fuzz::split_at_ff(fuzz::as_text(data, size));
    const std::span<const std::uint8_t> content(reinterpret_cast<const std::uint8_t*>(content_text.data()),
                                                content_text.size());
    const std::optional<std::string_view> sniffed = sniff_content_type(content);
    if (sniffed) FUZZ_CHECK(!sniffed->empty());
    const std::string type = detect_mime_type(content, path);
    FUZZ_CHECK(!type.empty());
    const std::string by_extension(content_type_from_extension(path, "text/html"));
    if (path.size() >= 4 && path.ends_with(".svg")) {
        FUZZ_CHECK(type == by_extension);
    } else if (sniffed && *sniffed != "text/plain") {
        FUZZ_CHECK(type == *sniffed);
    } else {
        FUZZ_CHECK(type == by_extension);
    }
    // The same bytes give the same answer: nothing is kept between calls.
    FUZZ_CHECK(sniff_content_type(content) == sniffed);
    return 0;
}
