#include "platform/Registry.h"

#include "platform/win32/WinText.h"

namespace zvr::platform {

// The real HKEY_LOCAL_MACHINE; the prefix has no meaning here. A 32-bit program's view is asked for
// explicitly (KEY_WOW64_32KEY): the game is one, and its installer wrote its key where 32-bit programs
// see it, which for a 64-bit program like this one is under Wow6432Node.
Registry::Registry(std::filesystem::path prefix, bool program32Bit)
    : prefix_(std::move(prefix)), program32Bit_(program32Bit) {}

std::string Registry::ReadString(const std::string& key, const std::string& name) const {
    const REGSAM view = program32Bit_ ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, win32::AnsiPath(key).c_str(), 0, KEY_QUERY_VALUE | view, &opened) !=
        ERROR_SUCCESS) {
        return {};
    }
    const char* valueName = name == "@" ? "" : name.c_str();
    DWORD type = 0;
    DWORD size = 0;
    std::string text;
    LSTATUS status = RegQueryValueExA(opened, valueName, nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        text.resize(size);
        status = RegQueryValueExA(opened, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
        text.resize(status == ERROR_SUCCESS ? size : 0);
        // The stored size counts the terminating NUL, when the writer stored one.
        text = text.substr(0, text.find('\0'));
    }
    RegCloseKey(opened);
    return text;
}

} // namespace zvr::platform
