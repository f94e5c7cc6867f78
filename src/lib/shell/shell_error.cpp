/*
 * Turns a ShellError into text in two ways, both chosen by its kind: describe prefixes the message
 * with what failed and leaves a setup message bare, while debug_form writes a constructor-like
 * form with each field quoted. The return after each switch covers a kind value outside the listed
 * enumerators by giving just the message.
 */
#include "shell/shell_error.hpp"

#include "runtime/debug_form.hpp"

namespace lorvan {

std::string describe(const ShellError& error) {
    switch (error.kind) {
    case ShellError::Kind::runtime:
        return "failed to create the event loop: " + error.message;
    case ShellError::Kind::service_initialisation:
        // Only this kind reads the service field, e.g. "failed to initialise service path: "
        // followed by the message.
        return "failed to initialise service " + error.service + ": " + error.message;
    case ShellError::Kind::window_creation:
        return "failed to create a window: " + error.message;
    case ShellError::Kind::setup:
        return error.message;
    }
    return error.message;
}

std::string debug_form(const ShellError& error) {
    switch (error.kind) {
    case ShellError::Kind::runtime:
        return "Runtime(" + quoted_debug_form(error.message) + ")";
    case ShellError::Kind::service_initialisation:
        return "ServiceInitialisation { service: " + quoted_debug_form(error.service) +
               ", message: " + quoted_debug_form(error.message) + " }";
    case ShellError::Kind::window_creation:
        return "WindowCreation(" + quoted_debug_form(error.message) + ")";
    case ShellError::Kind::setup:
        return "Setup(" + quoted_debug_form(error.message) + ")";
    }
    return quoted_debug_form(error.message);
}

}  // namespace lorvan
