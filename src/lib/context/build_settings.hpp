// Where the pages come from: the development server (development builds only) and the built
// site directory that the build embeds.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "context/url.hpp"

namespace lorvan {

// The front end: a directory of built pages that the build embeds (windows then open the root
// of the app origin), or the address of a server of the pages (windows open that address).
using FrontendLocation = std::variant<std::filesystem::path, Url>;

struct BuildSettings {
    Url dev_server_url;
    FrontendLocation frontend_location;
    std::optional<std::string> before_dev_command;
    std::optional<std::string> before_build_command;
    std::optional<std::string> before_bundle_command;
    std::optional<std::vector<std::string>> features;
    bool operator==(const BuildSettings&) const = default;
};

}  // namespace lorvan
