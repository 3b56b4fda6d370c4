#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "support/TempDir.h"

struct DBusConnection;

namespace zvr::test {

// A private session bus: dbus-daemon on a socket in a temporary folder, with a configuration of its own
// (no service is started on demand), ended with the object.
class SessionBus {
  public:
    SessionBus();  // fails the test when the daemon does not come up
    ~SessionBus(); // ends the daemon and waits for it
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    const std::string& Address() const { return address_; }

  private:
    TempDir dir_;
    pid_t pid_ = -1;
    std::string address_;
};

// A stand-in for the desktop's notification service (org.freedesktop.Notifications) on a bus: keeps every
// notice it is sent and answers each with an id, on a thread of its own.
class NotificationService {
  public:
    struct Notice {
        std::string appName;
        std::string icon;
        std::string summary;
        std::string body;
    };

    explicit NotificationService(const std::string& busAddress); // fails the test unless it owns the name
    ~NotificationService();
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;

    std::vector<Notice> Notices();

  private:
    void Serve();

    DBusConnection* connection_ = nullptr;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<Notice> notices_;
    std::thread thread_;
};

} // namespace zvr::test
