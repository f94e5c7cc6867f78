// A semantic version (major.minor.patch, pre-release, build metadata) and its strict parser.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace lorvan {

struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release;     // empty: none
    std::string build_metadata;  // empty: none
    bool operator==(const SemanticVersion&) const = default;
};

struct VersionError {
    std::string reason;
    std::string input;
};

std::string debug_form(const VersionError& error);

std::expected<SemanticVersion, VersionError> parse_version(std::string_view text);

}  // namespace lorvan
