// What the shell enforces on the pages: content security policy, prototype freezing,
// the local-file scheme and how the IPC script reaches the pages.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lorvan {

struct FileProtocolSettings {
    bool enabled = false;
    std::vector<std::string> allowed_paths;
    bool operator==(const FileProtocolSettings&) const = default;
};

// brownfield: the IPC script goes straight into the pages; isolation would route it through a sandboxed frame.
enum class IpcPattern { brownfield, isolation };

struct SecuritySettings {
    std::optional<std::string> csp;
    std::optional<std::string> development_csp;
    bool freeze_object_prototype = false;
    bool disable_asset_csp_rewrite = false;
    FileProtocolSettings file_protocol;
    IpcPattern ipc_pattern = IpcPattern::brownfield;
    std::vector<nlohmann::json> inline_capabilities;
    bool operator==(const SecuritySettings&) const = default;
};

}  // namespace lorvan
