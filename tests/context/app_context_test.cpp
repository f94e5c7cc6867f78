#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "context/create_app_context.hpp"
#include "context/window_settings_reader.hpp"

namespace lorvan {
namespace {

TEST(AppContext, BuiltInValues) {
    const AppContext context = create_app_context();
    const AppSettings& s = context.settings;
    const struct {
        const char* what;
        bool holds;
    } facts[] = {
        {"product name", s.product_name == "Lorvan Dictionary"},
        {"version text", s.version == "1.0.0"},
        {"identifier", s.identifier == "com.lorvan.dictionary"},
        {"no further texts", !s.main_binary_name && !s.homepage},
        {"one window", s.windows.size() == 1},
        {"security all off", s.security == SecuritySettings{}},
        {"no policy", !s.security.csp && !s.security.development_csp},
        {"no prototype freezing", !s.security.freeze_object_prototype},
        {"asset policy rewriting on", !s.security.disable_asset_csp_rewrite.forbids("script-src") &&
                                           !s.security.disable_asset_csp_rewrite.forbids("style-src")},
        {"no file scheme", !s.security.file_protocol.enabled && s.security.file_protocol.allowed_paths.empty()},
        {"brownfield ipc", s.security.ipc_pattern == IpcPattern::brownfield},
        {"no inline grants", s.security.inline_capabilities.empty()},
        {"dev server parsed", s.build.dev_server_url.text() == "http://localhost:3000/"},
        {"frontend directory", s.build.frontend_location == FrontendLocation{std::filesystem::path("../out")}},
        {"no build commands", !s.build.before_dev_command && !s.build.before_build_command &&
                                  !s.build.before_bundle_command && !s.build.features},
        {"icon list", s.packaging.icons == std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                                     "icons/128x128@2x.png", "icons/icon.icns",
                                                                     "icons/icon.ico"}},
        {"licence text as written", s.packaging.license == "path/to/license/file"},
        {"download bootstrapper, silent",
         s.packaging.windows.webview_install_mode == WebviewInstallMode{DownloadBootstrapper{.silent = true}}},
        {"no service settings", s.service_settings.empty()},
        {"no global api", !s.inject_global_api},
        {"no tray", !s.system_tray},
        {"product name", context.product_info.name == "Lorvan Dictionary"},
        {"version 1.0.0", context.product_info.version == SemanticVersion{1, 0, 0, "", ""}},
        {"authors", context.product_info.authors == "you"},
        {"description", !context.product_info.description.empty()},
        {"build name", context.product_info.build_name == "app"},
        {"no app icon", !context.app_icon},
        {"no global api scripts", !context.global_api_scripts},
    };
    for (const auto& fact : facts) EXPECT_TRUE(fact.holds) << fact.what;
}

TEST(AppContext, MainWindowDiffersFromAnEmptyOneOnlyInTitleAndSize) {
    const AppContext context = create_app_context();
    ASSERT_EQ(context.settings.windows.size(), 1u);
    const WindowSettings& main_window = context.settings.windows.front();

    auto from_nothing = read_window_settings("{}");
    ASSERT_TRUE(from_nothing.has_value());
    EXPECT_EQ(from_nothing->label, "main");
    EXPECT_EQ(from_nothing->url, WindowUrl{AppPage{"index.html"}});
    EXPECT_EQ(from_nothing->title, default_window_title);
    EXPECT_EQ(from_nothing->width, 800.0);
    EXPECT_EQ(from_nothing->height, 600.0);

    WindowSettings expected = *from_nothing;
    expected.title = "Lorvan Dictionary";
    expected.width = 1000.0;
    expected.height = 900.0;
    EXPECT_EQ(main_window, expected);
}

TEST(AppContext, WindowIconIsThePictureStoredInTheExecutable) {
    const AppContext first = create_app_context();
    const AppContext second = create_app_context();
    ASSERT_TRUE(first.default_window_icon.has_value());
    const WindowIcon& icon = *first.default_window_icon;
    EXPECT_EQ(icon.width, 32u);
    EXPECT_EQ(icon.height, 32u);
    ASSERT_EQ(icon.rgba.size(), 4096u);
    // Both contexts refer to the same constant pixels: no copy was made.
    EXPECT_EQ(icon.rgba.data(), second.default_window_icon->rgba.data());
    auto alpha = [&](int x, int y) { return icon.rgba[static_cast<std::size_t>((y * 32 + x) * 4 + 3)]; };
    auto red = [&](int x, int y) { return icon.rgba[static_cast<std::size_t>((y * 32 + x) * 4)]; };
    EXPECT_EQ(alpha(0, 0), 0) << "rounded corner is transparent";
    EXPECT_EQ(alpha(16, 2), 255) << "the emblem is opaque";
    EXPECT_LT(red(16, 2), 64) << "the emblem's frame is dark";
    EXPECT_GT(red(8, 16), 200) << "the book's pages are pale";
}

std::pair<std::uint32_t, std::uint32_t> png_size(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    auto be32 = [&](int at) {
        return std::uint32_t{header[at]} << 24 | std::uint32_t{header[at + 1]} << 16 |
               std::uint32_t{header[at + 2]} << 8 | header[at + 3];
    };
    if (std::string_view(reinterpret_cast<char*>(header + 1), 3) != "PNG") return {0, 0};
    return {be32(16), be32(20)};
}

TEST(AppContext, EveryPackagingIconExistsInItsForm) {
    const std::filesystem::path root = LORVAN_SOURCE_DIR;
    const struct {
        std::string_view path;
        std::uint32_t png_side;  // 0: not a PNG
        std::string_view magic;
    } icons[] = {
        {"icons/32x32.png", 32, "\x89PNG"},
        {"icons/128x128.png", 128, "\x89PNG"},
        {"icons/128x128@2x.png", 256, "\x89PNG"},
        {"icons/icon.icns", 0, "icns"},
        {"icons/icon.ico", 0, std::string_view("\0\0\1\0", 4)},
    };
    const auto listed = create_app_context().settings.packaging.icons;
    ASSERT_EQ(listed.size(), std::size(icons));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i], icons[i].path);
        const auto path = root / icons[i].path;
        std::ifstream file(path, std::ios::binary);
        std::string magic(icons[i].magic.size(), '\0');
        file.read(magic.data(), static_cast<std::streamsize>(magic.size()));
        EXPECT_EQ(magic, icons[i].magic) << path;
        if (icons[i].png_side != 0) {
            EXPECT_EQ(png_size(path), std::make_pair(icons[i].png_side, icons[i].png_side)) << path;
        }
    }
}

}  // namespace
}  // namespace lorvan
