#include "context/create_app_context.hpp"

#include <string>

#include "runtime/fail_result_unwrap.hpp"

namespace lorvan {

namespace {

constexpr std::string_view product_name = "Lorvan Dictionary";
constexpr std::string_view version_text = "1.0.0";
constexpr std::string_view identifier = "com.lorvan.dictionary";
constexpr std::string_view dev_server_address = "http://localhost:3000";
constexpr std::string_view frontend_directory = "../out";
constexpr std::string_view license_text = "path/to/license/file";
constexpr std::string_view authors = "you";
constexpr std::string_view description = "An English-Lorvan dictionary";
constexpr std::string_view build_name = "app";

}  // namespace

AppContext create_app_context(std::source_location where) {
    AppSettings settings;
    // 1. The application's own texts.
    settings.product_name = std::string(product_name);
    settings.version = std::string(version_text);
    settings.identifier = std::string(identifier);

    // 2. The main window: title and size differ from a window given no keys.
    WindowSettings main_window;
    main_window.label = "main";
    main_window.url = AppPage{std::filesystem::path("index.html")};
    main_window.title = std::string(product_name);
    main_window.width = 1000.0;
    main_window.height = 900.0;
    settings.windows.push_back(std::move(main_window));

    // 3. Security and application-level switches, all off.
    settings.security = SecuritySettings{};
    settings.inject_global_api = false;
    settings.system_tray = std::nullopt;

    // 4. Where the pages come from.
    settings.build.dev_server_url = expect_ok(parse_url(dev_server_address), {}, where);
    settings.build.frontend_location = std::filesystem::path(frontend_directory);

    // 5. Packaging: the icon list, the licence and the web-view install mode.
    settings.packaging.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                                "icons/icon.ico"};
    settings.packaging.license = std::string(license_text);
    settings.packaging.windows.webview_install_mode = DownloadBootstrapper{.silent = true};

    // 6. No service gets settings of its own.
    settings.service_settings.clear();

    // 7. The embedded asset table.
    AssetTable assets = embedded_asset_table();

    // 8. What the product says about itself.
    ProductInfo product_info{
        .name = std::string(product_name),
        .version = expect_ok(parse_version(std::string(version_text)), {}, where),
        .authors = authors,
        .description = description,
        .build_name = build_name,
    };

    // 9-11. The permission manifests and granted commands, made into the access policy.
    AccessPolicy access_policy = build_access_policy();

    // 12. The record, in its field order.
    AppContext context;
    context.settings = std::move(settings);
    context.product_info = std::move(product_info);
    context.app_icon = std::nullopt;
    context.default_window_icon = default_window_icon();
    context.assets = std::move(assets);
    context.access_policy = std::move(access_policy);
    context.global_api_scripts = std::nullopt;
    return context;
}

}  // namespace lorvan
