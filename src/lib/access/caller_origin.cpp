/*
 * Decides whether a page address is one of the application's own pages, and whether a grant's
 * origin covers a caller. An address that does not parse stays remote. One that parses is local
 * when it passes one of three tests, tried in order against the OriginRules; otherwise it stays
 * remote and keeps its parsed form for matching remote grant patterns.
 */
#include "access/caller_origin.hpp"

#include <algorithm>

#include "runtime/fatal_error.hpp"

namespace lorvan {
namespace {

PageUrl parse_or_stop(const std::string& address) {
    std::optional<PageUrl> url = parse_page_url(address);
    // Both rule addresses are parsed again on each classification, so a bad one stops the program
    // at the first call, not when the rules are made.
    if (!url || !url->has_authority) fatal_error("the application origin \"" + address + "\" does not parse");
    return *url;
}

std::string_view first_label(std::string_view host) {
    const std::size_t dot = host.find('.');
    // For "assets.localhost" this gives "assets"; a host with no dot gives an empty label.
    return dot == std::string_view::npos ? std::string_view{} : host.substr(0, dot);
}

}  // namespace

OriginRules origin_rules_for(std::string app_origin, std::optional<std::string> base_address) {
    OriginRules rules;
    rules.base_address = base_address.value_or(app_origin);
    rules.app_origin = std::move(app_origin);
    return rules;
}

CallerOrigin classify_caller_origin(std::string_view page_address, const OriginRules& rules) {
    CallerOrigin caller;
    caller.address = std::string(page_address);
    caller.url = parse_page_url(page_address);
    if (!caller.url) return caller;  // "null", empty or garbage: never local
    const PageUrl& page = *caller.url;

    const PageUrl app = parse_or_stop(rules.app_origin);
    // Only scheme and host are compared, so any port on the application's host counts; the
    // base-address test below also requires the port to match.
    if (page.scheme == app.scheme && page.host == app.host) {
        caller.kind = OriginKind::Kind::local;
        return caller;
    }
    const PageUrl base = parse_or_stop(rules.base_address);
    if (page.scheme == base.scheme && page.host == base.host && page.port == base.port) {
        caller.kind = OriginKind::Kind::local;
        return caller;
    }
    // A scheme of the application's own, in its http form "<name>.<application host>": the
    // whole host must be that, or "<name>.anything.else" would pass as local.
    const std::string_view label = first_label(page.host);
    // A non-empty label means a dot sits right after it, so the substr stays in range:
    // "assets.localhost" leaves "localhost" to compare with app_host.
    if (page.scheme == app.scheme && !label.empty() &&
        page.host.substr(label.size() + 1) == rules.app_host &&
        std::find(rules.app_scheme_names.begin(), rules.app_scheme_names.end(), label) !=
            rules.app_scheme_names.end()) {
        caller.kind = OriginKind::Kind::local;
        return caller;
    }
    return caller;
}

bool origin_matches(const OriginKind& grant_origin, const CallerOrigin& caller) {
    // A local caller matches only local grants; a remote one needs a remote grant whose pattern
    // matches its parsed address.
    if (caller.is_local()) return grant_origin.kind == OriginKind::Kind::local;
    if (grant_origin.kind != OriginKind::Kind::remote || !grant_origin.url_pattern) return false;
    return caller.url && grant_origin.url_pattern->matches(*caller.url);
}

}  // namespace lorvan
