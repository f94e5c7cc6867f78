// The content-security-policy step for pages, reached only while a policy is configured:
// nonces put into the page in place of placeholders, and the site's hashes added.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/asset_table.hpp"
#include "context/security_settings.hpp"

namespace lorvan {

// Placeholders that a page writes where a script or style element's nonce goes.
inline constexpr std::string_view script_nonce_placeholder = "__LORVAN_SCRIPT_NONCE__";
inline constexpr std::string_view style_nonce_placeholder = "__LORVAN_STYLE_NONCE__";

// Directive name to its sources, in the order the policy names them.
using CspPolicy = std::vector<std::pair<std::string, std::vector<std::string>>>;

// "default-src 'self'; img-src data:" -> {{"default-src", {"'self'"}}, {"img-src", {"data:"}}}.
// Names are lower-cased; a repeated directive is ignored, as a browser would.
CspPolicy parse_csp(std::string_view policy);

// Directives as "name src src", joined by "; ".
std::string write_csp(const CspPolicy& policy);

// A fresh random unsigned 64-bit number from the operating system; a failing source is a
// fatal stop "failed to get random bytes".
std::uint64_t random_nonce();

// Replaces every `placeholder` in `html` with a fresh nonce (written in decimal) and adds
// "'nonce-N'" for each, then `hashes`, to `directive` of the policy. A missing directive is made
// only when there is something to add, starting from the sources of default-src.
void inject_csp_nonces(std::string& html, std::string_view placeholder, CspPolicy& policy,
                       std::string_view directive, std::span<const std::string_view> hashes,
                       const std::function<std::uint64_t()>& next_nonce = random_nonce);

// The policy header for the page `found_key`, with the page text rewritten in place: nonces and
// hashes go into "script-src" and "style-src", each unless `ban` forbids that directive, in
// which case its placeholders stay and its hashes are dropped.
std::string apply_page_csp(std::string& html, std::string_view policy_text,
                           const CspRewriteBan& ban, const AssetTable& assets,
                           std::string_view found_key);

}  // namespace lorvan
