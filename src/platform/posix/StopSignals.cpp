/*
 * Turns SIGINT and SIGTERM into bytes written to a pipe, so that a thread can block in Wait until
 * a stop is asked for. The handlers and Raise write a signalled byte. Close sets a flag and writes
 * a closed byte, which Wait writes back so that every waiting thread returns false. The pipe ends
 * are file-level globals, so a second live object would replace the first one's.
 */
#include "platform/StopSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace zvr::platform {

namespace {

// The pipe the handlers write to: writing is among the few things a signal handler may do.
int wakeRead = -1;
int wakeWrite = -1;
std::atomic<bool> closed{false};

constexpr char kSignalled = 's';
constexpr char kClosed = 'c';

// errno is restored because a handler may interrupt code that is about to read it; a write
// interrupted by another signal is retried.
void Write(char what) noexcept {
    const int saved = errno;
    while (::write(wakeWrite, &what, 1) == -1 && errno == EINTR) {
    }
    errno = saved;
}

extern "C" void OnStopSignal(int) {
    Write(kSignalled);
}

} // namespace

StopSignals::StopSignals() {
    int ends[2];
    if (::pipe(ends) != 0) {
        throw std::runtime_error("Cannot make the stop signals' pipe");
    }
    for (int end : ends) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    wakeRead = ends[0];
    wakeWrite = ends[1];
    // Clears the flag so that an object made after an earlier one was closed can wait again.
    closed = false;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

StopSignals::~StopSignals() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    ::close(wakeRead);
    ::close(wakeWrite);
    wakeRead = wakeWrite = -1;
}

void StopSignals::Raise() noexcept {
    Write(kSignalled);
}

// Returns true for a stop signal or Raise, and false after Close or on a failed read. Each Wait
// takes one byte, so two signals let two Waits return true.
bool StopSignals::Wait() {
    for (;;) {
        if (closed) {
            return false;
        }
        char what = 0;
        const ssize_t got = ::read(wakeRead, &what, 1);
        if (got == 1) {
            if (what == kClosed) {
                // Left in the pipe for a Wait already reading on another thread.
                Write(kClosed);
                return false;
            }
            // A signal byte read after Close has been called still returns false.
            return !closed;
        }
        if (got == -1 && errno == EINTR) {
            continue;
        }
        return false;
    }
}

void StopSignals::Close() noexcept {
    closed = true;
    Write(kClosed);
}

} // namespace zvr::platform
