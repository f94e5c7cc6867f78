// Where the pages come from: the development server (development builds only) and the built
// site directory that the build embeds.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "context/url.hpp"

namespace lorvan {

struct BuildSettings {
    Url dev_server_url;
    // A directory, not an address: windows open the root of the app origin.
    std::filesystem::path frontend_directory;
    std::optional<std::string> before_dev_command;
    std::optional<std::string> before_build_command;
    std::optional<std::string> before_bundle_command;
    std::optional<std::vector<std::string>> features;
    bool operator==(const BuildSettings&) const = default;
};

}  // namespace lorvan
