#include "platform/SessionEnd.h"

#include "platform/win32/WinText.h"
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
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
        case WM_QUERYENDSESSION:
            return TRUE; // nothing to ask the user: the settings are saved on the way out
        case WM_ENDSESSION:
            if (wParam != FALSE && self != nullptr && self->endSession) {
                self->endSession();
            }
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    void Watch(std::promise<void>& ready) {
        threadId = GetCurrentThreadId();
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = &Procedure;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = kClass;
        RegisterClassExW(&type);
        // Top-level and never shown: message-only windows do not hear of the session's end.
        window = CreateWindowExW(0, kClass, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), this);
        ready.set_value();
        if (window == nullptr) {
            return;
        }
        MSG message{};
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        DestroyWindow(window);
    }
};

SessionEndWatch::SessionEndWatch(std::function<void()> endSession) : impl_(std::make_unique<Impl>()) {
    impl_->endSession = std::move(endSession);
    std::promise<void> ready;
    std::future<void> started = ready.get_future();
    impl_->thread = std::thread([this, &ready] { impl_->Watch(ready); });
    started.wait();
}

SessionEndWatch::~SessionEndWatch() {
    PostThreadMessageW(impl_->threadId, WM_QUIT, 0, 0);
    impl_->thread.join();
}

const wchar_t* SessionEndWatch::WindowClass() {
    return kClass;
}

} // namespace zvr::platform
