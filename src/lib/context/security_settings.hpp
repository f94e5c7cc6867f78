// What the shell enforces on the pages: content security policy, prototype freezing,
// the local-file scheme and how the IPC script reaches the pages.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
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

// Which directives of a page's policy are left without the nonces and hashes that serving the
// page adds: as a flag every directive, as a list the directives named (in any letter case).
struct CspRewriteBan {
    std::variant<bool, std::vector<std::string>> value = false;

    bool forbids(std::string_view directive) const {
        if (const bool* all = std::get_if<bool>(&value)) return *all;
        const auto same = [&](const std::string& name) {
            return std::ranges::equal(name, directive, [](char a, char b) {
                const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
                return lower(a) == lower(b);
            });
        };
        return std::ranges::any_of(std::get<std::vector<std::string>>(value), same);
    }
    bool operator==(const CspRewriteBan&) const = default;
};

struct SecuritySettings {
    std::optional<std::string> csp;
    std::optional<std::string> development_csp;
    bool freeze_object_prototype = false;
    CspRewriteBan disable_asset_csp_rewrite;
    FileProtocolSettings file_protocol;
    IpcPattern ipc_pattern = IpcPattern::brownfield;
    std::vector<nlohmann::json> inline_capabilities;
    bool operator==(const SecuritySettings&) const = default;
};

}  // namespace lorvan
