// Keeps the first failure thrown by an event handler until the event is handled, so a layer's
// loop can stop cleanly (windows released) and then carry the failure out of run().
// Threads: the loop thread only.
#pragma once

#include <exception>
#include <utility>

namespace lorvan {

class HeldFailure {
public:
    // Runs one handler; false when it threw (the failure is then held) or one is held already.
    template <class Handler>
    bool run(Handler&& handler) noexcept {
        if (failure_) return false;
        try {
            std::forward<Handler>(handler)();
            return true;
        } catch (...) {
            failure_ = std::current_exception();
            return false;
        }
    }

    bool holding() const noexcept { return static_cast<bool>(failure_); }

    void rethrow_if_held() {
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    std::exception_ptr failure_;
};

}  // namespace lorvan
