/*
 * Runs start-up in order. A shell builder gets a setup hook that always succeeds, the app context
 * is built on its own thread, and both are moved into build_shell. A built shell goes to the event
 * loop, and a failed build goes to fail_result_unwrap with the start-up message.
 */
#include "startup/run_application.hpp"

#include <utility>

#include "context/create_app_context.hpp"
#include "runtime/fail_result_unwrap.hpp"
#include "shell/build_shell.hpp"
#include "shell/event_loop.hpp"
#include "shell/shell_builder.hpp"
#include "startup/context_thread.hpp"

namespace lorvan {

namespace {

// Holds no state, does nothing, reports success.
std::expected<void, std::string> setup_hook(const ShellHandle&) { return {}; }

}  // namespace

void run_application() {
    ShellBuilder builder = new_shell_builder();
    set_setup_hook(builder, setup_hook);
    AppContext context = build_context_on_own_thread([] { return create_app_context(); });
    auto shell = build_shell(std::move(builder), std::move(context));
    if (!shell) fail_result_unwrap(startup_failure_message, shell.error());
    run_event_loop(std::move(*shell));
}

}  // namespace lorvan
