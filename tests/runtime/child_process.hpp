// Runs a body in a forked child with its standard output and error captured, for the
// behaviours that end a process (exit codes, signals, reports on standard error).
#pragma once

#include <functional>
#include <string>

namespace lorvan::testing {

struct ChildResult {
    bool exited = false;
    int exit_code = -1;  // when exited
    int signal = 0;      // when killed by a signal
    std::string out;
    std::string err;
};

// The body's return value is the child's exit code; the child ends with _exit, so nothing is
// flushed or unwound that the body did not flush itself.
ChildResult run_in_child(const std::function<int()>& body);

}  // namespace lorvan::testing
