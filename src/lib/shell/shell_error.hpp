// The error values of the shell's roads: what build_shell and window creation can report.
#pragma once

#include <string>

namespace lorvan {

struct ShellError {
    enum class Kind {
        runtime,                // the event loop or its web-view layer could not be created
        service_initialisation, // a service's initialise step failed
        window_creation,        // a window or its web view could not be built
        setup,                  // the setup hook failed
    };
    Kind kind;
    std::string service;  // the service's name, for a service-initialisation error
    std::string message;

    bool operator==(const ShellError&) const = default;
};

// The error's text as a user reads it.
std::string describe(const ShellError& error);
// e.g. ServiceInitialisation { service: "path", message: "..." }
std::string debug_form(const ShellError& error);

}  // namespace lorvan
