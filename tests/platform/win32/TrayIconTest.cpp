#include <mutex>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>

#include "platform/TrayIcon.h"
#include "platform/win32/Windowing.h"

namespace zvr::platform {
namespace {

// The icon's double click and its menu's entries reach the program as commands (on the icon's thread, while
// the click is handled).
TEST(TrayIcon, ClicksAndMenuEntriesReachTheProgramAsCommands) {
    SKIP_WITHOUT_WINDOWS();
    std::mutex mutex;
    std::vector<TrayIcon::Command> commands;
    TrayIcon tray([&](TrayIcon::Command command) {
        std::lock_guard lock(mutex);
        commands.push_back(command);
    });
    HWND window = FindWindowW(TrayIcon::WindowClass(), nullptr);
    ASSERT_NE(window, nullptr);
    SendMessageW(window, TrayIcon::kCallbackMessage, 0, WM_LBUTTONDBLCLK);
    SendMessageW(window, WM_COMMAND, TrayIcon::kRecordOrStopId, 0);
    SendMessageW(window, WM_COMMAND, TrayIcon::kOpenWindowId, 0);
    SendMessageW(window, WM_COMMAND, TrayIcon::kExitId, 0);
    SendMessageW(window, WM_COMMAND, 99, 0); // no entry of ours
    std::lock_guard lock(mutex);
    EXPECT_EQ(commands,
              (std::vector<TrayIcon::Command>{TrayIcon::Command::OpenWindow, TrayIcon::Command::RecordOrStop,
                                              TrayIcon::Command::OpenWindow, TrayIcon::Command::Exit}));
}

// Where there is a notification area, the icon is in it while the object lives and gone afterwards (the
// system then refuses to change it); without one, nothing fails and no balloon is claimed.
TEST(TrayIcon, IconIsAddedAndRemoved) {
    SKIP_WITHOUT_WINDOWS();
    HWND window = nullptr;
    {
        TrayIcon tray([](TrayIcon::Command) {});
        window = FindWindowW(TrayIcon::WindowClass(), nullptr);
        ASSERT_NE(window, nullptr);
        if (!tray.Shown()) {
            EXPECT_FALSE(tray.Balloon("Race posted", "no icon to show it"));
            GTEST_SKIP() << "no notification area here (Wine without a display)";
        }
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = window;
        data.uID = 1;
        data.uFlags = NIF_TIP;
        EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data));
        tray.SetState("ZVR MCM2 Recorder \xE2\x80\x93 \xE2\x97\x8F Recording", true, false);
        EXPECT_TRUE(tray.Balloon("Race posted", "Race report posted to the site"));
    }
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = 1;
    data.uFlags = NIF_TIP;
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data));
}

} // namespace
} // namespace zvr::platform
