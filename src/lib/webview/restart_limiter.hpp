// How often a web view may get a fresh web process: a page whose process ends again and again
// must not keep the machine busy restarting it.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace lorvan {

class RestartLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // At most `restarts` ends within any `span` are restarted.
    RestartLimiter(std::size_t restarts, Clock::duration span) : restarts_(restarts), span_(span) {}

    // Notes an end at `now` (no earlier than the one before): true when it is among the
    // `restarts` latest ends within `span`, so it may be restarted.
    bool allow(Clock::time_point now);

private:
    std::size_t restarts_;
    Clock::duration span_;
    std::deque<Clock::time_point> ends_;
};

}  // namespace lorvan
