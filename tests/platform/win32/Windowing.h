#pragma once

#include <gtest/gtest.h>
#include <windows.h>

namespace zvr::test {

// Wine makes no window without a display: the Windows stage runs the tests that need windows again under
// Xvfb where it has it (scripts/test-windows.sh).
inline bool WindowsCanBeMade() {
    HWND probe = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (probe == nullptr) {
        return false;
    }
    DestroyWindow(probe);
    return true;
}

} // namespace zvr::test

#define SKIP_WITHOUT_WINDOWS()                                                                               \
    if (!zvr::test::WindowsCanBeMade()) {                                                                    \
        GTEST_SKIP() << "no windows can be made here (Wine without a display)";                              \
    }
