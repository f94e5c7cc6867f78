#include "runtime/fatal_report.hpp"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>

#include "runtime/backtrace_request.hpp"
#include "runtime/named_thread.hpp"
#include "runtime/process.hpp"

namespace lorvan {

namespace {
std::atomic<bool> any_stop_reported{false};
}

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
    if (!error.frames().empty()) {
        write_to_stderr_unchecked("stack backtrace:\n");
        ::backtrace_symbols_fd(error.frames().data(), static_cast<int>(error.frames().size()), STDERR_FILENO);
    }
}

}  // namespace lorvan
