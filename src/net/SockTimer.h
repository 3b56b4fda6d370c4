#pragma once

#include <functional>

#include "platform/EventLoop.h"

namespace zvr {

// A timer component on the GUI thread's event loop. It runs while Enabled is
// true, Interval is not 0 and OnTimer is set; any change of those re-arms it,
// and setting a value it already has changes nothing, so arming a running
// timer again does not restart its count. An exception thrown by OnTimer goes
// to the event loop's exception handler.
class TSockTimer {
  public:
    using TNotifyEvent = std::function<void(TSockTimer& sender)>;

    explicit TSockTimer(platform::EventLoop& loop);
    ~TSockTimer();
    TSockTimer(const TSockTimer&) = delete;
    TSockTimer& operator=(const TSockTimer&) = delete;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned ms);
    const TNotifyEvent& OnTimer() const { return onTimer_; }
    void SetOnTimer(TNotifyEvent handler);

    // True while a tick is scheduled.
    bool Running() const { return timer_ != 0; }

  private:
    void UpdateTimer();

    platform::EventLoop& loop_;
    bool enabled_ = true;
    unsigned interval_ = 1000;
    TNotifyEvent onTimer_;
    platform::EventLoop::TimerId timer_ = 0;
};

} // namespace zvr
