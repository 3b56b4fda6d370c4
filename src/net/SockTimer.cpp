/*
 * Keeps one event-loop timer in step with Enabled, Interval and OnTimer: each changed setting
 * calls UpdateTimer, which stops any scheduled tick and schedules a new one only when all three
 * allow it.
 */
#include "net/SockTimer.h"

#include <stdexcept>
#include <utility>

namespace zvr {

TSockTimer::TSockTimer(platform::EventLoop& loop) : loop_(loop) {}

TSockTimer::~TSockTimer() {
    if (timer_ != 0) {
        // The tick captures this, so it is stopped before the object goes.
        loop_.StopTimer(timer_);
    }
}

void TSockTimer::SetEnabled(bool value) {
    if (value != enabled_) {
        enabled_ = value;
        UpdateTimer();
    }
}

void TSockTimer::SetInterval(unsigned ms) {
    if (ms != interval_) {
        interval_ = ms;
        UpdateTimer();
    }
}

void TSockTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    UpdateTimer();
}

void TSockTimer::UpdateTimer() {
    if (timer_ != 0) {
        loop_.StopTimer(timer_);
        timer_ = 0;
    }
    // timer_ stays 0 here, so Running reports false.
    if (interval_ == 0 || !enabled_ || !onTimer_) {
        return;
    }
    try {
        timer_ = loop_.StartTimer(interval_, [this] {
            // A copy, so a handler that replaces OnTimer keeps running.
            TNotifyEvent handler = onTimer_;
            if (handler) {
                handler(*this);
            }
        });
    } catch (const std::exception&) {
        // The failed assignment leaves timer_ at 0.
        throw std::runtime_error("No Timer");
    }
}

} // namespace zvr
