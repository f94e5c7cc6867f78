// The report of a fatal stop on standard error: thread name and source location, the message,
// then (first stop of the process only) how to ask for a backtrace, or the backtrace itself.
#pragma once

#include <string>

#include "runtime/fatal_error.hpp"

namespace lorvan {

std::string format_fatal_report(const FatalError& error, std::string_view thread_name, bool first_stop);

// Writes the report for the calling thread; a failed write is ignored (nothing else can tell).
void report_fatal_error(const FatalError& error);

}  // namespace lorvan
