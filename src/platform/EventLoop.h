#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace zvr::platform {

// The message loop of the one GUI thread. Timers and posted tasks run on the
// thread that calls ProcessMessages / Run; only Post may be called from other
// threads. Everything the program calls "process pending messages" is one
// ProcessMessages pass; modal dialogs run a nested RunUntil.
class EventLoop {
  public:
    using Task = std::function<void()>;
    using TimerId = std::uint32_t;
    using ExceptionHandler = std::function<void(std::exception_ptr)>;

    EventLoop() = default;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Thread-safe; wakes a loop that is waiting.
    void Post(Task task);

    // Repeating timer, first tick after intervalMs. GUI thread only.
    TimerId StartTimer(unsigned intervalMs, Task onTick);
    void StopTimer(TimerId id);
    bool TimerActive(TimerId id) const;

    // One pass: runs the posted tasks and the timers that are due, without
    // waiting. Returns false once Quit was called.
    bool ProcessMessages();

    // Blocks until a task is posted, a timer falls due or maxMs passed.
    void WaitForWork(unsigned maxMs);

    // Runs until Quit. RunUntil is a nested loop that also ends when done()
    // holds (checked after every pass) or when Quit was called.
    void Run();
    void RunUntil(const std::function<bool()>& done);

    void Quit();
    bool QuitRequested() const;

    // Receives every exception that escapes a task or timer handler. Without
    // a handler such exceptions are swallowed so the loop keeps running.
    void SetExceptionHandler(ExceptionHandler handler);
    // Hands a failure caught outside a task (for example while drawing) to
    // the exception handler.
    void HandleException(std::exception_ptr failure);

    // Runs after every pass that ran a task or a timer handler, nested passes
    // included; the window uses it to publish what changed. GUI thread only.
    void SetPassHandler(Task onPass);

  private:
    using Clock = std::chrono::steady_clock;
    struct Timer {
        unsigned intervalMs;
        Clock::time_point due;
        // Shared so that a handler that stops its own timer keeps running.
        std::shared_ptr<Task> onTick;
    };

    void RunGuarded(const Task& task);
    bool RunDueTimers();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> posted_;
    bool quit_ = false;
    std::map<TimerId, Timer> timers_;
    TimerId nextTimer_ = 1;
    ExceptionHandler onException_;
    Task onPass_;
    bool inPassHandler_ = false;
};

} // namespace zvr::platform
