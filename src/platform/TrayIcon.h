#pragma once

#include <functional>
#include <memory>
#include <string>

namespace zvr::platform {

// The program's icon in the notification area (Windows, Shell_NotifyIconW); other systems have none here
// and every call does nothing. The icon lives on a thread of its own with a hidden window that hears its
// clicks: a double click opens the window, its menu has "Open window", RECORD or STOP, and "Exit". Commands
// are handed to `command` on that thread; the program posts them into its own loop.
class TrayIcon {
  public:
    enum class Command { OpenWindow, RecordOrStop, Exit };

    explicit TrayIcon(std::function<void(Command)> command);
    ~TrayIcon(); // removes the icon
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Whether the icon is in the notification area now (there may be none: no taskbar, another system).
    bool Shown() const;
    // The tooltip (UTF-8; the first 127 characters) and what the icon and the menu show: recording (the
    // menu offers STOP, else RECORD), race reports waiting.
    void SetState(const std::string& tip, bool recording, bool reportsWait);
    // A notice as the icon's balloon, which Windows 10 and 11 show as a toast; false when there is no icon.
    bool Balloon(const std::string& title, const std::string& text);

    // The hidden window's class name (Windows), by which tests find it, and the menu's command ids it
    // takes as WM_COMMAND; the icon's clicks come to it as kCallbackMessage.
    static const wchar_t* WindowClass();
    static constexpr unsigned kCallbackMessage = 0x8000 + 1; // WM_APP + 1
    static constexpr unsigned kOpenWindowId = 1;
    static constexpr unsigned kRecordOrStopId = 2;
    static constexpr unsigned kExitId = 3;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace zvr::platform
