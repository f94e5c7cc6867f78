/*
 * Checks the process helpers. set_environment_variable accepts a value containing '=' but refuses,
 * with EINVAL and without setting anything, an empty name, a name containing '=' or NUL, or a
 * value containing NUL. exit_process flushes standard output and skips destructors.
 * write_to_stderr treats a closed stream as done but stops fatally when a write fails. A failed
 * allocation prints one line naming the size before aborting.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "child_process.hpp"
#include "runtime/language_runtime.hpp"
#include "runtime/process.hpp"

namespace lorvan {
namespace {

using testing::run_in_child;

TEST(SetEnvironmentVariable, SetsValidPairsAndRefusesMalformedOnes) {
    ASSERT_TRUE(set_environment_variable("LORVAN_TEST_VARIABLE", "some value=with equals").has_value());
    EXPECT_STREQ(std::getenv("LORVAN_TEST_VARIABLE"), "some value=with equals");
    ::unsetenv("LORVAN_TEST_VARIABLE");

    const struct {
        std::string_view name;
        std::string_view value;
    } refused[] = {
        {"", "x"},
        {"A=B", "x"},
        {std::string_view("A\0B", 3), "x"},
        {"LORVAN_TEST_VARIABLE", std::string_view("a\0b", 3)},
    };
    for (const auto& c : refused) {
        const auto result = set_environment_variable(c.name, c.value);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, EINVAL);
    }
    EXPECT_EQ(std::getenv("LORVAN_TEST_VARIABLE"), nullptr);
    // "A" would exist only if the name "A=B" had been split at its '='.
    EXPECT_EQ(std::getenv("A"), nullptr);
}

struct LoudOnUnwind {
    ~LoudOnUnwind() { std::fputs("unwound", stdout); }
};

TEST(ExitProcess, FlushesStandardOutputAndUnwindsNothing) {
    const auto result = run_in_child([] {
        LoudOnUnwind guard;
        std::fputs("kept", stdout);
        // The guard's "unwound" never appears, so exit_process ends the process without running
        // destructors.
        exit_process(7);
        return 0;
    });
    EXPECT_EQ(result.exit_code, 7);
    EXPECT_EQ(result.out, "kept");
}

TEST(WriteToStderr, MissingStreamCountsAsDoneFailingStreamIsAFatalStop) {
    const auto missing = run_in_child([] {
        ::close(STDERR_FILENO);
        write_to_stderr("into nothing\n");
        return 0;
    });
    EXPECT_EQ(missing.exit_code, 0);

    const auto failing = run_in_child([] {
        ::signal(SIGPIPE, SIG_IGN);
        int ends[2];
        if (::pipe(ends) != 0) return 2;
        ::close(ends[0]);
        ::dup2(ends[1], STDERR_FILENO);
        return start_language_runtime([] { write_to_stderr("into a closed pipe\n"); }, 0, nullptr);
    });
    EXPECT_EQ(failing.exit_code, 101);
}

TEST(MemoryExhaustion, OneLineNamingTheSizeThenAbort) {
#ifdef LORVAN_SANITIZED_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator reports exhaustion itself";
#endif
    const struct {
        std::size_t size;
        bool array;
        std::string line;
    } cases[] = {
        {std::size_t{1} << 60, false, "memory allocation of 1152921504606846976 bytes failed\n"},
        {(std::size_t{1} << 62) + 3, true, "memory allocation of 4611686018427387907 bytes failed\n"},
    };
    for (const auto& c : cases) {
        const auto result = run_in_child([&] {
            // The volatile size keeps the compiler from folding or dropping the allocation, and
            // printing the pointer keeps it in use. For example, 1 << 60 is 1152921504606846976
            // bytes, and (1 << 62) + 3 is 4611686018427387907.
            volatile std::size_t size = c.size;
            void* p = c.array ? ::operator new[](size) : ::operator new(size);
            std::printf("%p", p);
            return 0;
        });
        EXPECT_EQ(result.signal, SIGABRT);
        EXPECT_EQ(result.err, c.line);
    }
}

TEST(MemoryExhaustion, NoThrowFormsStillAnswerNull) {
#ifdef LORVAN_SANITIZED_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator reports exhaustion itself";
#endif
    volatile std::size_t size = std::size_t{1} << 60;
    void* p = ::operator new(size, std::nothrow);
    EXPECT_EQ(p, nullptr);
}

}  // namespace
}  // namespace lorvan
