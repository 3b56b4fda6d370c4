/*
 * Tests EventLoop's posted-task queue, timers, WaitForWork, Run and Quit, nested RunUntil, the
 * exception handler and the pass handler. It also checks that SystemClock.Now gives local time as
 * an OLE date. Most tests drive the loop by hand, running one pass with ProcessMessages and
 * blocking with WaitForWork(ms).
 */
#include "platform/EventLoop.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using zvr::platform::EventLoop;

namespace {

// Runs passes until done() holds or a generous deadline passes.
bool PumpUntil(EventLoop& loop, const std::function<bool()>& done, int maxMs = 10000) {
    // done is checked before every pass, and false is returned once maxMs has passed. The pass
    // runs before the wait, so queued work never waits the 50.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        loop.ProcessMessages();
        loop.WaitForWork(50);
    }
    return true;
}

} // namespace

TEST(EventLoop, PostedTasksRunInOrderAndTheirOwnPostsWaitForTheNextPass) {
    EventLoop loop;
    std::vector<int> seen;
    loop.Post([&] {
        seen.push_back(1);
        loop.Post([&] { seen.push_back(3); });
    });
    loop.Post([&] { seen.push_back(2); });
    // Tasks run in posting order, and a task posted during the pass waits for the next pass.
    EXPECT_TRUE(loop.ProcessMessages());
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    loop.ProcessMessages();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(EventLoop, TimerHandlerCanStopAndRestartItsOwnTimer) {
    EventLoop loop;
    int ticks = 0;
    EventLoop::TimerId id = 0;
    std::function<void()> onTick = [&] {
        ++ticks;
        // The recorder's pattern: disable for the length of the pass, then
        // enable again.
        loop.StopTimer(id);
        // StopTimer takes effect at once, inside the timer's own handler. A restart returns a new
        // id.
        EXPECT_FALSE(loop.TimerActive(id));
        if (ticks < 3) {
            id = loop.StartTimer(10, onTick);
        }
    };
    id = loop.StartTimer(10, onTick);
    EXPECT_TRUE(loop.TimerActive(id));
    ASSERT_TRUE(PumpUntil(loop, [&] { return ticks == 3; }));
    EXPECT_FALSE(loop.TimerActive(id));
    // Stopped for good: no further ticks arrive.
    loop.WaitForWork(60);
    loop.ProcessMessages();
    EXPECT_EQ(ticks, 3);
}

TEST(EventLoop, StoppingAnotherTimerDueInTheSamePassKeepsItFromRunning) {
    EventLoop loop;
    int firstTicks = 0, secondTicks = 0;
    EventLoop::TimerId second = 0;
    EventLoop::TimerId first = loop.StartTimer(10, [&] {
        ++firstTicks;
        loop.StopTimer(second);
    });
    second = loop.StartTimer(10, [&] { ++secondTicks; });
    // The 30 of sleep makes both timers due in one pass. The one started first runs first and
    // stops the other before it runs, while staying active itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    loop.ProcessMessages();
    EXPECT_EQ(firstTicks, 1);
    EXPECT_EQ(secondTicks, 0);
    EXPECT_TRUE(loop.TimerActive(first));
    EXPECT_FALSE(loop.TimerActive(second));
}

TEST(EventLoop, RepeatingTimerTicksOncePerPassEvenWhenLate) {
    EventLoop loop;
    int ticks = 0;
    loop.StartTimer(300, [&] { ++ticks; });
    loop.ProcessMessages();
    // After 1000 of sleep, more than three intervals, the pass runs the timer once; missed ticks
    // are not made up.
    EXPECT_EQ(ticks, 0); // first tick only after the interval
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    loop.ProcessMessages();
    EXPECT_EQ(ticks, 1);
    ASSERT_TRUE(PumpUntil(loop, [&] { return ticks >= 3; }));
}

TEST(EventLoop, PostFromAnotherThreadWakesTheWaitingLoop) {
    EventLoop loop;
    std::atomic<bool> ran{false};
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        loop.Post([&] { ran = true; });
    });
    auto start = std::chrono::steady_clock::now();
    // A long maximum: only the post can end the wait early.
    loop.WaitForWork(60000);
    auto waited = std::chrono::steady_clock::now() - start;
    poster.join();
    EXPECT_LT(waited, std::chrono::seconds(30));
    loop.ProcessMessages();
    // The woken wait does not run the task; only the following pass does.
    EXPECT_TRUE(ran);
}

