// The whole start-up: the shell builder with its setup hook, the context built on its own
// thread, the shell built from both, then the event loop, which ends the process.
// Main thread only.
#pragma once

#include <string_view>

namespace lorvan {

inline constexpr std::string_view startup_failure_message = "error while running the application";

[[noreturn]] void run_application();

}  // namespace lorvan
