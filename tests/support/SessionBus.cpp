/*
 * Runs a private dbus-daemon for tests and a notification service on it. SessionBus writes a bus
 * configuration into its temporary folder, spawns the daemon with it and waits until the daemon's
 * socket accepts connections; the destructor signals the daemon and reaps it. NotificationService
 * opens a connection of its own to a given bus address and claims the name
 * org.freedesktop.Notifications. It then serves on a thread, answering each Notify call with a
 * rising id and recording the call's strings under a mutex, so that Notices() can copy them from
 * the test's thread.
 */
#include "support/SessionBus.h"

#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include "support/Files.h"

// The daemon is given this process's own environment.
extern char** environ;

namespace zvr::test {

namespace {

// Whether something accepts connections on the Unix socket at path.
bool Listening(const std::string& path) {
    // A new socket for each probe; only the result of connect matters, and the socket is closed
    // either way.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most the size of sun_path less one byte is copied, so the zero-initialised address keeps
    // a terminating zero.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace

SessionBus::SessionBus() {
    const std::string socket = (dir_.Path() / "bus").string();
    const std::string config = (dir_.Path() / "bus.conf").string();
    // The configuration listens only on the socket in the temporary folder and allows any sending,
    // eavesdropping and name ownership, so a test's service can claim any name.
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:path="
        << socket
        << "</listen>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
    const std::string configArgument = "--config-file=" + config;
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(configArgument.c_str()),
                    const_cast<char*>("--nofork"), const_cast<char*>("--nopidfile"), nullptr};
    // posix_spawnp looks dbus-daemon up on PATH; --nofork keeps the daemon as this very pid, so
    // the destructor's kill and waitpid reach it.
    if (::posix_spawnp(&pid_, "dbus-daemon", nullptr, nullptr, argv, environ) != 0) {
        // With -1 the destructor signals nothing.
        pid_ = -1;
        ADD_FAILURE() << "dbus-daemon could not be started";
        return;
    }
    // The address is set only once the daemon was started.
    address_ = "unix:path=" + socket;
    // The daemon starts on its own time, so a client connecting straight away could find nothing
    // listening yet.
    EXPECT_TRUE(WaitFor([&] { return Listening(socket); })) << "dbus-daemon did not come up";
}

SessionBus::~SessionBus() {
    // Only a started daemon is signalled; waitpid reaps it so that no zombie is left.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

NotificationService::NotificationService(const std::string& busAddress) {
    DBusError error;
    dbus_error_init(&error);
    // A private connection, not the one libdbus shares per address, so closing it in the
    // destructor touches nothing else.
    connection_ = dbus_connection_open_private(busAddress.c_str(), &error);
    if (connection_ != nullptr) {
        // Otherwise libdbus would end the whole test process when the bus goes away.
        dbus_connection_set_exit_on_disconnect(connection_, FALSE);
        // Registering (the bus's Hello) must come before asking for the name; with DO_NOT_QUEUE
        // any reply other than primary owner, such as the name being taken, fails the test.
        if (!dbus_bus_register(connection_, &error) ||
            dbus_bus_request_name(connection_, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                                  &error) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
            ADD_FAILURE() << "the stand-in service does not own its name: "
                          << (error.message ? error.message : "");
        }
    } else {
        ADD_FAILURE() << "the stand-in service cannot reach the bus: "
                      << (error.message ? error.message : "");
    }
    // The thread starts even when the connection failed; Serve then ends at once because
    // connection_ is null.
    dbus_error_free(&error);
    thread_ = std::thread([this] { Serve(); });
}

NotificationService::~NotificationService() {
    // Serve checks stopping_ between reads of at most 50 ms, so the join waits about one slice.
    stopping_ = true;
    thread_.join();
    if (connection_ != nullptr) {
        // A private connection has to be closed before its last reference goes.
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
    }
}

// A copy taken under the lock, since Serve appends from its own thread.
std::vector<NotificationService::Notice> NotificationService::Notices() {
    std::lock_guard lock(mutex_);
    return notices_;
}

void NotificationService::Serve() {
    dbus_uint32_t nextId = 1;
    // Reads in slices so that the end of the test ends the loop.
    while (connection_ != nullptr && !stopping_ && dbus_connection_read_write(connection_, 50)) {
        // Every queued message is drained after each read; messages other than Notify are released
        // unanswered.
        while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
            if (dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify")) {
                // Defaults keep a notice recordable when an argument is missing or of another
                // type.
                const char* appName = "";
                dbus_uint32_t replaces = 0;
                const char* icon = "";
                const char* summary = "";
                const char* body = "";
                DBusMessageIter args;
                if (dbus_message_iter_init(message, &args)) {
                    // The current argument is read only when its type matches, and the iterator
                    // always advances, so a mismatch keeps the default without shifting the later
                    // arguments.
                    auto next = [&](int type, void* value) {
                        if (dbus_message_iter_get_arg_type(&args) == type) {
                            dbus_message_iter_get_basic(&args, value);
                        }
                        dbus_message_iter_next(&args);
                    };
                    next(DBUS_TYPE_STRING, &appName);
                    // The id to replace is read only to step past it; it is not kept.
                    next(DBUS_TYPE_UINT32, &replaces);
                    next(DBUS_TYPE_STRING, &icon);
                    next(DBUS_TYPE_STRING, &summary);
                    next(DBUS_TYPE_STRING, &body);
                }
                {
                    std::lock_guard lock(mutex_);
                    // The strings are copied while the message, which owns the pointers, is still
                    // alive.
                    notices_.push_back({appName, icon, summary, body});
                }
                DBusMessage* reply = dbus_message_new_method_return(message);
                // Ids start at 1 and rise by one per Notify: the first call gets 1, the second 2.
                const dbus_uint32_t id = nextId++;
                dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
                dbus_connection_send(connection_, reply, nullptr);
                dbus_message_unref(reply);
            }
            dbus_message_unref(message);
        }
    }
}

} // namespace zvr::test
