#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>

#include "platform/TrayIcon.h"
#include "platform/win32/ScreenCapture.h"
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

// Asks `now` until it holds; false when it still does not after a minute (a loaded machine under Wine is
// slow, but a minute means it never will).
bool Eventually(const std::function<bool()>& now) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!now()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The popup menu's window (the system's menu class), while one is shown.
HWND ShownMenu() {
    HWND menu = FindWindowW(L"#32768", nullptr);
    return menu != nullptr && IsWindowVisible(menu) ? menu : nullptr;
}

std::vector<std::wstring> Entries(HMENU menu) {
    std::vector<std::wstring> entries;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        entries.emplace_back(text);
    }
    return entries;
}

// A right click on the icon opens its menu, through the icon's own handler: Open window, RECORD or STOP as
// the recorder stands, and Exit. With ZVR_TRAY_MENU_PICTURE set, the screen with the menu drawn on it is
// saved there as a BMP (scripts/test-windows.sh runs this on a virtual desktop and keeps it as a PNG).
TEST(TrayIcon, RightClickOpensTheMenuWithItsEntries) {
    SKIP_WITHOUT_WINDOWS();
    TrayIcon tray([](TrayIcon::Command) {});
    HWND window = FindWindowW(TrayIcon::WindowClass(), nullptr);
    ASSERT_NE(window, nullptr);
    // The menu opens where the pointer is, which on a click on the icon is near the taskbar's corner (kept
    // clear of the icon, so the picture shows both).
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 160, GetSystemMetrics(SM_CYSCREEN) - 20);
    const char* picture = std::getenv("ZVR_TRAY_MENU_PICTURE");
    for (const bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "recording" : "not recording");
        tray.SetState("ZVR MCM2 Recorder", recording, false);
        PostMessageW(window, TrayIcon::kCallbackMessage, 0, MAKELPARAM(WM_CONTEXTMENU, 0));
        HWND shown = nullptr;
        ASSERT_TRUE(Eventually([&] { return (shown = ShownMenu()) != nullptr; })) << "no menu opened";
        auto* menu = reinterpret_cast<HMENU>(SendMessageW(shown, MN_GETHMENU, 0, 0));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Entries(menu),
                  (std::vector<std::wstring>{L"Open window", recording ? L"STOP" : L"RECORD", L"", L"Exit"}));
        EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), TrayIcon::kOpenWindowId);
        if (picture != nullptr && !recording) {
            // The menu is on the screen once its face is: mostly the menu colour, with the entries' text.
            RECT area{};
            GetWindowRect(shown, &area);
            const int size = (area.right - area.left) * (area.bottom - area.top);
            zvr::test::ScreenImage screen;
            ASSERT_TRUE(Eventually([&] {
                screen = zvr::test::CaptureScreen();
                return screen.Count(area, GetSysColor(COLOR_MENU)) > size / 2 &&
                       screen.Count(area, GetSysColor(COLOR_MENUTEXT)) > 20;
            })) << "the menu never showed on the screen";
            screen.SaveBmp(picture);
        }
        EndMenu();
        ASSERT_TRUE(Eventually([] { return ShownMenu() == nullptr; })) << "the menu did not close";
    }
}

// The program may end while the member has the menu open (log-off, SIGTERM): the icon still goes.
TEST(TrayIcon, EndsWhileItsMenuIsOpen) {
    SKIP_WITHOUT_WINDOWS();
    {
        TrayIcon tray([](TrayIcon::Command) {});
        HWND window = FindWindowW(TrayIcon::WindowClass(), nullptr);
        ASSERT_NE(window, nullptr);
        PostMessageW(window, TrayIcon::kCallbackMessage, 0, MAKELPARAM(WM_CONTEXTMENU, 0));
        ASSERT_TRUE(Eventually([] { return ShownMenu() != nullptr; })) << "no menu opened";
    }
    EXPECT_EQ(FindWindowW(TrayIcon::WindowClass(), nullptr), nullptr);
    EXPECT_EQ(ShownMenu(), nullptr);
}

} // namespace
} // namespace zvr::platform
