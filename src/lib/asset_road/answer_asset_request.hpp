// The "app" scheme's handler: every request, whatever its method, headers or body, is answered
// from the asset table, the start page standing in for any path that names no file.
// Main thread (the web view's); it holds only references to the shell's immutable context.
#pragma once

#include <string>
#include <string_view>

#include "assets/asset_table.hpp"
#include "context/security_settings.hpp"
#include "asset_road/scheme_exchange.hpp"

namespace lorvan {

// The scheme and host that asset addresses begin with in the scheme form.
inline constexpr std::string_view asset_scheme_host_prefix = "app://localhost";

// Answers `request` through `respond`, exactly once: 200 with "Access-Control-Allow-Origin"
// (`window_origin`) first, then "Content-Type" (and "Content-Security-Policy" while a policy is
// set); or 500 with "Content-Type" "text/plain", then "Access-Control-Allow-Origin", and the
// error's text when not even the start page can be produced.
void answer_asset_request(std::string_view window_origin, const AssetTable& assets,
                          const SecuritySettings& security, const SchemeRequest& request,
                          const SchemeResponder& respond);

// The handler to register for the "app" scheme. `assets` and `security` must outlive it (the
// shell's context does).
SchemeHandler asset_request_handler(std::string window_origin, const AssetTable& assets,
                                    const SecuritySettings& security);

}  // namespace lorvan
