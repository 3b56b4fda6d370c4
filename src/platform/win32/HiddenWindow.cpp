/*
 * Gives a background thread a window that receives system messages: StartWindowThread runs the
 * caller's function on a new thread, which makes the window with CreateHiddenWindow, signals
 * ready, then pumps with RunMessageLoop, while the window procedure finds its owner through
 * WindowOwner.
 */
#include "platform/win32/HiddenWindow.h"

namespace zvr::platform::win32 {

HWND CreateHiddenWindow(const wchar_t* className, const wchar_t* title, WNDPROC procedure, void* owner) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = className;
    RegisterClassExW(&type);
    return CreateWindowExW(0, className, title, WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                           GetModuleHandleW(nullptr), owner);
}

void* WindowOwner(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // lpCreateParams is the owner passed to CreateWindowExW; storing it in the window's user
        // data lets every later message recover it.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<void*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void RunMessageLoop() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

std::thread StartWindowThread(std::function<void(std::promise<void>& ready)> run) {
    std::promise<void> ready;
    std::future<void> started = ready.get_future();
    // ready lives on this function's stack and is captured by reference, so run must not touch it
    // after set_value.
    std::thread thread([run = std::move(run), &ready] { run(ready); });
    started.wait();
    return thread;
}

} // namespace zvr::platform::win32
