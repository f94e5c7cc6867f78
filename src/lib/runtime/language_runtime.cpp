#include "runtime/language_runtime.hpp"

#include <cstdio>
#include <exception>
#include <iostream>

#include "runtime/fatal_report.hpp"
#include "runtime/named_thread.hpp"
#include "runtime/stack_overflow.hpp"

namespace lorvan {

int start_language_runtime(void (*main_function)(), int, char**) {
    install_stack_overflow_handler();
    AlternateSignalStack signal_stack;
    name_current_thread("main");

    int code = 0;
    try {
        main_function();
    } catch (const FatalError& error) {
        report_fatal_error(error);
        code = fatal_exit_code;
    } catch (const std::exception& error) {
        // A library exception nobody handled ends the run like a fatal stop, not as a crash.
        report_fatal_error(FatalError(error.what(), std::source_location::current()));
        code = fatal_exit_code;
    }
    std::cout.flush();
    std::fflush(stdout);
    return code;
}

}  // namespace lorvan
