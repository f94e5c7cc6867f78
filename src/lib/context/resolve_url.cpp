#include "context/resolve_url.hpp"

namespace lorvan {
namespace {

std::string percent_encode_unsafe(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f) {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

bool is_scheme_char(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

// A scheme is a run of scheme characters ended by ":" before any "/", "?" or "#".
bool has_scheme(std::string_view reference) {
    const std::size_t colon = reference.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i)
        if (!is_scheme_char(reference[i], i == 0)) return false;
    return true;
}

// The base path up to its last "/", then the reference path.
std::string merge_paths(const Url& base, std::string_view path) {
    if (!base.host.empty() && base.path.empty()) return "/" + std::string(path);
    const std::size_t slash = base.path.rfind('/');
    if (slash == std::string::npos) return std::string(path);
    return base.path.substr(0, slash + 1) + std::string(path);
}

}  // namespace

std::string remove_dot_segments(std::string_view input) {
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            const std::size_t last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            const std::size_t next = input.find('/', input.starts_with('/') ? 1 : 0);
            const std::size_t length = next == std::string_view::npos ? input.size() : next;
            output.append(input.substr(0, length));
            input.remove_prefix(length);
        }
    }
    return output;
}

std::expected<Url, UrlError> resolve_url(const Url& base, std::string_view raw_reference) {
    const std::string reference = percent_encode_unsafe(raw_reference);
    std::string_view rest = reference;

    if (has_scheme(rest) || rest.starts_with("//")) {
        // Whole address, or one that keeps only the base's scheme: the parser reads the rest.
        auto parsed = parse_url(has_scheme(rest) ? reference : base.scheme + ":" + reference);
        if (parsed) parsed->path = remove_dot_segments(parsed->path);
        return parsed;
    }

    Url target = base;
    target.fragment.clear();
    const std::size_t hash = rest.find('#');
    const bool has_fragment = hash != std::string_view::npos;
    if (has_fragment) {
        target.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    const std::size_t question = rest.find('?');
    const bool has_query = question != std::string_view::npos;
    std::string_view path = rest.substr(0, question);
    if (has_query) target.query = std::string(rest.substr(question + 1));

    if (path.empty()) return target;  // the base's own path (and its query unless one is given)
    if (!has_query) target.query.clear();
    target.path = remove_dot_segments(path.starts_with('/') ? std::string(path)
                                                            : merge_paths(base, path));
    return target;
}

}  // namespace lorvan
