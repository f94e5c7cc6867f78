/*
 * Checks start_language_runtime. It names the main thread "main" in its record and at the OS, and
 * returns the main function's exit code after flushing buffered output. Fatal stops and library
 * exceptions are reported on standard error with code 101. A stack overflow prints a one-line
 * notice and the process still ends by SIGSEGV. Main and named threads get an alternate signal
 * stack, and the main thread and starting executable are recorded before main. Cases that end the
 * process run in a forked child.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "child_process.hpp"
#include "runtime/language_runtime.hpp"
#include "runtime/fatal_error.hpp"
#include "runtime/named_thread.hpp"
#include "runtime/process_records.hpp"

namespace lorvan {
namespace {

using testing::run_in_child;

// The kernel keeps each thread's OS name in this comm file, under the thread's id.
std::string os_name_of_this_thread() {
    std::ifstream comm("/proc/self/task/" + std::to_string(::gettid()) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// start_language_runtime is given the plain function note_names, so what that function sees comes
// back through these globals.
std::string seen_name;
std::string seen_os_name;
void note_names() {
    seen_name = std::string(current_thread_name());
    seen_os_name = os_name_of_this_thread();
}

TEST(LanguageRuntime, NamesTheMainThreadMainInTheRecordAndTheOs) {
    ASSERT_TRUE(is_main_thread());
    EXPECT_EQ(start_language_runtime(note_names, 0, nullptr), 0);
    EXPECT_EQ(seen_name, "main");
    EXPECT_EQ(seen_os_name, "main");
}

TEST(LanguageRuntime, ExitCodesAndFlushedOutput) {
    struct Case {
        const char* name;
        void (*main_function)();
        int exit_code;
    } cases[] = {
        {"normal return", [] { std::printf("partial line"); }, 0},
        {"fatal stop", [] { std::printf("partial line"); fatal_error("gave up"); }, 101},
        {"library exception", [] { std::printf("partial line"); throw std::out_of_range("index 9"); }, 101},
    };
    for (const auto& c : cases) {
        // The child ends with _exit, so the buffered text arrives only if the run-time flushed it.
        const auto result = run_in_child([&] { return start_language_runtime(c.main_function, 0, nullptr); });
        EXPECT_TRUE(result.exited) << c.name;
        EXPECT_EQ(result.exit_code, c.exit_code) << c.name;
        EXPECT_EQ(result.out, "partial line") << c.name;
        // Standard error stays empty exactly when the exit code is 0, so both the fatal stop and
        // the exception leave a report.
        EXPECT_EQ(result.err.empty(), c.exit_code == 0) << c.name << ": " << result.err;
    }
}

TEST(LanguageRuntime, LibraryExceptionIsReportedLikeAFatalStop) {
    const auto result = run_in_child([] {
        return start_language_runtime([] { throw std::out_of_range("index 9"); }, 0, nullptr);
    });
    EXPECT_NE(result.err.find("thread 'main' stopped at "), std::string::npos) << result.err;
    // The exception's what() text takes the place of the fatal message in the report.
    EXPECT_NE(result.err.find("\nindex 9\n"), std::string::npos) << result.err;
}

// Each call holds a 512-byte volatile buffer and adds to the result after the recursive call
// returns. The call therefore cannot become a loop, and the stack grows until it runs out.
[[gnu::noinline]] int recurse(int depth) {
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    return recurse(depth + 1) + pad[0];
}

TEST(StackOverflow, ReportsTheOverflowingThreadAndEndsWithTheSignal) {
    struct Case {
        const char* thread;
        void (*main_function)();
    } cases[] = {
        {"main", [] { recurse(0); }},
        {"deep worker",
         [] {
             // A 256 KiB stack lets the worker overflow quickly, and the thread is joined only if
             // the spawn succeeded.
             auto thread = spawn_named_thread("deep worker", 256 * 1024, [] { recurse(0); });
             if (thread) join_thread(std::move(*thread));
         }},
    };
    for (const auto& c : cases) {
        const auto result = run_in_child([&] { return start_language_runtime(c.main_function, 0, nullptr); });
        EXPECT_EQ(result.signal, SIGSEGV) << c.thread;
        // The notice is the whole of standard error: a newline, then the name of the thread whose
        // stack ran out.
        EXPECT_EQ(result.err, "\nthread '" + std::string(c.thread) + "' has overflowed its stack\n");
    }
}

std::size_t signal_stack_now() {
    stack_t current{};
    ::sigaltstack(nullptr, &current);
    // SS_DISABLE means no alternate signal stack is installed, which counts as size 0.
    return (current.ss_flags & SS_DISABLE) ? 0 : current.ss_size;
}

std::size_t main_signal_stack = 0;
std::size_t thread_signal_stack = 0;

TEST(StackOverflow, MainAndNamedThreadsRunWithASignalStackOfAtLeast20480Bytes) {
    EXPECT_EQ(start_language_runtime(
                  [] {
                      main_signal_stack = signal_stack_now();
                      auto thread = spawn_named_thread("worker", 64 * 1024,
                                                       [] { thread_signal_stack = signal_stack_now(); });
                      if (thread) join_thread(std::move(*thread));
                  },
                  0, nullptr),
              0);
    EXPECT_GE(main_signal_stack, 20480u);
    EXPECT_GE(thread_signal_stack, 20480u);
}

TEST(StackOverflow, OtherFaultsAreNotCalledOverflows) {
    void (*faults[])() = {
        [] { ::raise(SIGSEGV); },
        [] { *static_cast<volatile int*>(nullptr) = 1; },
    };
    for (auto fault : faults) {
        // Both faults raise SIGSEGV without running off the end of a stack, so no overflow notice
        // may appear.
        const auto result = run_in_child([&] { return start_language_runtime(fault, 0, nullptr); });
        EXPECT_EQ(result.signal, SIGSEGV);
#ifndef LORVAN_SANITIZED
        // A sanitizer reports the null store on standard error before the fault.
        EXPECT_EQ(result.err, "");
#endif
    }
}

TEST(ProcessRecords, MainThreadAndStartingExecutableAreRecordedBeforeMain) {
    EXPECT_TRUE(is_main_thread());
    // On Linux, the main thread's id equals the process id.
    EXPECT_EQ(main_thread_id(), static_cast<std::uint32_t>(::getpid()));
    bool on_main = true;
    auto thread = spawn_named_thread("side", 64 * 1024, [&] { on_main = is_main_thread(); });
    ASSERT_TRUE(thread.has_value());
    join_thread(std::move(*thread));
    EXPECT_FALSE(on_main);

    const auto& executable = starting_executable();
    ASSERT_TRUE(executable.has_value());
    EXPECT_EQ(*executable, std::filesystem::canonical("/proc/self/exe"));
    EXPECT_EQ(executable->filename(), "runtime_tests");
}

TEST(ProcessRecords, AChildForkedFromTheMainThreadKnowsItsMainThread) {
    // The child's only thread is the one that called fork from the main thread, and it must still
    // be recognised as main.
    const auto result = run_in_child([] { return is_main_thread() ? 0 : 1; });
    EXPECT_EQ(result.exit_code, 0);
}

}  // namespace
}  // namespace lorvan
