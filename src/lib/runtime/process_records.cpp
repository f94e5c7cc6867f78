#include "runtime/process_records.hpp"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <system_error>

namespace lorvan {

namespace {

// Constant-initialised, so no later dynamic initialiser can overwrite what the early ones stored.
std::atomic<std::uint32_t> main_thread{0};
const std::expected<std::filesystem::path, OsError>* executable = nullptr;
thread_local bool forking_from_main = false;

std::uint32_t this_thread_id() { return static_cast<std::uint32_t>(::gettid()); }

// After fork the child's only thread has a new id; if it forked from the main thread it is
// the child's main thread.
void before_fork() { forking_from_main = is_main_thread(); }
void in_child() {
    if (forking_from_main) main_thread = this_thread_id();
}

[[gnu::constructor(101)]] void run_static_initialisers() {
    record_main_thread();
    capture_starting_executable();
    ::pthread_atfork(before_fork, nullptr, in_child);
}

}  // namespace

void record_main_thread() { main_thread = this_thread_id(); }

void capture_starting_executable() {
    std::error_code error;
    auto path = std::filesystem::canonical("/proc/self/exe", error);
    auto* captured = error ? new std::expected<std::filesystem::path, OsError>(std::unexpected(OsError{error.value()}))
                           : new std::expected<std::filesystem::path, OsError>(std::move(path));
    // Kept for the life of the process; an earlier record is left alone rather than freed under a reader.
    executable = captured;
}

std::uint32_t main_thread_id() { return main_thread; }

bool is_main_thread() { return main_thread != 0 && main_thread == this_thread_id(); }

const std::expected<std::filesystem::path, OsError>& starting_executable() {
    if (executable == nullptr) capture_starting_executable();
    return *executable;
}

}  // namespace lorvan
