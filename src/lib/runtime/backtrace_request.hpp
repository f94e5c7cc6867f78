// Whether the environment asks for a backtrace with fatal stops (LORVAN_BACKTRACE set and not "0").
#pragma once

#include <string_view>

namespace lorvan {

inline constexpr std::string_view backtrace_variable = "LORVAN_BACKTRACE";

bool backtrace_requested();

}  // namespace lorvan
