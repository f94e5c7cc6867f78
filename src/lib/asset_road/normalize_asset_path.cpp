/*
 * Turns a path into an asset lookup key. parse_prefix recognises a Windows-style prefix, and a
 * path that is not rooted first gets a leading "\". The components are then rejoined with "/"
 * after the prefix text. Empty and "." components drop out, but verbatim paths keep "." and split
 * on "\" only.
 */
#include "asset_road/normalize_asset_path.hpp"

#include <optional>

namespace lorvan {

namespace {

enum class PrefixKind { verbatim, verbatim_unc, verbatim_disk, device, unc, disk };

struct Prefix {
    PrefixKind kind;
    std::size_t length;  // bytes of the text that the prefix covers
    bool verbatim() const {
        return kind == PrefixKind::verbatim || kind == PrefixKind::verbatim_unc ||
               kind == PrefixKind::verbatim_disk;
    }
    // Every prefix but a bare drive ("C:") stands for a root of its own.
    bool implies_root() const { return kind != PrefixKind::disk; }
};

bool is_separator(char c) { return c == '/' || c == '\\'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// End of the component that starts at `from`: the next separator (only "\" when verbatim).
std::size_t component_end(std::string_view t, std::size_t from, bool verbatim) {
    while (from < t.size() && !(verbatim ? t[from] == '\\' : is_separator(t[from]))) ++from;
    return from;
}

std::optional<Prefix> parse_prefix(std::string_view t) {
    if (t.size() >= 2 && is_separator(t[0]) && is_separator(t[1])) {
        // A verbatim prefix is only one written with "\": "\\?\".
        if (t.starts_with("\\\\?\\")) {
            const std::size_t rest = 4;
            if (t.substr(rest).starts_with("UNC\\")) {
                // For "\\?\UNC\srv\share\x" the prefix runs to the end of "share". If no separator
                // follows the server, the prefix ends with the server.
                const std::size_t server_end = component_end(t, rest + 4, true);
                const std::size_t share_end =
                    server_end < t.size() ? component_end(t, server_end + 1, true) : server_end;
                return Prefix{PrefixKind::verbatim_unc, share_end};
            }
            if (t.size() >= rest + 2 && is_letter(t[rest]) && t[rest + 1] == ':' &&
                (t.size() == rest + 2 || t[rest + 2] == '\\'))
                return Prefix{PrefixKind::verbatim_disk, rest + 2};
            return Prefix{PrefixKind::verbatim, component_end(t, rest, true)};
        }
        if (t.size() >= 4 && t[2] == '.' && is_separator(t[3]))
            return Prefix{PrefixKind::device, component_end(t, 4, false)};
        const std::size_t server_end = component_end(t, 2, false);
        // An empty server ("//\share") or a server with nothing after it ("//server") is not a UNC
        // prefix. The path is still rooted by its first separator, and "//server" becomes
        // "/server".
        if (server_end == 2 || server_end >= t.size()) return std::nullopt;
        const std::size_t share_end = component_end(t, server_end + 1, false);
        if (share_end == server_end + 1) return std::nullopt;
        return Prefix{PrefixKind::unc, share_end};
    }
    if (t.size() >= 2 && is_letter(t[0]) && t[1] == ':') return Prefix{PrefixKind::disk, 2};
    return std::nullopt;
}

}  // namespace

std::string normalize_asset_path(std::string_view text) {
    std::optional<Prefix> prefix = parse_prefix(text);
    // A drive with no separator, as in "C:foo", is not rooted. It becomes "\C:foo", its prefix is
    // dropped, and the key is "/C:foo".
    const bool rooted = (!text.empty() && is_separator(text[0])) ||
                        (prefix && prefix->implies_root());
    std::string rooted_text;
    if (!rooted) {
        // "\" + text starts with one separator and a non-separator: no prefix is left.
        rooted_text = "\\" + std::string(text);
        text = rooted_text;
        prefix.reset();
    }

    const bool verbatim = prefix && prefix->verbatim();
    std::size_t pos = prefix ? prefix->length : 0;
    std::string key;
    if (prefix) key.append(text.substr(0, prefix->length));
    // The "/" after the prefix comes from a separator in the text. For device and UNC prefixes it
    // comes from the prefix itself. A verbatim prefix gets one only when "\" follows it.
    const bool physical_root = pos < text.size() && (verbatim ? text[pos] == '\\' : is_separator(text[pos]));
    if (physical_root || (prefix && prefix->implies_root() && !verbatim)) key += '/';

    while (pos < text.size()) {
        const std::size_t end = component_end(text, pos, verbatim);
        const std::string_view component = text.substr(pos, end - pos);
        if (component == "..")
            key += "../";
        else if (component == "." && verbatim)
            key += "./";  // verbatim paths keep their "." components
        else if (!component.empty() && component != ".")
            key.append(component).push_back('/');
        // end + 1 steps over the separator. At the end of the text pos goes past size, which ends
        // the loop.
        pos = end + 1;
    }
    if (key.empty() || key == "/") return key;
    // Removes the "/" the loop adds after the last component, so "\\server\share\a" ends as
    // "\\server\share/a".
    key.pop_back();
    return key;
}

}  // namespace lorvan
