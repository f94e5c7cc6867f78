// parse_version: a version read, written out and read again is the same version, and a text
// that reads is the strict form of what it reads as.
#include <string>

#include "context/semantic_version.hpp"
#include "fuzz_support.hpp"

namespace {

std::string written(const lorvan::SemanticVersion& v) {
    std::string text = std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
    if (!v.pre_release.empty()) text += "-" + v.pre_release;
    if (!v.build_metadata.empty()) text += "+" + v.build_metadata;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = lorvan::fuzz::as_text(data, size);
    const auto version = lorvan::parse_version(text);
    if (!version) {
        FUZZ_CHECK(!version.error().reason.empty());
        return 0;
    }
    const std::string again = written(*version);
    FUZZ_CHECK(again == text);  // no leading zeros, nothing dropped
    const auto reread = lorvan::parse_version(again);
    FUZZ_CHECK(reread.has_value() && *reread == *version);
    return 0;
}
