// What the packaging tool reads; at run time only the web-view install mode matters.
#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace lorvan {

struct SkipWebviewInstall {
    bool operator==(const SkipWebviewInstall&) const = default;
};
struct DownloadBootstrapper {
    bool silent = true;
    bool operator==(const DownloadBootstrapper&) const = default;
};
struct EmbedBootstrapper {
    bool silent = true;
    bool operator==(const EmbedBootstrapper&) const = default;
};
struct OfflineInstaller {
    bool silent = true;
    bool operator==(const OfflineInstaller&) const = default;
};
// The only mode acted on at run time: the browser folder is set from this path.
struct FixedRuntime {
    std::filesystem::path path;
    bool operator==(const FixedRuntime&) const = default;
};
using WebviewInstallMode =
    std::variant<DownloadBootstrapper, EmbedBootstrapper, OfflineInstaller, SkipWebviewInstall, FixedRuntime>;

struct WindowsPackagingSettings {
    WebviewInstallMode webview_install_mode = DownloadBootstrapper{true};
    bool operator==(const WindowsPackagingSettings&) const = default;
};

struct PackagingSettings {
    std::vector<std::string> icons;
    std::string license;
    WindowsPackagingSettings windows;
    bool operator==(const PackagingSettings&) const = default;
};

}  // namespace lorvan
