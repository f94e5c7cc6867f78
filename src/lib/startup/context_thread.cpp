/*
 * Runs a context-building routine on a newly spawned named thread with the given stack size, joins
 * it at once, and returns the built context to the caller. The thread stores either the context or
 * a failure message in a shared slot; exceptions are first passed to the fatal-error report. After
 * the join, the main thread checks the slot. A missing result is fatal, a failure writes one line
 * to stderr and ends the process, and otherwise the context is moved out.
 */
#include "startup/context_thread.hpp"

#include <memory>
#include <string>
#include <variant>

#include "runtime/fail_result_unwrap.hpp"
#include "runtime/fatal_report.hpp"
#include "runtime/language_runtime.hpp"
#include "runtime/named_thread.hpp"
#include "runtime/process.hpp"

namespace lorvan {

namespace {

struct ContextFailure {
    std::string message;
};

// Written by the context thread before it ends, read by the main thread only after the join,
// so the join orders the two and no lock is needed.
struct ResultSlot {
    std::variant<std::monostate, AppContext, ContextFailure> value;
};

}  // namespace

AppContext build_context_on_own_thread(const std::function<AppContext()>& routine, std::size_t stack_size) {
    auto slot = std::make_shared<ResultSlot>();
    auto spawned = spawn_named_thread(std::string(context_thread_name), stack_size, [slot, routine] {
        try {
            slot->value = routine();
        } catch (const FatalError& error) {
            report_fatal_error(error);
            slot->value = ContextFailure{error.what()};
        } catch (const std::exception& error) {
            report_fatal_error(FatalError(error.what(), std::source_location::current()));
            slot->value = ContextFailure{error.what()};
        }
    });
    if (!spawned) fail_result_unwrap(thread_spawn_failure, spawned.error());
    join_thread(std::move(*spawned));

    // The slot counts as missing if any other owner still holds it, or if it holds neither a
    // context nor a failure.
    if (slot.use_count() != 1 || std::holds_alternative<std::monostate>(slot->value)) {
        fatal_error("an expected value was missing: the context thread left no result");
    }
    if (std::holds_alternative<ContextFailure>(slot->value)) {
        slot->value = std::monostate{};
        write_to_stderr(context_failure_line);
        exit_process(fatal_exit_code);
    }
    return std::move(std::get<AppContext>(slot->value));
}

}  // namespace lorvan
