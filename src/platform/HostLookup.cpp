/*
 * Resolves a host name on a detached worker thread. The worker and the HostLookup object share a
 * State through shared_ptr, so the worker can finish after the object is gone. Waits, polls and
 * results all go through that State's mutex, and the result is only meaningful once Done is true.
 */
#include "platform/Sockets.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace zvr::platform {

// Shared with the worker thread, which may outlive the HostLookup that started it.
struct HostLookup::State {
    mutable std::mutex mutex;
    mutable std::condition_variable done_cv;
    bool done = false;
    int error = 0;
    std::uint32_t address = 0;

    // Results are stored under the lock; the waiters are woken after the lock is released.
    void Finish(int err, std::uint32_t addr) {
        {
            std::lock_guard lock(mutex);
            done = true;
            error = err;
            address = addr;
        }
        done_cv.notify_all();
    }
};

HostLookup::HostLookup(const std::string& name) : state_(std::make_shared<State>()) {
    // Captures its own copy of state and of name, so neither depends on this object's lifetime.
    auto work = [state = state_, name] {
        std::uint32_t address = 0;
        const int error = LookUpHost(name, address);
        state->Finish(error, error == 0 ? address : 0);
    };
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error&) {
        // When no thread can start, the lookup ends at once with an error, so a waiter is not left
        // waiting for the full timeout.
        state_->Finish(wsa::NoBufferSpace, 0);
    }
}

HostLookup::~HostLookup() = default;

bool HostLookup::WaitFor(unsigned maxMs) const {
    std::unique_lock lock(state_->mutex);
    // The predicate covers a finish before the wait and spurious wake-ups; the result is done as
    // seen when the wait ends, false on timeout.
    return state_->done_cv.wait_for(lock, std::chrono::milliseconds(maxMs), [this] { return state_->done; });
}

bool HostLookup::Done() const {
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

int HostLookup::Error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
}

std::uint32_t HostLookup::Address() const {
    std::lock_guard lock(state_->mutex);
    return state_->address;
}

} // namespace zvr::platform
