/*
 * Checks how fatal stops are raised and reported. fail_result_unwrap and expect_ok throw a
 * FatalError whose text is the message followed by the error's quoted debug form, located at the
 * caller. format_fatal_report lays out the thread name, location and message, and adds the
 * backtrace note only when asked. In forked children running the language runtime,
 * LORVAN_BACKTRACE chooses between the note and a printed backtrace. Within one process, only the
 * first report carries the note.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <expected>

#include "child_process.hpp"
#include "runtime/fail_result_unwrap.hpp"
#include "runtime/fatal_report.hpp"
#include "runtime/language_runtime.hpp"

namespace lorvan {
namespace {

using testing::run_in_child;

TEST(FailResultUnwrap, MessageThenErrorDebugFormAtTheCallersLine) {
    struct Case {
        std::string_view message;
        std::string expected;
    } cases[] = {
        {"unable to go on", "unable to go on: \"the reason\""},
        {"", "an expected result was an error: \"the reason\""},
    };
    // An empty message is replaced by a fixed phrase.
    for (const auto& c : cases) {
        // The fail_result_unwrap call is two lines below, so this checks that the recorded
        // location is the call site in this file and not a line inside the runtime.
        const unsigned line = std::source_location::current().line() + 2;
        try {
            fail_result_unwrap(c.message, std::string("the reason"));
            FAIL() << "no fatal stop";
        } catch (const FatalError& error) {
            EXPECT_EQ(error.what(), c.expected);
            EXPECT_EQ(error.where().line(), line);
            EXPECT_TRUE(std::string_view(error.where().file_name()).ends_with("fatal_stop_test.cpp"));
        }
    }
}

TEST(FailResultUnwrap, ExpectOkGivesTheValueOrStopsWithTheError) {
    EXPECT_EQ(expect_ok(std::expected<int, std::string>(7)), 7);
    try {
        expect_ok(std::expected<int, std::string>(std::unexpected("nope")), "reading the number");
        FAIL() << "no fatal stop";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), "reading the number: \"nope\"");
    }
}

TEST(FatalReport, NamesThreadAndLocationThenMessageAndNotesBacktraceOnlyFirst) {
    // The expected report is built from the error's own file, line and column, so it matches
    // whatever current() recorded.
    const FatalError error("it broke", std::source_location::current());
    const std::string location =
        std::string(error.where().file_name()) + ":" + std::to_string(error.where().line()) + ":" +
        std::to_string(error.where().column());
    // The last argument asks for the note: true appends it after the message, false leaves only
    // the header and the message.
    EXPECT_EQ(format_fatal_report(error, "worker", true),
              "thread 'worker' stopped at " + location + ":\nit broke\n"
              "note: run with `LORVAN_BACKTRACE=1` environment variable to display a backtrace\n");
    EXPECT_EQ(format_fatal_report(error, "worker", false), "thread 'worker' stopped at " + location + ":\nit broke\n");
}

// noinline keeps raise_deep_stop as its own frame beneath stop_in_main.
[[gnu::noinline]] void raise_deep_stop() { fatal_error("deep trouble"); }

void stop_in_main() { raise_deep_stop(); }

TEST(FatalReport, BacktraceVariableDecidesBetweenNoteAndBacktrace) {
    struct Case {
        const char* value;  // nullptr: unset
        bool backtrace;
    } cases[] = {{nullptr, false}, {"0", false}, {"1", true}, {"full", true}};
    for (const auto& c : cases) {
        const auto result = run_in_child([&] {
            if (c.value) ::setenv("LORVAN_BACKTRACE", c.value, 1);
            else ::unsetenv("LORVAN_BACKTRACE");
            return start_language_runtime(stop_in_main, 0, nullptr);
        });
        const std::string label = c.value ? c.value : "(unset)";
        EXPECT_EQ(result.exit_code, 101) << label;
        EXPECT_NE(result.err.find("thread 'main' stopped at "), std::string::npos) << label;
        EXPECT_NE(result.err.find(":\ndeep trouble\n"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("stack backtrace:\n") != std::string::npos, c.backtrace) << result.err;
        EXPECT_EQ(result.err.find("note: run with `LORVAN_BACKTRACE=1`") != std::string::npos, !c.backtrace)
            << result.err;
        // The frames come from this executable's code, not only from the run-time's.
        if (c.backtrace) {
            // runtime_tests is this test executable's file name, so finding it after the backtrace
            // header shows that frames from the test code are named.
            EXPECT_NE(result.err.substr(result.err.find("stack backtrace:")).find("runtime_tests"), std::string::npos)
                << result.err;
        }
    }
}

TEST(FatalReport, OnlyTheFirstStopOfTheProcessCarriesTheNote) {
    const auto result = run_in_child([] {
        ::unsetenv("LORVAN_BACKTRACE");
        report_fatal_error(FatalError("first", std::source_location::current()));
        report_fatal_error(FatalError("second", std::source_location::current()));
        return 0;
    });
    const auto note = result.err.find("note: run with");
    ASSERT_NE(note, std::string::npos) << result.err;
    EXPECT_LT(result.err.find("first\n"), note);
    EXPECT_GT(result.err.find("second\n"), note);
    // Searching again from just past the first note finds nothing, so the second report has no
    // note of its own.
    EXPECT_EQ(result.err.find("note: run with", note + 1), std::string::npos) << result.err;
}

}  // namespace
}  // namespace lorvan
