/*
 * A sliding window of recent ends: allowed while it holds at most `restarts`, this one included.
 */
#include "webview/restart_limiter.hpp"

namespace lorvan {

bool RestartLimiter::allow(Clock::time_point now) {
    while (!ends_.empty() && now - ends_.front() >= span_) ends_.pop_front();
    ends_.push_back(now);
    return ends_.size() <= restarts_;
}

}  // namespace lorvan
