/*
 * Serialises a parsed address. href joins the scheme, credentials, host and port, path, query and
 * fragment. The URL-interface getters give each part, and search and hash are empty for an empty
 * query or fragment, although href still writes the bare "?" or "#".
 */
#include "url/url_record.hpp"

#include "url/parse_address.hpp"
#include "url/scheme_rules.hpp"

namespace lorvan {

bool Url::is_special() const { return is_special_scheme(scheme); }

std::string Url::pathname() const {
    // An opaque path is held as one text, so it is returned as written, with no "/" added.
    if (opaque_path) return path.empty() ? std::string() : path.front();
    std::string out;
    for (const std::string& segment : path) {
        out += '/';
        out += segment;
    }
    return out;
}

std::string Url::search() const { return query && !query->empty() ? "?" + *query : std::string(); }

std::string Url::hash() const { return fragment && !fragment->empty() ? "#" + *fragment : std::string(); }

std::string Url::port_text() const { return port ? std::to_string(*port) : std::string(); }

std::string Url::host_and_port() const {
    std::string out = host.value_or("");
    if (port) out += ":" + std::to_string(*port);
    return out;
}

std::string Url::href() const {
    std::string out = scheme + ":";
    if (host) {
        out += "//";
        if (has_credentials()) {
            out += username;
            if (!password.empty()) out += ":" + password;
            out += '@';
        }
        out += host_and_port();
    } else if (!opaque_path && path.size() > 1 && path.front().empty()) {
        // Without it "web+demo:/.//not-a-host/" would read back with a host.
        out += "/.";
    }
    out += pathname();
    if (query) out += "?" + *query;
    if (fragment) out += "#" + *fragment;
    return out;
}

std::string Url::origin() const {
    if (scheme == "blob") {
        const auto inner = parse_address(pathname());
        if (inner && (inner->scheme == "http" || inner->scheme == "https")) return inner->origin();
        return "null";
    }
    if (scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp")
        return scheme + "://" + host_and_port();
    return "null";
}

}  // namespace lorvan
