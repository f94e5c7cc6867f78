/*
 * Formats and writes the standard-error report for a fatal stop. report_fatal_error marks the
 * first report of the process with an atomic flag and writes the header from format_fatal_report
 * under the calling thread's name. When the error carries frames, it then writes a numbered
 * backtrace whose symbol names are demangled where possible.
 */
#include "runtime/fatal_report.hpp"

#include <cxxabi.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "runtime/backtrace_request.hpp"
#include "runtime/named_thread.hpp"
#include "runtime/process.hpp"

namespace lorvan {

namespace {

// Shared by all threads; exchange() lets exactly one report see false and so count as the first
// stop.
std::atomic<bool> any_stop_reported{false};

// "file(mangled+0x1f) [0x...]" becomes "file(readable name+0x1f) [0x...]".
std::string readable_frame(std::string_view symbolised) {
    const auto open = symbolised.find('(');
    const auto plus = symbolised.find('+', open);
    // If there is no parenthesis, no '+' after it, or an empty name as in "(+0x1f)", the line is
    // returned as it came.
    if (open == std::string_view::npos || plus == std::string_view::npos || plus == open + 1) {
        return std::string(symbolised);
    }
    const std::string mangled(symbolised.substr(open + 1, plus - open - 1));
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    // A nonzero status means the text was not a demangleable name, so the line stays as it came.
    if (status != 0 || demangled == nullptr) return std::string(symbolised);
    std::string out(symbolised.substr(0, open + 1));
    out += demangled;
    out += symbolised.substr(plus);
    std::free(demangled);
    return out;
}

std::string format_backtrace(const std::vector<void*>& frames) {
    std::string out = "stack backtrace:\n";
    char** symbols = ::backtrace_symbols(frames.data(), static_cast<int>(frames.size()));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        out += "  " + std::to_string(i) + ": ";
        // If backtrace_symbols fails, each frame is still numbered but shown as "?".
        out += symbols != nullptr ? readable_frame(symbols[i]) : std::string("?");
        out += '\n';
    }
    std::free(symbols);
    return out;
}

}  // namespace

std::string format_fatal_report(const FatalError& error, std::string_view thread_name, bool first_stop) {
    const auto& where = error.where();
    std::string report = "thread '";
    report += thread_name;
    report += "' stopped at ";
    report += where.file_name();
    report += ':';
    report += std::to_string(where.line());
    report += ':';
    report += std::to_string(where.column());
    report += ":\n";
    report += error.what();
    report += '\n';
    // The hint appears once per process at most, and only when no backtrace was captured.
    if (first_stop && error.frames().empty()) {
        report += "note: run with `";
        report += backtrace_variable;
        report += "=1` environment variable to display a backtrace\n";
    }
    return report;
}

void report_fatal_error(const FatalError& error) {
    const bool first_stop = !any_stop_reported.exchange(true);
    write_to_stderr_unchecked(format_fatal_report(error, current_thread_name(), first_stop));
    if (!error.frames().empty()) write_to_stderr_unchecked(format_backtrace(error.frames()));
}

}  // namespace lorvan
