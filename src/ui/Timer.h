#pragma once

#include "platform/EventLoop.h"
#include "ui/Component.h"

namespace zvr {

// A window timer on the form's event loop. As in Delphi it starts enabled
// with an interval of 1000 ms, and ticks while Enabled is true and Interval
// is not 0. Disabling and enabling it again (or changing the interval)
// restarts the count; setting a value it already has changes nothing. The
// handler may disable, enable or free its own timer.
class TTimer : public TComponent {
  public:
    TTimer(TForm& owner, std::string name);
    ~TTimer() override;

    TNotifyEvent OnTimer;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned ms);
    // True while a tick is scheduled.
    bool Running() const { return timer_ != 0; }

  private:
    void Rearm();

    bool enabled_ = true;
    unsigned interval_ = 1000;
    platform::EventLoop::TimerId timer_ = 0;
};

} // namespace zvr
