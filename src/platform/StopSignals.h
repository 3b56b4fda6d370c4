#pragma once

namespace zvr::platform {

// SIGINT and SIGTERM (Ctrl+C, a kill, a console closing) as something a thread waits for: the handlers
// only note the signal and wake the waiting thread, which then does what a stop needs. The thread sleeps
// until then; it does not look at a flag ten times a second.
//
// One per process: it installs the handlers and is the process-wide object they reach.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // As a signal would: from any thread, and from a signal handler.
    void Raise() noexcept;
    // Blocks until a signal came or Raise was called (true), or Close was called (false, now and from
    // then on).
    bool Wait();
    // Ends a waiting Wait from another thread.
    void Close() noexcept;
};

} // namespace zvr::platform
