// An address as the URL standard's parser leaves it, and its serialisations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvan {

struct Url {
    std::string scheme;                 // lower-cased, without ":"
    std::string username;               // percent-encoded
    std::string password;
    std::optional<std::string> host;    // serialised; none for "mailto:x", empty for "file:///x"
    std::optional<std::uint16_t> port;  // never the scheme's default port
    std::vector<std::string> path;      // the segments; one text when the path is opaque
    bool opaque_path = false;           // "mailto:a@b", "javascript:x": no "/" hierarchy
    std::optional<std::string> query;     // without "?"
    std::optional<std::string> fragment;  // without "#"

    bool is_special() const;
    bool has_credentials() const { return !username.empty() || !password.empty(); }

    std::string href() const;  // the whole address, as a page's location gives it
    std::string text() const { return href(); }
    std::string pathname() const;
    std::string search() const;  // "" or "?" and the query, as the URL interface gives it
    std::string hash() const;
    std::string port_text() const;  // "" when no port
    std::string host_and_port() const;

    // "scheme://host[:port]" for the web's own schemes, "null" for every other (an opaque origin).
    std::string origin() const;

    bool operator==(const Url&) const = default;
};

}  // namespace lorvan
