/*
 * Reads the backtrace switch from the environment and builds the fatal-stop exception, which
 * captures return addresses at construction only when the switch is on.
 */
#include "runtime/fatal_error.hpp"

#include <execinfo.h>

#include <cstdlib>

#include "runtime/backtrace_request.hpp"

namespace lorvan {

bool backtrace_requested() {
    const char* value = std::getenv(backtrace_variable.data());
    // Set but empty, or exactly "0", means off; any other value, "00" included, means on.
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

FatalError::FatalError(std::string message, std::source_location where)
    : std::runtime_error(std::move(message)), where_(where) {
    if (backtrace_requested()) {
        // At most 128 frames are kept; the second resize shrinks the vector to the count
        // backtrace() filled.
        frames_.resize(128);
        frames_.resize(static_cast<std::size_t>(::backtrace(frames_.data(), static_cast<int>(frames_.size()))));
    }
}

void fatal_error(std::string_view message, std::source_location where) {
    throw FatalError(std::string(message), where);
}

}  // namespace lorvan
