// Stop signals as a wait: a signal (or Raise, from another thread) wakes it once per signal, and Close
// ends it for good.
#include "platform/StopSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

using zvr::platform::StopSignals;

TEST(StopSignals, EachSignalWakesTheWaitOnceAndCloseEndsItForGood) {
    StopSignals signals;
    std::raise(SIGTERM);
    EXPECT_TRUE(signals.Wait());

    std::thread raiser([&] { signals.Raise(); });
    EXPECT_TRUE(signals.Wait());
    raiser.join();

    std::thread closer([&] { signals.Close(); });
    EXPECT_FALSE(signals.Wait());
    closer.join();
    signals.Raise();
    EXPECT_FALSE(signals.Wait());
}
