#pragma once

#include <memory>
#include <string>

namespace zvr::platform {

// Notices from the system itself, seen whether or not the program's page is open: on Linux the desktop's
// notification service (org.freedesktop.Notifications on the session bus). Where there is no bus, or no
// service on it, a notice is dropped and nothing else happens. Notices go out on a thread of the notifier's
// own, so the caller never waits for the bus. (On Windows the tray icon's balloon shows them; this notifier
// drops them there.)
class SystemNotifier {
  public:
    // busAddress: the session bus's D-Bus address; empty: the user's ($DBUS_SESSION_BUS_ADDRESS, else
    // $XDG_RUNTIME_DIR/bus where that socket is). Nothing is connected before the first notice.
    explicit SystemNotifier(std::string busAddress = {});
    // Ends the thread once the notices handed over have gone out (each waits a few seconds at most).
    ~SystemNotifier();
    SystemNotifier(const SystemNotifier&) = delete;
    SystemNotifier& operator=(const SystemNotifier&) = delete;

    // Hands a notice over; returns at once.
    void Notify(const std::string& title, const std::string& body);
    // Waits until every notice handed over so far has been delivered or dropped; how many were delivered
    // (the service answered) in all.
    int Flush();

    // The name the notices are sent under, and the icon they show.
    static constexpr const char* kAppName = "ZVR MCM2 Recorder";
    static constexpr const char* kIcon = "zvrmcm2r";

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace zvr::platform
