/*
 * Calls a given function when the Windows session ends, from a thread of its own that keeps a
 * hidden window to receive WM_QUERYENDSESSION and WM_ENDSESSION. The constructor returns only once
 * that thread has made its window or failed to; the destructor posts WM_QUIT to the thread and
 * joins it.
 */
#include "platform/SessionEnd.h"

#include "platform/win32/HiddenWindow.h"

#include <future>
#include <thread>

namespace zvr::platform {

namespace {

constexpr const wchar_t* kClass = L"zvrmcm2r.SessionEnd";

} // namespace

struct SessionEndWatch::Impl {
    std::function<void()> endSession;
    std::thread thread;
    HWND window = nullptr;
    DWORD threadId = 0;

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = static_cast<Impl*>(win32::WindowOwner(window, message, lParam));
        switch (message) {
        case WM_QUERYENDSESSION:
            return TRUE; // nothing to ask the user: the settings are saved on the way out
        case WM_ENDSESSION:
            // wParam is FALSE when the session is not ending after all; self is null until
            // WindowOwner has seen WM_NCCREATE.
            if (wParam != FALSE && self != nullptr && self->endSession) {
                self->endSession();
            }
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    void Watch(std::promise<void>& ready) {
        // threadId is set before ready is signalled, so the destructor's PostThreadMessageW has
        // its target once the constructor returns.
        threadId = GetCurrentThreadId();
        window = win32::CreateHiddenWindow(kClass, L"", &Procedure, this);
        ready.set_value();
        if (window == nullptr) {
            return;
        }
        win32::RunMessageLoop();
        DestroyWindow(window);
    }
};

SessionEndWatch::SessionEndWatch(std::function<void()> endSession) : impl_(std::make_unique<Impl>()) {
    impl_->endSession = std::move(endSession);
    impl_->thread = win32::StartWindowThread([this](std::promise<void>& ready) { impl_->Watch(ready); });
}

SessionEndWatch::~SessionEndWatch() {
    PostThreadMessageW(impl_->threadId, WM_QUIT, 0, 0);
    impl_->thread.join();
}

const wchar_t* SessionEndWatch::WindowClass() {
    return kClass;
}

} // namespace zvr::platform
