#pragma once

#include "platform/win32/WinText.h"

#include <functional>
#include <future>
#include <thread>

namespace zvr::platform::win32 {

// The never-shown window a thread of ours keeps to hear the system's messages (the tray icon's events, the
// session's end), and the loop that hands them to it.

// Registers the window class and makes a top-level window of it (message-only windows do not hear of the
// session's end) that carries owner for WindowOwner; nullptr when it cannot be made.
HWND CreateHiddenWindow(const wchar_t* className, const wchar_t* title, WNDPROC procedure, void* owner);

// For the window's procedure: the owner given to CreateHiddenWindow (kept when the window is made, so
// nullptr for the first few messages before WM_NCCREATE).
void* WindowOwner(HWND window, UINT message, LPARAM lParam);

// Hands the thread's messages to their windows until WM_QUIT comes.
void RunMessageLoop();

// Starts the thread that keeps such a window and returns it once run has set ready (with its window made,
// or found that it cannot be).
std::thread StartWindowThread(std::function<void(std::promise<void>& ready)> run);

} // namespace zvr::platform::win32
