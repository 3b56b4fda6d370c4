#include "ui/web/Publisher.h"

#include <utility>

#include "ui/Desktop.h"
#include "ui/web/Snapshot.h"

namespace zvr {

Publisher::Publisher(Desktop& desktop) : desktop_(desktop) {
    desktop_.SetPublishHook([this] { Publish(); });
    Publish();
}

Publisher::~Publisher() {
    desktop_.SetPublishHook(nullptr);
    StopWaiting();
}

void Publisher::Publish() {
    // A snapshot paints owner-drawn lists, whose handlers may run the loop again.
    if (publishing_) {
        return;
    }
    publishing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{publishing_};

    nlohmann::json snapshot = BuildSnapshot(desktop_);
    std::uint64_t version;
    {
        std::lock_guard lock(stateMutex_);
        if (snapshot != published_ || state_.Json.empty()) {
            published_ = snapshot;
            ++state_.Version;
            snapshot["version"] = state_.Version;
            state_.Json = snapshot.dump();
            stateChanged_.notify_all();
        }
        version = state_.Version;
    }
    auto callbacks = std::exchange(whenPublished_, {});
    for (auto& callback : callbacks) {
        callback(version);
    }
}

Publisher::State Publisher::CurrentState() const {
    std::lock_guard lock(stateMutex_);
    return state_;
}

Publisher::State Publisher::WaitForState(std::uint64_t since, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(stateMutex_);
    stateChanged_.wait_for(lock, timeout, [&] { return state_.Version > since || stopWaiting_; });
    return state_;
}

void Publisher::StopWaiting() {
    {
        std::lock_guard lock(stateMutex_);
        stopWaiting_ = true;
    }
    stateChanged_.notify_all();
}

void Publisher::WhenPublished(std::function<void(std::uint64_t)> callback) {
    whenPublished_.push_back(std::move(callback));
}

} // namespace zvr
