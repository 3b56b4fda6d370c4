#include "platform/EventLoop.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace zvr::platform {

namespace {

// Windows raises shorter timer intervals to this minimum; a zero interval
// would otherwise make the loop spin.
constexpr unsigned kMinTimerMs = 10;

} // namespace

void EventLoop::Post(Task task) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
    }
    wake_.notify_all();
}

EventLoop::TimerId EventLoop::StartTimer(unsigned intervalMs, Task onTick) {
    intervalMs = std::max(intervalMs, kMinTimerMs);
    std::lock_guard lock(mutex_);
    TimerId id = nextTimer_++;
    if (nextTimer_ == 0) {
        nextTimer_ = 1;
    }
    timers_[id] = Timer{intervalMs, Clock::now() + std::chrono::milliseconds(intervalMs),
                        std::make_shared<Task>(std::move(onTick))};
    return id;
}

void EventLoop::StopTimer(TimerId id) {
    std::shared_ptr<Task> keep;
    std::lock_guard lock(mutex_);
    auto it = timers_.find(id);
    if (it != timers_.end()) {
        // Destroying the handler may run destructors that call back into the
        // loop, so it is released only after the lock is gone.
        keep = std::move(it->second.onTick);
        timers_.erase(it);
    }
}

bool EventLoop::TimerActive(TimerId id) const {
    std::lock_guard lock(mutex_);
    return timers_.count(id) != 0;
}

bool EventLoop::ProcessMessages() {
    // Only the tasks queued when the pass begins run now; tasks they post wait
    // for the next pass, so a task that re-posts itself cannot starve timers.
    // Tasks are taken one at a time so that a nested loop started by one of
    // them runs the rest in order.
    std::size_t pending;
    {
        std::lock_guard lock(mutex_);
        if (quit_) {
            return false;
        }
        pending = posted_.size();
    }
    bool ran = false;
    for (; pending > 0; --pending) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (posted_.empty() || quit_) {
                break;
            }
            task = std::move(posted_.front());
            posted_.pop_front();
        }
        RunGuarded(task);
        ran = true;
    }
    ran = RunDueTimers() || ran;
    if (ran && onPass_ && !inPassHandler_) {
        inPassHandler_ = true;
        Task onPass = onPass_;
        RunGuarded(onPass);
        inPassHandler_ = false;
    }
    return !QuitRequested();
}

bool EventLoop::RunDueTimers() {
    std::vector<TimerId> due;
    {
        std::lock_guard lock(mutex_);
        auto now = Clock::now();
        for (const auto& [id, timer] : timers_) {
            if (timer.due <= now) {
                due.push_back(id);
            }
        }
    }
    bool ran = false;
    for (TimerId id : due) {
        std::shared_ptr<Task> handler;
        {
            std::lock_guard lock(mutex_);
            if (quit_) {
                break;
            }
            auto it = timers_.find(id);
            // An earlier handler in this pass may have stopped it.
            if (it == timers_.end()) {
                continue;
            }
            auto now = Clock::now();
            if (it->second.due > now) {
                continue;
            }
            // Late ticks are merged into one, as Windows does with WM_TIMER.
            it->second.due += std::chrono::milliseconds(it->second.intervalMs);
            if (it->second.due <= now) {
                it->second.due = now + std::chrono::milliseconds(it->second.intervalMs);
            }
            handler = it->second.onTick;
        }
        ran = true;
        RunGuarded(*handler);
    }
    return ran;
}

void EventLoop::WaitForWork(unsigned maxMs) {
    std::unique_lock lock(mutex_);
    auto deadline = Clock::now() + std::chrono::milliseconds(maxMs);
    for (const auto& [id, timer] : timers_) {
        deadline = std::min(deadline, timer.due);
    }
    wake_.wait_until(lock, deadline, [this] { return !posted_.empty() || quit_; });
}

// Only a posted task, a timer falling due or Quit can give this loop work, and each of them ends the wait:
// an idle window sleeps until its next timer instead of waking ten times a second, which under Wine costs
// the wine server a round trip each time.
void EventLoop::Run() {
    constexpr unsigned kUntilWoken = 24 * 60 * 60 * 1000;
    while (ProcessMessages()) {
        WaitForWork(kUntilWoken);
    }
}

void EventLoop::RunUntil(const std::function<bool()>& done) {
    // The bounded wait lets a condition set by another thread without a Post
    // still be noticed.
    constexpr unsigned kMaxIdleMs = 100;
    while (ProcessMessages()) {
        if (done()) {
            return;
        }
        WaitForWork(kMaxIdleMs);
    }
}

void EventLoop::Quit() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
}

bool EventLoop::QuitRequested() const {
    std::lock_guard lock(mutex_);
    return quit_;
}

void EventLoop::SetExceptionHandler(ExceptionHandler handler) {
    std::lock_guard lock(mutex_);
    onException_ = std::move(handler);
}

void EventLoop::SetPassHandler(Task onPass) {
    onPass_ = std::move(onPass);
}

void EventLoop::HandleException(std::exception_ptr failure) {
    ExceptionHandler handler;
    {
        std::lock_guard lock(mutex_);
        handler = onException_;
    }
    if (handler) {
        try {
            handler(failure);
        } catch (...) {
            // A failing handler must not take the loop down with it.
        }
    }
}

void EventLoop::RunGuarded(const Task& task) {
    try {
        task();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

} // namespace zvr::platform
