/*
 * Checks that the restart limiter allows at most three ends in any 60-second span. Each case feeds
 * its end times to a fresh limiter and compares the list of allow or refuse answers with the
 * expected one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "webview/restart_limiter.hpp"

namespace lorvan {
namespace {

using namespace std::chrono_literals;

TEST(RestartLimiter, AtMostThreeEndsWithinAMinuteAreRestarted) {
    // The cases with a fourth end at 59 s and at 60 s show the edge: at 59 s the end at 0 s still
    // counts and the fourth end is refused, while at 60 s it no longer counts.
    const struct {
        const char* what;
        std::vector<int> ends;  // seconds after the first
        std::vector<bool> allowed;
    } cases[] = {
        {"three quick ends", {0, 1, 2}, {true, true, true}},
        {"a fourth quick end", {0, 1, 2, 3}, {true, true, true, false}},
        {"the first end a full minute before", {0, 1, 2, 60}, {true, true, true, true}},
        {"the first end just under a minute before", {0, 1, 2, 59}, {true, true, true, false}},
        {"ends spread over more than a minute", {0, 30, 59, 61, 62}, {true, true, true, true, false}},
        {"a quiet minute after a refusal", {0, 0, 0, 0, 200}, {true, true, true, false, true}},
    };
    for (const auto& c : cases) {
        // Each case gets a new limiter, so the ends of one case never count against the next.
        RestartLimiter limiter(3, 60s);
        const auto start = RestartLimiter::Clock::time_point{} + 1000s;
        std::vector<bool> allowed;
        for (int at : c.ends) allowed.push_back(limiter.allow(start + std::chrono::seconds(at)));
        EXPECT_EQ(allowed, c.allowed) << c.what;
    }
}

}  // namespace
}  // namespace lorvan
