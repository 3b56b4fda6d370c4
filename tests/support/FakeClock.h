#pragma once

#include "platform/Clock.h"

#include <vector>

namespace zvr::test {

// A clock the test sets by hand, so status lines and file ages can be compared whole; the program's blocking
// waits are only counted, never waited out.
class FakeClock : public platform::Clock {
  public:
    // 2024-03-15 14:30:05, the date most tests run at.
    FakeClock();
    explicit FakeClock(double now) : now(now) {}
    double Now() const override { return now; }
    void Sleep(unsigned ms) override { slept.push_back(ms); }

    double now;
    std::vector<unsigned> slept;
};

} // namespace zvr::test
