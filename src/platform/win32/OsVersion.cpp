/*
 * Reads the running system's version through RtlGetVersion, looked up in ntdll.dll at run time;
 * nullopt when the module, the function or the call fails.
 */
#include "platform/OsVersion.h"

#include "platform/win32/WinText.h"

namespace zvr::platform {

// RtlGetVersion tells the truth where GetVersionEx answers what the program's manifest claims.
std::optional<OsVersionInfo> GetOsVersion() {
    using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) {
        return std::nullopt;
    }
    auto call =
        reinterpret_cast<RtlGetVersionCall>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (call == nullptr || call(&version) != 0) {
        return std::nullopt;
    }
    OsVersionInfo info;
    info.Major = version.dwMajorVersion;
    info.Minor = version.dwMinorVersion;
    info.Build = version.dwBuildNumber;
    info.PlatformId = version.dwPlatformId;
    char servicePack[256] = {};
    // With -1 the conversion includes the terminating NUL, so n counts it; when the text does not
    // fit the 256 bytes, n is 0 and ServicePack keeps its default.
    int n = WideCharToMultiByte(CP_ACP, 0, version.szCSDVersion, -1, servicePack, sizeof servicePack, nullptr,
                                nullptr);
    if (n > 0) {
        info.ServicePack = servicePack;
    }
    return info;
}

} // namespace zvr::platform
