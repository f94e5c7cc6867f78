// The access check of one page call: which grants of a command cover this caller.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "access/access_policy.hpp"
#include "access/caller_origin.hpp"

namespace lorvan {

// Nothing means refused. Refused commands are looked at first; then the grants, each covering
// the caller by its web-view label first and only then by its window label.
std::optional<std::vector<CommandGrant>> check_command_access(const AccessPolicy& policy,
                                                              std::string_view command,
                                                              std::string_view window_label,
                                                              std::string_view webview_label,
                                                              const CallerOrigin& caller);

}  // namespace lorvan
