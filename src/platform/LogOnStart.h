#pragma once

#include <filesystem>
#include <string>

namespace zvr::platform {

// The per-user entry that starts a program when the user logs on: a value under
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run on Windows, an XDG autostart entry
// (<name>.desktop in $XDG_CONFIG_HOME/autostart, else ~/.config/autostart) elsewhere. The entry starts the
// program with kHiddenStart, so it comes up without opening its window.
class LogOnStart {
  public:
    static constexpr const char* kHiddenStart = "--hidden";

    // program: the executable the entry starts; name: the Run value's or the .desktop file's name.
    // autostartFolder (not Windows): where the entry goes; empty for the user's own.
    LogOnStart(std::filesystem::path program, std::string name, std::filesystem::path autostartFolder = {});

    // Whether the entry is there.
    bool Enabled() const;
    // Writes the entry (again, naming this program); throws std::runtime_error when it cannot.
    void Enable() const;
    // Removes the entry; nothing when there is none; throws std::runtime_error when it cannot.
    void Disable() const;

    // The command line the entry holds (for tests and the README): the program quoted, then kHiddenStart.
    std::string Command() const;

  private:
    std::filesystem::path program_;
    std::string name_;
    std::filesystem::path folder_;
};

} // namespace zvr::platform
