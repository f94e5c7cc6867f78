// Running the built shell: at Ready the configured windows, then the asset set-up step, then
// the setup hook; closing the last window ends the loop with code 0.
// Threads: the main thread, which the loop takes over.
#pragma once

#include <expected>

#include "shell/shell_builder.hpp"
#include "shell/shell_error.hpp"

namespace lorvan {

// Never returns: the process ends with the loop's exit code (exit_process). A fatal error raised
// in a handler is carried out of it once the current event is handled and the windows released.
[[noreturn]] void run_event_loop(AppShell shell);

// The same loop, returning the exit code instead of ending the process.
int drive_event_loop(AppShell& shell);

// Builds every window whose `create` flag is set, in list order, with its web view; then the
// asset table's set-up step and the setup hook (taken out of the shell and run once).
std::expected<void, ShellError> create_configured_windows(AppShell& shell);

// Closes one window as the user asked: destroyed, removed from the table; with none left the
// loop is told to exit with code 0.
void close_window(const ShellHandle& shell, WindowId window);

}  // namespace lorvan
