#include "platform/IniFile.h"

#include "platform/IniNames.h"
#include "platform/Text.h"
#include "platform/win32/WinText.h"

#include <algorithm>
#include <vector>

namespace zvr::platform {

// The system's own private-profile functions. They look for a bare file name in the Windows folder,
// so the name is made absolute first; a write refused by our file rules (read-only file or folder,
// missing folder) is refused before the system is asked.
namespace {

// The value buffer of the program's reads: 2048 bytes, the terminating NUL included.
constexpr DWORD kValueBuffer = 2048;

// The wide calls, with the file named by the program's own conversion (WinText.h); section, key and value
// are texts of the file's bytes and go through the system's code page, as the ANSI calls took them.
std::wstring FullPath(const std::string& fileName) {
    const std::wstring wide = win32::WidePath(fileName);
    wchar_t buffer[MAX_PATH * 2] = {};
    DWORD n = GetFullPathNameW(wide.c_str(), MAX_PATH * 2, buffer, nullptr);
    return n > 0 && n < MAX_PATH * 2 ? std::wstring(buffer, n) : wide;
}

std::wstring Wide(const std::string& text) {
    return win32::WideFromCodePage(text);
}

std::string FolderOf(const std::string& path) {
    const auto sep = path.find_last_of("\\/:");
    return sep == std::string::npos ? std::string(".") : path.substr(0, sep + 1);
}

} // namespace

std::string IniFile::GetPrivateProfileString(const std::string& section, const std::string& key,
                                             const std::string& defaultValue) const {
    std::vector<wchar_t> buffer(kValueBuffer);
    DWORD n = ::GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(defaultValue).c_str(),
                                         buffer.data(), kValueBuffer, FullPath(fileName_).c_str());
    return win32::CodePageFromWide(std::wstring(buffer.data(), n));
}

bool IniFile::WritePrivateProfileString(const std::string& section, const std::string& key,
                                        const std::string& value) const {
    const auto names = IniNamesToWrite(section, key);
    if (!names) {
        return false;
    }
    const std::wstring widePath = FullPath(fileName_);
    const std::string path = win32::ProgramText(widePath).value_or(fileName_);
    const std::string folder = FolderOf(path);
    if (files_.FileExists(path) ? files_.IsReadOnly(path)
                                : (!files_.DirectoryExists(folder) || files_.IsReadOnly(folder))) {
        return false;
    }
    return ::WritePrivateProfileStringW(Wide(names->section).c_str(), Wide(names->key).c_str(),
                                        Wide(IniOneLine(value)).c_str(), widePath.c_str()) != 0;
}

std::vector<std::string> IniFile::GetPrivateProfileSectionKeys(const std::string& section) const {
    // With no key name the system lists the section's keys, each ending in a NUL; a full buffer is
    // reported as its size less two.
    std::vector<wchar_t> buffer(32768);
    DWORD n = 0;
    for (;;) {
        n = ::GetPrivateProfileStringW(Wide(section).c_str(), nullptr, L"", buffer.data(),
                                       static_cast<DWORD>(buffer.size()), FullPath(fileName_).c_str());
        if (n + 2 < buffer.size() || buffer.size() >= (1u << 24)) {
            break;
        }
        buffer.resize(buffer.size() * 4);
    }
    std::vector<std::string> keys;
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (buffer[i] == L'\0') {
            keys.push_back(win32::CodePageFromWide(std::wstring(buffer.data() + start, i - start)));
            start = i + 1;
        }
    }
    if (start < n) {
        keys.push_back(win32::CodePageFromWide(std::wstring(buffer.data() + start, n - start)));
    }
    return keys;
}

bool IniFile::KeyExists(const std::string& section, const std::string& key) const {
    const std::string wanted = UpperCaseAnsi(TrimIniText(key));
    const auto keys = GetPrivateProfileSectionKeys(section);
    return std::any_of(keys.begin(), keys.end(),
                       [&](const std::string& name) { return UpperCaseAnsi(name) == wanted; });
}

} // namespace zvr::platform
