// The stack-overflow report: a SIGSEGV handler on an alternate signal stack that, when the
// fault hits the thread's guard area, writes one line naming the thread and lets the signal
// end the process as usual.
#pragma once

#include <cstddef>
#include <string_view>

namespace lorvan {

// Room for the handler, like a stack guarantee of 0x5000 bytes.
inline constexpr std::size_t signal_stack_size = 20480;

// Process-wide; call once, early, on the main thread.
void install_stack_overflow_handler();

// The calling thread's alternate signal stack and guard range, for as long as the object lives.
class AlternateSignalStack {
public:
    AlternateSignalStack();
    ~AlternateSignalStack();
    AlternateSignalStack(const AlternateSignalStack&) = delete;
    AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

private:
    void* mapping_ = nullptr;
    std::size_t mapping_size_ = 0;
};

// The name the handler writes for the calling thread (a copy, readable from the handler).
void set_signal_thread_name(std::string_view name);

}  // namespace lorvan
