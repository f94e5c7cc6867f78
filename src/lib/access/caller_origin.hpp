// Where a page call comes from: the application's own pages (local) or anywhere else (remote).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access/access_policy.hpp"
#include "access/page_url.hpp"

namespace lorvan {

struct CallerOrigin {
    OriginKind::Kind kind = OriginKind::Kind::remote;
    std::string address;         // the page address as received
    std::optional<PageUrl> url;  // remote callers whose address parses

    bool is_local() const { return kind == OriginKind::Kind::local; }
};

// What decides "local": the origin the web-view layer gives the application's pages
// ("app://localhost" under WebKitGTK, "http://app.localhost" in the headless layer), the
// front end's base address (the application origin itself for a front end on disk), and the
// custom schemes the application registered itself.
struct OriginRules {
    std::string app_origin;
    std::string base_address;
    std::string app_host = "localhost";
    std::vector<std::string> app_scheme_names;
};

// Without a base address of its own the base is the application origin.
OriginRules origin_rules_for(std::string app_origin, std::optional<std::string> base_address = {});

// An application origin that does not parse is a fatal stop.
CallerOrigin classify_caller_origin(std::string_view page_address, const OriginRules& rules);

bool origin_matches(const OriginKind& grant_origin, const CallerOrigin& caller);

}  // namespace lorvan
