#include <atomic>
#include <thread>

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/SessionEnd.h"
#include "platform/win32/Windowing.h"

namespace zvr::platform {
namespace {

// Windows asks every top-level window at log-off; the watch agrees, and once the end is final it runs the
// program's closing on its own thread and answers only after it, so Windows does not end the process
// before the settings are saved. A cancelled log-off closes nothing.
TEST(SessionEndWatch, EndOfTheSessionClosesTheProgramBeforeWindowsGoesOn) {
    SKIP_WITHOUT_WINDOWS();
    std::atomic<int> closings{0};
    std::atomic<bool> finished{false};
    std::thread::id closedOn;
    SessionEndWatch watch([&] {
        closedOn = std::this_thread::get_id();
        ++closings;
        finished = true;
    });
    HWND window = FindWindowW(SessionEndWatch::WindowClass(), nullptr);
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    SendMessageW(window, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF); // the log-off was cancelled
    EXPECT_EQ(closings, 0);

    SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_TRUE(finished); // already when the message has been answered
    EXPECT_EQ(closings, 1);
    EXPECT_NE(closedOn, std::this_thread::get_id());
}

TEST(SessionEndWatch, WindowGoesWithTheWatch) {
    SKIP_WITHOUT_WINDOWS();
    {
        SessionEndWatch watch([] {});
        ASSERT_NE(FindWindowW(SessionEndWatch::WindowClass(), nullptr), nullptr);
    }
    EXPECT_EQ(FindWindowW(SessionEndWatch::WindowClass(), nullptr), nullptr);
}

} // namespace
} // namespace zvr::platform
