/*
 * Turns the program's start at log-on on and off through a value, named name_, under the current
 * user's Run key; its text is the quoted program path followed by kHiddenStart. Each call opens
 * the key with just the access it needs through RunKey, which closes it when the call ends. Enable
 * and Disable throw std::runtime_error on failure, while Enabled answers false.
 */
#include "platform/LogOnStart.h"

#include "platform/win32/WinText.h"

#include <stdexcept>

namespace zvr::platform {

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class RunKey {
  public:
    explicit RunKey(REGSAM access) {
        // RegCreateKeyExW also creates the Run key when absent; on failure key_ is reset to
        // nullptr so the destructor and Get see no key.
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, access, nullptr, &key_, nullptr) !=
            ERROR_SUCCESS) {
            key_ = nullptr;
        }
    }
    ~RunKey() {
        if (key_ != nullptr) {
            RegCloseKey(key_);
        }
    }
    RunKey(const RunKey&) = delete;
    RunKey& operator=(const RunKey&) = delete;
    HKEY Get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

} // namespace

LogOnStart::LogOnStart(fs::path program, std::string name, fs::path autostartFolder)
    : program_(std::move(program)), name_(std::move(name)), folder_(std::move(autostartFolder)) {}

bool LogOnStart::Enabled() const {
    RunKey key(KEY_QUERY_VALUE);
    // Only whether the value exists is asked; its text is not compared with Command().
    return key.Get() != nullptr && RegQueryValueExW(key.Get(), win32::WideFromUtf8(name_).c_str(), nullptr,
                                                    nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::string LogOnStart::Command() const {
    const std::u8string path = program_.u8string();
    return "\"" + std::string(path.begin(), path.end()) + "\" " + kHiddenStart;
}

void LogOnStart::Enable() const {
    RunKey key(KEY_SET_VALUE);
    const std::wstring command = win32::WideFromUtf8(Command());
    // REG_SZ takes its size in bytes including the terminating NUL, hence one wide character more
    // than the text.
    const auto bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
    if (key.Get() == nullptr ||
        RegSetValueExW(key.Get(), win32::WideFromUtf8(name_).c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(command.c_str()), bytes) != ERROR_SUCCESS) {
        throw std::runtime_error("Cannot write the log-on entry " + name_);
    }
}

void LogOnStart::Disable() const {
    RunKey key(KEY_SET_VALUE);
    if (key.Get() == nullptr) {
        throw std::runtime_error("Cannot remove the log-on entry " + name_);
    }
    const LONG result = RegDeleteValueW(key.Get(), win32::WideFromUtf8(name_).c_str());
    // A value already absent counts as success, so disabling twice does not throw.
    if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) {
        throw std::runtime_error("Cannot remove the log-on entry " + name_);
    }
}

} // namespace zvr::platform