TEST(EventLoop, RunEndsOnQuitPostedFromAnotherThread) {
    EventLoop loop;
    std::atomic<int> ran{0};
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i) {
            loop.Post([&] { ++ran; });
        }
        loop.Post([&] { loop.Quit(); });
    });
    // The quit task is posted after all 100 others, so Run returns only after each of them has
    // run.
    loop.Run();
    poster.join();
    EXPECT_EQ(ran, 100);
    EXPECT_TRUE(loop.QuitRequested());
    // Once Quit is requested, ProcessMessages returns false, where it returned true before.
    EXPECT_FALSE(loop.ProcessMessages());
}

TEST(EventLoop, NestedRunUntilInsideAHandlerRunsLaterTasksAndTimers) {
    EventLoop loop;
    std::vector<std::string> seen;
    bool answered = false;
    int ticks = 0;
    loop.StartTimer(10, [&] { ++ticks; });
    loop.Post([&] {
        seen.push_back("modal open");
        // The nested RunUntil runs the two tasks queued behind this one and the timer. "queued
        // behind" is recorded before "modal closed", and the third task sets answered.
        loop.RunUntil([&] { return answered && ticks > 0; });
        seen.push_back("modal closed");
    });
    loop.Post([&] { seen.push_back("queued behind"); });
    loop.Post([&] { answered = true; });
    ASSERT_TRUE(PumpUntil(loop, [&] { return seen.size() == 3; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"modal open", "queued behind", "modal closed"}));
    EXPECT_GT(ticks, 0);
}

TEST(EventLoop, EscapingExceptionsReachTheHandlerAndTheLoopGoesOn) {
    EventLoop loop;
    std::vector<std::string> caught;
    int after = 0;
    loop.Post([] { throw std::runtime_error("first"); });
    loop.Post([&] { ++after; });
    // With no handler the exception is dropped, and the next task in the same pass still runs.
    loop.ProcessMessages(); // no handler yet: swallowed
    EXPECT_EQ(after, 1);

    loop.SetExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            caught.push_back(ex.what());
        }
    });
    loop.Post([] { throw std::runtime_error("posted"); });
    auto id = loop.StartTimer(10, [&] { throw std::runtime_error("timer"); });
    ASSERT_TRUE(PumpUntil(loop, [&] { return caught.size() >= 2; }));
    EXPECT_EQ(caught[0], "posted");
    EXPECT_EQ(caught[1], "timer");
    // A timer whose handler threw stays active.
    EXPECT_TRUE(loop.TimerActive(id));
}

TEST(SystemClock, NowIsTodayAsLocalOleDate) {
    zvr::platform::SystemClock clock;
    double now = clock.Now();
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // The fraction of the day, times 24, gives hours.
    double hours = (now - static_cast<long>(now)) * 24.0;
    // Day count for the local date, from the civil calendar.
    int y = local.tm_year + 1900, m = local.tm_mon + 1, d = local.tm_mday;
    // Counts January and February with the year before, so a leap day falls at the end of the
    // counted year.
    y -= m <= 2;
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    // Day of year counted from March 1. m = 3, d = 1 gives 0, and m = 1 gives (153 * 10 + 2) / 5 =
    // 306 plus d - 1.
    int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long daysSince1970 = era * 146097L + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
    // 25569 is the OLE day of 1970-01-01, and the tolerance is 5 seconds.
    EXPECT_NEAR(now,
                daysSince1970 + 25569 + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0,
                5.0 / 86400);
    EXPECT_NEAR(hours, local.tm_hour + local.tm_min / 60.0, 0.1);
}

TEST(EventLoop, PassHandlerRunsOnlyAfterPassesThatDidWorkNestedOnesIncluded) {
    EventLoop loop;
    int passes = 0;
    loop.SetPassHandler([&] { ++passes; });
    loop.ProcessMessages();
    // A pass with no work does not call the pass handler.
    EXPECT_EQ(passes, 0);
    loop.Post([&] {
        loop.Post([] {});
        // The inner pass runs the inner task and counts as one pass, and the outer pass ends as
        // the second.
        loop.ProcessMessages(); // a handler that lets messages run
        EXPECT_EQ(passes, 1);
    });
    loop.ProcessMessages();
    EXPECT_EQ(passes, 2);
}
