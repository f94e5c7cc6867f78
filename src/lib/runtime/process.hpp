// Process-level operations of the run-time: standard error, the environment, the exit.
#pragma once

#include <expected>
#include <string_view>

#include "runtime/os_error.hpp"

namespace lorvan {

// A process without standard error (closed descriptor) counts the write as done; a write that
// fails on an existing stream is a fatal stop.
void write_to_stderr(std::string_view text);

// For failure reports themselves: any failure is ignored, nothing is left to tell it.
void write_to_stderr_unchecked(std::string_view text) noexcept;

// Main thread only, before other threads read the environment. A name that is empty or holds
// "=" or a NUL, or a value with a NUL, is refused as invalid input.
std::expected<void, OsError> set_environment_variable(std::string_view name, std::string_view value);

// Flushes standard output, then ends the process with `code` without unwinding any stack.
[[noreturn]] void exit_process(int code);

}  // namespace lorvan
