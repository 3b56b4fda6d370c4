/*
 * Wraps an event-loop timer. Every change to Enabled or Interval goes through Rearm, which stops
 * the current loop timer and starts a new one if the timer is enabled with a nonzero interval.
 */
#include "ui/Timer.h"

#include <utility>

#include "ui/Desktop.h"
#include "ui/Form.h"

namespace zvr {

TTimer::TTimer(TForm& owner, std::string name) : TComponent(owner, std::move(name)) {
    Rearm();
}

TTimer::~TTimer() {
    // Stopping the loop timer keeps the loop from calling into the destroyed object.
    if (timer_ != 0) {
        Owner().GetDesktop().Loop().StopTimer(timer_);
    }
}

void TTimer::SetEnabled(bool value) {
    if (value != enabled_) {
        enabled_ = value;
        Rearm();
    }
}

void TTimer::SetInterval(unsigned ms) {
    if (ms != interval_) {
        interval_ = ms;
        Rearm();
    }
}

void TTimer::Rearm() {
    auto& loop = Owner().GetDesktop().Loop();
    if (timer_ != 0) {
        // Stopping first means a TTimer never holds more than one loop timer.
        loop.StopTimer(timer_);
        timer_ = 0;
    }
    if (enabled_ && interval_ > 0) {
        // Fire runs a copy of the handler: it may free this timer.
        timer_ = loop.StartTimer(interval_, [this] { Fire(OnTimer, this); });
    }
}

} // namespace zvr
