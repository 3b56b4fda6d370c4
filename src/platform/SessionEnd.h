#pragma once

#include <functional>
#include <memory>

namespace zvr::platform {

// Windows ends a GUI program at log-off or shut-down once it has been told so (WM_ENDSESSION), without a
// signal: the program hears of it through a hidden top-level window of its own, watched on a thread of its
// own. `endSession` runs on that thread and must not return before the program has done what it must
// (saved its settings): the process may be ended as soon as it returns. Elsewhere the end of a session
// comes as SIGTERM, which the program handles itself: the watch does nothing.
class SessionEndWatch {
  public:
    explicit SessionEndWatch(std::function<void()> endSession);
    ~SessionEndWatch();
    SessionEndWatch(const SessionEndWatch&) = delete;
    SessionEndWatch& operator=(const SessionEndWatch&) = delete;

    // The hidden window's class name (Windows), by which tests find it.
    static const wchar_t* WindowClass();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace zvr::platform
