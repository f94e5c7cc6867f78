/*
 * Process entry that starts the language run-time, which calls app_main to run the application.
 */
#include "startup/entry.hpp"

#include "runtime/language_runtime.hpp"
#include "startup/run_application.hpp"

namespace lorvan {

void app_main() { run_application(); }

int c_entry(int argc, char** argv) { return start_language_runtime(app_main, argc, argv); }

}  // namespace lorvan
