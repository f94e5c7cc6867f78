// A fatal stop: the one way an unexpected failure ends a thread. It unwinds as an exception
// that the language run-time start (or the context thread) catches and reports.
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lorvan {

class FatalError : public std::runtime_error {
public:
    FatalError(std::string message, std::source_location where);
    const std::source_location& where() const noexcept { return where_; }
    // Return addresses at the raise, captured only when a backtrace was asked for.
    const std::vector<void*>& frames() const noexcept { return frames_; }

private:
    std::source_location where_;
    std::vector<void*> frames_;
};

// Reports nothing itself: the catcher writes the report (thread, location, message).
[[noreturn]] void fatal_error(std::string_view message,
                              std::source_location where = std::source_location::current());

}  // namespace lorvan
