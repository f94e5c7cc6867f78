// Threads with names: the run-time's own record keeps the full name, the OS gets at most 15
// bytes of it. Every thread started here has an alternate signal stack for the overflow report,
// and a fatal stop that escapes its routine is reported before the thread ends.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/os_error.hpp"

namespace lorvan {

struct ThreadRecord {
    std::uint64_t id = 0;
    std::string name;  // empty: unnamed
};

// A started thread; one that is not joined is detached when its handle goes.
class ThreadHandle {
public:
    ThreadHandle(pthread_t native, std::shared_ptr<const ThreadRecord> record);
    ThreadHandle(ThreadHandle&& other) noexcept;
    ThreadHandle& operator=(ThreadHandle&&) = delete;
    ~ThreadHandle();

    const ThreadRecord& record() const { return *record_; }

private:
    friend void join_thread(ThreadHandle&& handle);
    pthread_t native_;
    std::shared_ptr<const ThreadRecord> record_;
    bool joinable_ = true;
};

inline constexpr std::size_t os_thread_name_limit = 15;

std::expected<ThreadHandle, OsError> spawn_named_thread(std::string name, std::size_t stack_size,
                                                        std::function<void()> routine);

// Waits for the thread's end, without a time limit.
void join_thread(ThreadHandle&& handle);

// Makes a new record for the calling thread and names it, in the record and at the OS level.
void name_current_thread(std::string name);

// The calling thread's name as its record keeps it; "<unnamed>" for a thread without one.
std::string_view current_thread_name();
std::uint64_t current_thread_id();

// The longest prefix of `name` that fits the OS limit without cutting a UTF-8 sequence.
std::string os_thread_name(std::string_view name);

}  // namespace lorvan
