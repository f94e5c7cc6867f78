// Everything the application knows about itself before it shows anything: built once on the
// context thread, then moved whole into the shell, which never changes it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "access/access_policy.hpp"
#include "assets/asset_table.hpp"
#include "context/app_settings.hpp"
#include "context/product_info.hpp"
#include "context/window_icon.hpp"

namespace lorvan {

struct AppContext {
    AppSettings settings;
    ProductInfo product_info;
    std::optional<std::span<const std::uint8_t>> app_icon;  // bytes of an icon file
    std::optional<WindowIcon> default_window_icon;
    AssetTable assets;
    AccessPolicy access_policy;
    std::optional<std::vector<std::string>> global_api_scripts;

    AppContext() = default;
    AppContext(AppContext&&) = default;
    AppContext& operator=(AppContext&&) = default;
    // Moved, never copied.
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;
};

}  // namespace lorvan
