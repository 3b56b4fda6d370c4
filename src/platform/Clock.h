#pragma once

namespace zvr::platform {

// Wall-clock time and the blocking sleep, behind one interface so tests can
// pin the date and count the pauses instead of waiting them out.
class Clock {
  public:
    virtual ~Clock() = default;
    // Local date and time as an OLE Automation date (days since 1899-12-30,
    // the fraction being the time of day).
    virtual double Now() const = 0;
    // Blocks the calling thread; the window does not respond meanwhile.
    virtual void Sleep(unsigned ms) = 0;
};

// The real clock of the host.
class SystemClock : public Clock {
  public:
    double Now() const override;
    void Sleep(unsigned ms) override;
};

} // namespace zvr::platform
