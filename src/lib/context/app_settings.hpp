// The built-in configuration: product, windows, security, build and packaging settings.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "context/build_settings.hpp"
#include "context/packaging_settings.hpp"
#include "context/security_settings.hpp"
#include "context/window_settings.hpp"

namespace lorvan {

struct TrayIconSettings {
    std::string icon_path;
    bool icon_as_template = false;
    std::optional<std::string> tooltip;
    bool operator==(const TrayIconSettings&) const = default;
};

struct AppSettings {
    std::optional<std::string> product_name;
    std::optional<std::string> version;
    std::string identifier;
    std::optional<std::string> main_binary_name;
    std::optional<std::string> homepage;
    std::vector<WindowSettings> windows;
    SecuritySettings security;
    BuildSettings build;
    PackagingSettings packaging;
    // Service name to the value its initialise step gets; a service not named here gets JSON null.
    std::map<std::string, nlohmann::json> service_settings;
    bool inject_global_api = false;
    std::optional<TrayIconSettings> system_tray;
};

}  // namespace lorvan
