// The process entry: c_entry starts the language run-time with app_main, which runs the start-up.
#pragma once

namespace lorvan {

void app_main();

// The exit code the process ends with.
int c_entry(int argc, char** argv);

}  // namespace lorvan
