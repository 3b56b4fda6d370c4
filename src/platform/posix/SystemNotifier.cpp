/*
 * Shows desktop notices through the freedesktop Notifications service on D-Bus, away from the
 * caller's thread. Notify queues a title and body under a mutex. One worker thread in Impl::Run
 * takes the notices in order, opens a private bus connection when needed and calls the service,
 * counting the calls that were answered. Flush blocks until every notice queued before it has been
 * tried. The destructor lets the worker finish the queue before joining it.
 */
#include "platform/SystemNotifier.h"

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include <dbus/dbus.h>

namespace zvr::platform {

namespace {

// How long one notice waits for the service's answer.
constexpr int kReplyTimeoutMs = 5000;

// Takes DBUS_SESSION_BUS_ADDRESS if set. Otherwise it uses a "bus" socket under an absolute
// XDG_RUNTIME_DIR. If neither is found it returns empty, which leaves the worker with no
// connection, so every notice counts as not delivered.
std::string UserBusAddress() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0') {
        return address;
    }
    // Sessions started by systemd name no address: the bus is the user's runtime folder's "bus" socket.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    if (runtime != nullptr && runtime[0] == '/' &&
        std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", error)) {
        return std::string("unix:path=") + runtime + "/bus";
    }
    return {};
}

// A private connection of our own: the shared one belongs to whatever else in the process uses libdbus.
class BusConnection {
  public:
    // If opening or registering fails, connection_ ends up null and Open returns false; the error
    // text is discarded.
    explicit BusConnection(const std::string& address) {
        DBusError error;
        dbus_error_init(&error);
        connection_ = dbus_connection_open_private(address.c_str(), &error);
        if (connection_ != nullptr) {
            // Losing the bus must not end the program (libdbus's default for a bus connection).
            dbus_connection_set_exit_on_disconnect(connection_, FALSE);
            if (!dbus_bus_register(connection_, &error)) {
                Close();
            }
        }
        dbus_error_free(&error);
    }
    ~BusConnection() { Close(); }
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    // Also false once the bus has gone away, which makes Run connect again.
    bool Open() const { return connection_ != nullptr && dbus_connection_get_is_connected(connection_); }

    // Calls org.freedesktop.Notifications.Notify; whether the service answered with an id.
    bool Notify(const std::string& title, const std::string& body) {
        DBusMessage* call =
            dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                         "org.freedesktop.Notifications", "Notify");
        if (call == nullptr) {
            return false;
        }
        const char* appName = SystemNotifier::kAppName;
        const char* icon = SystemNotifier::kIcon;
        const char* summary = title.c_str();
        const char* text = body.c_str();
        const dbus_uint32_t replaces = 0;
        const dbus_int32_t expires = -1; // as the service sees fit
        DBusMessageIter args;
        DBusMessageIter actions;
        DBusMessageIter hints;
        dbus_message_iter_init_append(call, &args);
        // The arguments follow the Notify signature (app name, replaced id, icon, summary, body,
        // actions, hints, timeout). The actions and hints arrays are opened and closed empty. Any
        // failed append skips the send.
        bool built = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appName) &&
                     dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
                     dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
                     dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
                     dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text) &&
                     dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
                     dbus_message_iter_close_container(&args, &actions) &&
                     dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
                     dbus_message_iter_close_container(&args, &hints) &&
                     dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expires);
        bool answered = false;
        if (built) {
            DBusError error;
            dbus_error_init(&error);
            // Blocks the worker for up to kReplyTimeoutMs; an error reply or a timeout gives a
            // null reply, which counts as not answered.
            DBusMessage* reply =
                dbus_connection_send_with_reply_and_block(connection_, call, kReplyTimeoutMs, &error);
            answered = reply != nullptr;
            if (reply != nullptr) {
                dbus_message_unref(reply);
            }
            dbus_error_free(&error);
        }
        dbus_message_unref(call);
        return answered;
    }

  private:
    void Close() {
        if (connection_ != nullptr) {
            dbus_connection_close(connection_);
            dbus_connection_unref(connection_);
            connection_ = nullptr;
        }
    }

    DBusConnection* connection_ = nullptr;
};

} // namespace

// handedOver counts queued notices, done counts tried ones and delivered counts answered ones. The
// mutex guards these and waiting, and changed wakes both the worker and Flush.
struct SystemNotifier::Impl {
    std::string address;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<std::string, std::string>> waiting;
    std::uint64_t handedOver = 0;
    std::uint64_t done = 0;
    int delivered = 0;
    bool stopping = false;
    std::thread thread;

    void Run() {
        std::unique_ptr<BusConnection> bus;
        std::unique_lock lock(mutex);
        for (;;) {
            // With stopping set, the worker keeps going until waiting is empty, so the destructor
            // may wait up to kReplyTimeoutMs per queued notice.
            changed.wait(lock, [this] { return stopping || !waiting.empty(); });
            if (waiting.empty()) {
                return;
            }
            auto [title, body] = std::move(waiting.front());
            waiting.pop_front();
            // The lock is released during the bus call so that Notify and Flush are not held up by
            // a call that may take seconds.
            lock.unlock();
            // Connected when needed, again after the bus went away (the session's bus may come later).
            if (!bus || !bus->Open()) {
                bus = address.empty() ? nullptr : std::make_unique<BusConnection>(address);
            }
            const bool answered = bus && bus->Open() && bus->Notify(title, body);
            lock.lock();
            delivered += answered ? 1 : 0;
            // done advances even when delivery failed, so Flush never waits on a notice that could
            // not be shown.
            ++done;
            changed.notify_all();
        }
    }
};

// An empty busAddress means the user's bus is looked up. The address is set before the thread
// starts because Run reads it without the lock.
SystemNotifier::SystemNotifier(std::string busAddress) : impl_(std::make_unique<Impl>()) {
    impl_->address = busAddress.empty() ? UserBusAddress() : std::move(busAddress);
    impl_->thread = std::thread([this] { impl_->Run(); });
}

SystemNotifier::~SystemNotifier() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
        impl_->changed.notify_all();
    }
    impl_->thread.join();
}

void SystemNotifier::Notify(const std::string& title, const std::string& body) {
    std::lock_guard lock(impl_->mutex);
    impl_->waiting.emplace_back(title, body);
    ++impl_->handedOver;
    impl_->changed.notify_all();
}

// For example, with three notices queued, until is 3 and Flush returns once done reaches 3.
// Notices queued during the wait are not waited for. The result counts every answered notice since
// construction, not only those three.
int SystemNotifier::Flush() {
    std::unique_lock lock(impl_->mutex);
    const std::uint64_t until = impl_->handedOver;
    impl_->changed.wait(lock, [&] { return impl_->done >= until; });
    return impl_->delivered;
}

} // namespace zvr::platform
