/*
 * Writes text to standard error, sets environment variables and ends the process. Both
 * standard-error entry points share one loop that writes until the text is used up. The checked
 * one turns a real write failure into a fatal error, while the unchecked one drops it.
 */
#include "runtime/process.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "runtime/fatal_error.hpp"

namespace lorvan {

namespace {

// 0 on success or on a missing stream, else the errno of the failed write.
int write_all_to_stderr(std::string_view text) noexcept {
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno == EBADF ? 0 : errno;
        }
        // A short write leaves the rest for the next pass: of 10 bytes with 4 written, the next
        // pass writes the last 6.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace

void write_to_stderr(std::string_view text) {
    if (int code = write_all_to_stderr(text); code != 0) {
        fatal_error("failed printing to stderr: " + debug_form(OsError{code}));
    }
}

void write_to_stderr_unchecked(std::string_view text) noexcept { write_all_to_stderr(text); }

std::expected<void, OsError> set_environment_variable(std::string_view name, std::string_view value) {
    if (name.empty() || name.find('=') != std::string_view::npos || name.find('\0') != std::string_view::npos ||
        value.find('\0') != std::string_view::npos) {
        return std::unexpected(OsError{EINVAL});
    }
    // Overwrite flag 1 replaces any existing value, and the std::string copies give setenv
    // NUL-terminated text.
    if (::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) != 0) {
        return std::unexpected(OsError{errno});
    }
    return {};
}

void exit_process(int code) {
    // _exit runs no atexit handlers and flushes no stdio buffers, so both the C++ and the C output
    // buffers are flushed here first.
    std::cout.flush();
    std::fflush(stdout);
    ::_exit(code);
}

}  // namespace lorvan
