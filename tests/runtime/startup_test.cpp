/*
 * Runs the program's entry point c_entry in a forked child with no display variables set. With or
 * without extra arguments, it must end with code 101 and a main-thread report carrying "error
 * while running the application" at a location in run_application.cpp.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "child_process.hpp"
#include "startup/entry.hpp"

namespace lorvan {
namespace {

// Without a display the event loop cannot be made: a start-up failure, whatever the arguments.
TEST(Startup, NoDisplayIsAStartupFailureWithExitCode101) {
    const std::vector<std::vector<std::string>> argument_lists = {{"lorvan-dictionary"},
                                                                  {"lorvan-dictionary", "--help", "extra"}};
    for (const auto& arguments : argument_lists) {
        const auto result = testing::run_in_child([&] {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("LORVAN_BACKTRACE");
            std::vector<char*> argv;
            // argv needs char*, so each string's own buffer is passed. The buffers live in
            // arguments for the whole call, and a final null ends the list as a C argv requires.
            for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            return c_entry(static_cast<int>(arguments.size()), argv.data());
        });
        EXPECT_EQ(result.exit_code, 101) << result.err;
        const auto head = result.err.find("thread 'main' stopped at ");
        const auto message = result.err.find(":\nerror while running the application: ");
        EXPECT_NE(head, std::string::npos) << result.err;
        EXPECT_NE(message, std::string::npos) << result.err;
        EXPECT_NE(result.err.find("run_application.cpp:"), std::string::npos) << result.err;
        EXPECT_LT(head, message);
    }
}

}  // namespace
}  // namespace lorvan
