#include "platform/Registry.h"

#include "platform/win32/WinText.h"

#include <algorithm>
#include <vector>

namespace zvr::platform {

// The real HKEY_LOCAL_MACHINE; the prefix has no meaning here. The rule is the one the Linux build reads
// system.reg by: a 32-bit program's view first (KEY_WOW64_32KEY: the game is one, and its installer wrote
// its key where 32-bit programs see it, which for a 64-bit program like this one is under Wow6432Node),
// then the plain key, which answers when the 32-bit view has no text for the value (a key written by hand
// or by a 64-bit installer). The same machine then finds the game on both builds.
namespace {

// The text of one value in one view; empty when the key or value is missing or holds no text.
std::string ReadIn(REGSAM view, const std::string& key, const std::string& name) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, win32::WidePath(key).c_str(), 0, KEY_QUERY_VALUE | view, &opened) !=
        ERROR_SUCCESS) {
        return {};
    }
    const std::wstring valueName = name == "@" ? std::wstring() : win32::WideText(name);
    DWORD type = 0;
    DWORD size = 0;
    std::wstring text;
    LSTATUS status = RegQueryValueExW(opened, valueName.c_str(), nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
        status = RegQueryValueExW(opened, valueName.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(buffer.data()), &size);
        if (status == ERROR_SUCCESS) {
            // The stored size counts the terminating NUL, when the writer stored one.
            text.assign(buffer.data(), std::min<std::size_t>(size / sizeof(wchar_t), buffer.size() - 1));
            text = text.substr(0, text.find(L'\0'));
        }
    }
    RegCloseKey(opened);
    // A folder the program cannot name in ANSI is no folder it could open: as if not there.
    return win32::ProgramText(text).value_or(std::string());
}

} // namespace

Registry::Registry(std::filesystem::path prefix, bool program32Bit)
    : prefix_(std::move(prefix)), program32Bit_(program32Bit) {}

std::string Registry::ReadString(const std::string& key, const std::string& name) const {
    if (program32Bit_) {
        if (std::string text = ReadIn(KEY_WOW64_32KEY, key, name); !text.empty()) {
            return text;
        }
    }
    return ReadIn(0, key, name);
}

} // namespace zvr::platform
