#include <string>

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/LogOnStart.h"

namespace zvr::platform {
namespace {

std::wstring RunValue(const std::wstring& name, LONG& result) {
    wchar_t data[1024] = {};
    DWORD size = sizeof data;
    result = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                          name.c_str(), RRF_RT_REG_SZ, nullptr, data, &size);
    return data;
}

// The per-user Run value: written with the program quoted and the hidden start, found, and removed;
// removing what is not there is no failure.
TEST(LogOnStart, RunValueIsWrittenFoundAndRemoved) {
    const std::string name = "zvrmcm2r-test-" + std::to_string(GetCurrentProcessId());
    const std::wstring wideName(name.begin(), name.end());
    LogOnStart entry(L"C:\\Program Files\\ZVR MCM2 Recorder\\zvrmcm2r.exe", name);
    EXPECT_FALSE(entry.Enabled());

    entry.Enable();
    EXPECT_TRUE(entry.Enabled());
    LONG result = 0;
    EXPECT_EQ(RunValue(wideName, result), L"\"C:\\Program Files\\ZVR MCM2 Recorder\\zvrmcm2r.exe\" --hidden");
    EXPECT_EQ(result, ERROR_SUCCESS);

    entry.Disable();
    EXPECT_FALSE(entry.Enabled());
    RunValue(wideName, result);
    EXPECT_EQ(result, ERROR_FILE_NOT_FOUND);
    EXPECT_NO_THROW(entry.Disable());
}

} // namespace
} // namespace zvr::platform
