// The "path" service's answers: path arithmetic on texts and the base directories of this
// user and application. Nothing here touches the file system beyond the working directory.
#include "shell/services/service_commands.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "shell/build_shell.hpp"
#include "shell/shell_manager.hpp"

namespace lorvan {
namespace {

namespace fs = std::filesystem;

// Fails unless `args` is an object holding a string at `key`; the error names the key.
std::expected<std::string, std::string> text_arg(const nlohmann::json& args, const char* key) {
    if (!args.is_object() || !args.contains(key) || !args[key].is_string())
        return std::unexpected("missing text argument \"" + std::string(key) + "\"");
    return args[key].get<std::string>();
}

// Every item must be a string; the first non-string fails the whole list.
std::expected<std::vector<std::string>, std::string> texts_arg(const nlohmann::json& args) {
    if (!args.is_object() || !args.contains("paths") || !args["paths"].is_array())
        return std::unexpected(std::string("missing list argument \"paths\""));
    std::vector<std::string> out;
    for (const auto& item : args["paths"]) {
        if (!item.is_string()) return std::unexpected(std::string("\"paths\" holds a non-text"));
        out.push_back(item.get<std::string>());
    }
    return out;
}

// "a/b/" names "b", as a shell user expects, not an empty file name.
fs::path without_trailing_separators(std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    // A lone "/" keeps its separator so the root stays the root; "a/b//" becomes "a/b".
    return fs::path(text);
}

// Lexical normalising in one pass over the text: no "." components, ".." taken against the
// component before it (and dropped at the root), single separators, no trailing separator.
std::string normalized(std::string_view text) {
    // Empty components are skipped, so absoluteness is taken from the leading '/' here and
    // restored when the output is built.
    const bool absolute = text.starts_with('/');
    std::vector<std::string_view> kept;
    std::size_t climbs = 0;  // leading ".." components of a relative path
    for (std::size_t at = 0; at <= text.size();) {
        // A component ends at the next '/' or at the end of the text; `at` passes size() after the
        // last component and ends the loop.
        const std::size_t end = std::min(text.find('/', at), text.size());
        const std::string_view component = text.substr(at, end - at);
        at = end + 1;
        if (component.empty() || component == ".") continue;
        if (component != "..") {
            kept.push_back(component);
        } else if (kept.size() > climbs) {
            kept.pop_back();
        } else if (!absolute) {
            kept.push_back(component);
            ++climbs;
        }
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out += '/';
        out += kept[i];
    }
    // A relative path that cancels out completely gives ".", so "a/.." returns ".".
    return out.empty() ? "." : out;
}

// The parts as one text, a separator between each two; normalising then reads it once.
std::string joined_text(const std::vector<std::string>& parts, std::size_t from) {
    std::size_t size = 0;
    // Each part counts one byte for a separator, which is enough for the reserve.
    for (std::size_t i = from; i < parts.size(); ++i) size += parts[i].size() + 1;
    std::string text;
    text.reserve(size);
    for (std::size_t i = from; i < parts.size(); ++i) {
        if (i > from) text += '/';
        text += parts[i];
    }
    return text;
}

std::string environment_or(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // Unset, empty or relative values fall back, so XDG_CONFIG_HOME="cfg" is ignored.
    return value && *value == '/' ? std::string(value) : fallback;
}

std::expected<std::string, std::string> base_directory(const ShellHandle& shell,
                                                       const std::string& name) {
    const std::string home = environment_or("HOME", "");
    // Without HOME, every name except temp and resource fails, even config when XDG_CONFIG_HOME is
    // set, because this check comes first.
    if (home.empty() && name != "temp" && name != "resource")
        return std::unexpected(std::string("the home directory is unknown"));
    const std::string config = environment_or("XDG_CONFIG_HOME", home + "/.config");
    const std::string data = environment_or("XDG_DATA_HOME", home + "/.local/share");
    const std::string cache = environment_or("XDG_CACHE_HOME", home + "/.cache");
    // The settings identifier is the per-application directory name under config, data and cache.
    const std::string app = shell->context.settings.identifier;
    if (name == "home") return home;
    if (name == "config") return config;
    if (name == "data" || name == "local_data") return data;
    if (name == "cache") return cache;
    if (name == "app_config") return config + "/" + app;
    if (name == "app_data" || name == "app_local_data") return data + "/" + app;
    if (name == "app_cache") return cache + "/" + app;
    // With HOME=/home/u and no XDG_DATA_HOME, this gives "/home/u/.local/share/<identifier>/logs".
    if (name == "app_log") return data + "/" + app + "/logs";
    if (name == "temp") return environment_or("TMPDIR", "/tmp");
    if (name == "desktop") return home + "/Desktop";
    if (name == "document") return home + "/Documents";
    if (name == "download") return home + "/Downloads";
    if (name == "picture") return home + "/Pictures";
    if (name == "audio") return home + "/Music";
    if (name == "video") return home + "/Videos";
    if (name == "resource") {
        // The resource directory comes from resolve_resource_directory and does not depend on
        // HOME.
        auto resources = resolve_resource_directory();
        if (!resources) return std::unexpected(std::string("the resource directory is unknown"));
        return resources->string();
    }
    return std::unexpected("unknown base directory \"" + name + "\"");
}

}  // namespace

void add_path_commands(CoreService& service) {
    service.add_command("basename", [](const ShellHandle&, const nlohmann::json& args,
                                       const CommandCaller&) -> CommandResult {
        auto path = text_arg(args, "path");
        if (!path) return std::unexpected(path.error());
        std::string name = without_trailing_separators(*path).filename().string();
        // The extension is stripped only when it is a proper suffix: "a.txt" with ext ".txt" gives
        // "a", but ".txt" with ".txt" stays ".txt".
        if (auto ext = text_arg(args, "ext"); ext && name.size() > ext->size() && name.ends_with(*ext))
            name.resize(name.size() - ext->size());
        return name;
    });
    service.add_command("dirname", [](const ShellHandle&, const nlohmann::json& args,
                                      const CommandCaller&) -> CommandResult {
        auto path = text_arg(args, "path");
        if (!path) return std::unexpected(path.error());
        // "a" has an empty parent and answers "."; "/a" answers "/".
        const fs::path parent = without_trailing_separators(*path).parent_path();
        return parent.empty() ? std::string(".") : parent.string();
    });
    service.add_command("extname", [](const ShellHandle&, const nlohmann::json& args,
                                      const CommandCaller&) -> CommandResult {
        auto path = text_arg(args, "path");
        if (!path) return std::unexpected(path.error());
        // std::filesystem keeps only the last extension, with its dot: "a.tar.gz" gives "gz", and
        // ".bashrc" has none, so it is an error.
        const std::string ext = without_trailing_separators(*path).extension().string();
        if (ext.empty()) return std::unexpected(std::string("the path has no extension"));
        return ext.substr(1);
    });
    service.add_command("is_absolute", [](const ShellHandle&, const nlohmann::json& args,
                                          const CommandCaller&) -> CommandResult {
        auto path = text_arg(args, "path");
        if (!path) return std::unexpected(path.error());
        // On this platform a path is absolute exactly when it starts with '/'.
        return fs::path(*path).is_absolute();
    });
    service.add_command("join", [](const ShellHandle&, const nlohmann::json& args,
                                   const CommandCaller&) -> CommandResult {
        auto parts = texts_arg(args);
        if (!parts) return std::unexpected(parts.error());
        // Only the first non-empty part may make the path absolute; later roots are plain
        // separators.
        std::size_t first = 0;
        while (first < parts->size() && (*parts)[first].empty()) ++first;
        // Leading empty parts are skipped, so ["", "/a"] stays absolute, while ["a", "/b"] joins
        // as "a//b" and normalizes to "a/b".
        return normalized(joined_text(*parts, first));
    });
    service.add_command("normalize", [](const ShellHandle&, const nlohmann::json& args,
                                        const CommandCaller&) -> CommandResult {
        auto path = text_arg(args, "path");
        if (!path) return std::unexpected(path.error());
        return normalized(*path);
    });
    service.add_command("resolve", [](const ShellHandle&, const nlohmann::json& args,
                                      const CommandCaller&) -> CommandResult {
        auto parts = texts_arg(args);
        if (!parts) return std::unexpected(parts.error());
        // The last absolute part restarts the path; without one it starts at the working
        // directory.
        std::size_t last_root = parts->size();
        while (last_root > 0 && !(*parts)[last_root - 1].starts_with('/')) --last_root;
        // ["/x", "y", "/z", "w"] restarts at "/z" and gives "/z/w".
        if (last_root > 0) return normalized(joined_text(*parts, last_root - 1));
        std::error_code error;
        const fs::path working = fs::current_path(error);
        if (error) return std::unexpected("the working directory is unknown: " + error.message());
        // With working directory "/home/u", ["a", "../b"] gives "/home/u/b".
        return normalized(working.string() + "/" + joined_text(*parts, 0));
    });
    service.add_command("resolve_directory", [](const ShellHandle& shell, const nlohmann::json& args,
                                                const CommandCaller&) -> CommandResult {
        auto directory = text_arg(args, "directory");
        if (!directory) return std::unexpected(directory.error());
        auto base = base_directory(shell, *directory);
        if (!base) return std::unexpected(base.error());
        auto rest = text_arg(args, "path");
        // A rooted rest stands for itself, as a rooted part does in resolve.
        if (!rest || rest->empty()) return normalized(*base);
        // For example, directory "app_config" with path "s.json" gives
        // "<config>/<identifier>/s.json", while a rooted "/etc/x" answers "/etc/x".
        return normalized(rest->starts_with('/') ? *rest : *base + "/" + *rest);
    });
}

}  // namespace lorvan
