/*
 * Checks that build_context_on_own_thread runs the routine on a separate thread named "create
 * generated app context" and hands its result back. A table then runs the call inside the language
 * runtime in a forked child and compares how each failure ends the process. It checks exit code
 * 101, what reached standard output, and fragments of the report on standard error, in order. A
 * thread that cannot start is reported on the main thread, which unwinds. A failure inside the
 * routine is reported under the context thread's name without unwinding main.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "child_process.hpp"
#include "context/semantic_version.hpp"
#include "runtime/fail_result_unwrap.hpp"
#include "runtime/language_runtime.hpp"
#include "runtime/named_thread.hpp"
#include "runtime/process_records.hpp"
#include "startup/context_thread.hpp"

namespace lorvan {
namespace {

using testing::run_in_child;

TEST(ContextThread, BuildsTheContextOnItsOwnNamedThread) {
    std::string name_seen;
    // Starts true so that the check below fails if the routine never ran.
    bool main_seen = true;
    AppContext context = build_context_on_own_thread([&] {
        name_seen = std::string(current_thread_name());
        main_seen = is_main_thread();
        AppContext built;
        built.settings.identifier = "made on the thread";
        return built;
    });
    EXPECT_EQ(name_seen, "create generated app context");
    EXPECT_FALSE(main_seen);
    EXPECT_EQ(context.settings.identifier, "made on the thread");
}

struct LoudOnUnwind {
    ~LoudOnUnwind() { std::fputs("main unwound", stdout); }
};

TEST(ContextThread, FailureTable) {
    struct Case {
        const char* name;
        std::function<AppContext()> routine;
        std::size_t stack_size;
        std::vector<std::string> err_parts;  // in order
        std::string out;
    } cases[] = {
        {"the thread cannot start",
         [] { return AppContext{}; },
         std::numeric_limits<std::size_t>::max() / 2,
         {"thread 'main' stopped at ", ":\nunable to create thread with 8MiB stack: Os { code: "},
         // Unwinding out of run_application releases what the main thread made.
         "beforemain unwound"},
        {"the context fails on its thread",
         [] {
             AppContext partial;
             // "1.0" has no patch number, so expect_ok stops on the context thread with the
             // VersionError text shown in the expected report.
             partial.product_info.version = expect_ok(parse_version("1.0"));
             return partial;
         },
         context_thread_stack_size,
         {"thread 'create generated app context' stopped at ", "context_thread_test.cpp:",
          ":\nan expected result was an error: VersionError { reason: \"missing patch number\", input: \"1.0\" }\n",
          "note: run with `LORVAN_BACKTRACE=1`", "\nfailed to create the generated application context\n"},
         // Nothing of the main thread is unwound: the process just ends, output flushed.
         "before"},
    };
    for (const auto& c : cases) {
        const auto result = run_in_child([&] {
            ::unsetenv("LORVAN_BACKTRACE");
            // The lambda handed to start_language_runtime captures nothing, so the case reaches it
            // through this static, which is set in the forked child before the call.
            static const Case* current;
            current = &c;
            return start_language_runtime(
                [] {
                    LoudOnUnwind guard;
                    std::fputs("before", stdout);
                    // Neither case's expected output contains " after", so in both cases the
                    // process ends inside this call.
                    build_context_on_own_thread(current->routine, current->stack_size);
                    std::fputs(" after", stdout);
                },
                0, nullptr);
        });
        EXPECT_EQ(result.exit_code, 101) << c.name;
        EXPECT_EQ(result.out, c.out) << c.name;
        // Each part is searched from where the previous match ended, so the parts must appear in
        // the listed order. A missing part leaves the position unchanged, so later parts are still
        // checked.
        std::size_t at = 0;
        for (const auto& part : c.err_parts) {
            const auto found = result.err.find(part, at);
            EXPECT_NE(found, std::string::npos) << c.name << ": missing " << part << " in\n" << result.err;
            if (found != std::string::npos) at = found + part.size();
        }
    }
}

}  // namespace
}  // namespace lorvan
