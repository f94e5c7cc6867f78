// Building the application context on a thread of its own with an 8 MiB stack, joined at once.
// Main thread only. The routine and stack size are parameters so that the failures can be
// shown; the product passes create_app_context and the 8 MiB.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "context/app_context.hpp"

namespace lorvan {

inline constexpr std::string_view context_thread_name = "create generated app context";
inline constexpr std::size_t context_thread_stack_size = 0x800000;

inline constexpr std::string_view thread_spawn_failure = "unable to create thread with 8MiB stack";
inline constexpr std::string_view context_failure_line = "failed to create the generated application context\n";

// The finished context; a thread that cannot start is a fatal stop here, and a routine that
// fails ends the process with 101 after the thread's own report and one line of ours.
AppContext build_context_on_own_thread(const std::function<AppContext()>& routine,
                                       std::size_t stack_size = context_thread_stack_size);

}  // namespace lorvan
