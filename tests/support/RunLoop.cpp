/*
 * Pumps an event loop until a condition holds, and fails the test if it still does not hold after
 * twenty seconds.
 */
#include "support/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>

namespace zvr::test {

void RunUntil(platform::EventLoop& loop, const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        loop.ProcessMessages();
        loop.WaitForWork(50);
    }
    // ASSERT_TRUE returns only from RunUntil, so the caller's test goes on unless it checks for
    // failure.
    ASSERT_TRUE(done());
}

} // namespace zvr::test
