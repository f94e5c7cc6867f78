/*
 * Checks spawn_named_thread. Inside the thread, current_thread_name gives the full name, the OS
 * name is cut to at most 15 bytes without splitting a UTF-8 sequence, and the stack is at least
 * the size asked for. It also covers the fixed name of an unnamed thread and a refused stack
 * returned as an OsError. A fatal stop that escapes the routine is reported under the thread's
 * name without ending the process.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <limits>

#include "child_process.hpp"
#include "runtime/fatal_error.hpp"
#include "runtime/named_thread.hpp"

namespace lorvan {
namespace {

struct Seen {
    std::string name;
    std::string os_name;
    std::size_t stack_size = 0;
};

// The routine reads all three values back from inside the new thread. The thread is joined before
// seen is returned, so the reference it captured stays valid.
Seen run_and_look(std::string name, std::size_t stack_size) {
    Seen seen;
    auto thread = spawn_named_thread(std::move(name), stack_size, [&seen] {
        seen.name = std::string(current_thread_name());
        std::ifstream comm("/proc/self/task/" + std::to_string(::gettid()) + "/comm");
        std::getline(comm, seen.os_name);
        pthread_attr_t attributes;
        ::pthread_getattr_np(::pthread_self(), &attributes);
        ::pthread_attr_getstacksize(&attributes, &seen.stack_size);
        ::pthread_attr_destroy(&attributes);
    });
    EXPECT_TRUE(thread.has_value());
    if (thread) join_thread(std::move(*thread));
    return seen;
}

TEST(NamedThread, FullNameInTheRecordAtMost15BytesAtTheOsAndTheStackAsked) {
    const struct {
        std::string name;
        std::string os_name;
    } cases[] = {
        {"create generated app context", "create generate"},
        {"short", "short"},
        {"exactly15bytes!", "exactly15bytes!"},
        // A cut never splits a UTF-8 sequence: 14 bytes then a two-byte letter.
        {"fourteen_bytes\xc3\xa9tail", "fourteen_bytes"},
    };
    for (const auto& c : cases) {
        // 0x800000 is 8 MiB, and the stack check lets the system give more than that.
        const Seen seen = run_and_look(c.name, 0x800000);
        EXPECT_EQ(seen.name, c.name);
        EXPECT_EQ(seen.os_name, c.os_name);
        // os_thread_name must produce the same cut that the OS shows.
        EXPECT_EQ(os_thread_name(c.name), c.os_name);
        EXPECT_GE(seen.stack_size, 0x800000u) << c.name;
    }
}

TEST(NamedThread, UnnamedThreadHasAFixedName) {
    EXPECT_EQ(run_and_look("", 64 * 1024).name, "<unnamed>");
}

TEST(NamedThread, ASystemRefusalIsAnOsErrorValue) {
    // No system gives a stack of half the address space.
    auto thread = spawn_named_thread("too big", std::numeric_limits<std::size_t>::max() / 2, [] {});
    ASSERT_FALSE(thread.has_value());
    EXPECT_NE(thread.error().code, 0);
}

TEST(NamedThread, AFatalStopThatEscapesTheRoutineIsReportedUnderTheThreadsName) {
    const auto result = testing::run_in_child([] {
        auto thread = spawn_named_thread("reporter", 64 * 1024, [] { fatal_error("lost the thread"); });
        if (thread) join_thread(std::move(*thread));
        return 0;
    });
    // The thread's stop is reported, but the process goes on, and the child returns 0 after the
    // join.
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.err.find("thread 'reporter' stopped at "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(":\nlost the thread\n"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace lorvan
