#include "runtime/stack_overflow.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace lorvan {

namespace {

constexpr std::size_t name_capacity = 128;
constexpr std::string_view unnamed_thread = "<unknown>";

// Read from the signal handler: plain thread-local data, no allocation.
thread_local char signal_name[name_capacity];
thread_local std::size_t signal_name_size = 0;
thread_local std::uintptr_t guard_low = 0;
thread_local std::uintptr_t guard_high = 0;

std::size_t page_size() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

void write_all(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, size);
        if (written <= 0) return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void on_segv(int signal, siginfo_t* info, void*) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (guard_high != 0 && address >= guard_low && address < guard_high) {
        write_all("\nthread '", 9);
        if (signal_name_size > 0) write_all(signal_name, signal_name_size);
        else write_all(unnamed_thread.data(), unnamed_thread.size());
        static constexpr std::string_view tail = "' has overflowed its stack\n";
        write_all(tail.data(), tail.size());
    }
    // Back to the default action: returning re-runs the faulting access, which now ends the process.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    // A signal sent rather than caused by a fault would not come back by itself.
    if (info->si_code <= 0) ::raise(signal);
}

// The guard area lies just below the lowest usable stack address; the main thread's grows
// into a gap the kernel keeps below it, so take a generous band.
void note_guard_range() {
    pthread_attr_t attributes;
    if (::pthread_getattr_np(::pthread_self(), &attributes) != 0) return;
    void* stack_address = nullptr;
    std::size_t stack_size = 0;
    std::size_t guard_size = 0;
    ::pthread_attr_getstack(&attributes, &stack_address, &stack_size);
    ::pthread_attr_getguardsize(&attributes, &guard_size);
    ::pthread_attr_destroy(&attributes);
    const auto low = reinterpret_cast<std::uintptr_t>(stack_address);
    const std::size_t band = std::max<std::size_t>({guard_size, page_size(), std::size_t{1} << 20});
    guard_low = low > band ? low - band : 0;
    guard_high = low + page_size();
}

}  // namespace

void install_stack_overflow_handler() {
    struct sigaction action {};
    action.sa_sigaction = on_segv;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGSEGV, &action, nullptr);
    ::sigaction(SIGBUS, &action, nullptr);
}

AlternateSignalStack::AlternateSignalStack() {
    note_guard_range();
    stack_t current {};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0 &&
        current.ss_size >= signal_stack_size) {
        return;  // the thread already has one large enough
    }
    const std::size_t page = page_size();
    const std::size_t usable = (std::max<std::size_t>(signal_stack_size, SIGSTKSZ) + page - 1) / page * page;
    mapping_size_ = usable + page;
    void* mapping = ::mmap(nullptr, mapping_size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) {
        mapping_size_ = 0;
        return;  // without it the overflow still ends the process, only unreported
    }
    // A guard page below the signal stack itself.
    ::mprotect(mapping, page, PROT_NONE);
    mapping_ = mapping;
    stack_t stack {};
    stack.ss_sp = static_cast<char*>(mapping) + page;
    stack.ss_size = usable;
    ::sigaltstack(&stack, nullptr);
}

AlternateSignalStack::~AlternateSignalStack() {
    if (mapping_ == nullptr) return;
    stack_t off {};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    ::munmap(mapping_, mapping_size_);
}

void set_signal_thread_name(std::string_view name) {
    signal_name_size = std::min(name.size(), name_capacity);
    std::memcpy(signal_name, name.data(), signal_name_size);
}

}  // namespace lorvan
