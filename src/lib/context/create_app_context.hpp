// Builds the application context from the built-in configuration, in one pass. Runs on the
// context thread; a built-in value that fails to parse is a fatal stop located at the caller.
#pragma once

#include <source_location>

#include "context/app_context.hpp"

namespace lorvan {

AppContext create_app_context(std::source_location where = std::source_location::current());

}  // namespace lorvan
