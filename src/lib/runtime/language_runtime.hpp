// The language run-time's start on the main thread: stack-overflow report, the name "main",
// the main function run with fatal stops caught (exit code 101), standard output flushed.
#pragma once

namespace lorvan {

inline constexpr int fatal_exit_code = 101;

int start_language_runtime(void (*main_function)(), int argc, char** argv);

}  // namespace lorvan
