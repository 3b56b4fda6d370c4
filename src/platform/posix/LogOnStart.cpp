/*
 * Manages an XDG autostart entry that starts the program hidden when the user logs in. The entry
 * is a ".desktop" file named after name_ in folder_. Enable writes it completely to a ".part" file
 * and then renames it into place. Disable deletes it. Enabled only checks that the file exists.
 */
#include "platform/LogOnStart.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace zvr::platform {

namespace fs = std::filesystem;

namespace {

fs::path UserAutostartFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only when it holds an absolute path. Without HOME the result is the
    // relative path ".config/autostart".
    if (config != nullptr && config[0] == '/') {
        return fs::path(config) / "autostart";
    }
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : "") / ".config" / "autostart";
}

// An argument of an Exec key: quoted, with the characters the quoting reserves escaped, and each
// backslash doubled once more for the key's string escapes, which are undone first.
std::string ExecArgument(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$') {
            quoted += "\\";
        } else if (c == '\\') {
            quoted += "\\\\\\";
        } else if (c == '%') {
            quoted += '%'; // field codes are written %%
        }
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

// An empty autostartFolder selects the user's default autostart folder.
LogOnStart::LogOnStart(fs::path program, std::string name, fs::path autostartFolder)
    : program_(std::move(program)), name_(std::move(name)),
      folder_(autostartFolder.empty() ? UserAutostartFolder() : std::move(autostartFolder)) {}

// Any error while checking, such as an unreadable folder, reads as not enabled.
bool LogOnStart::Enabled() const {
    std::error_code error;
    return fs::is_regular_file(folder_ / (name_ + ".desktop"), error);
}

std::string LogOnStart::Command() const {
    return ExecArgument(program_.string()) + " " + kHiddenStart;
}

void LogOnStart::Enable() const {
    std::error_code error;
    // A failure here is ignored. It shows up as the stream error below.
    fs::create_directories(folder_, error);
    const fs::path entry = folder_ / (name_ + ".desktop");
    const fs::path part = folder_ / (name_ + ".desktop.part");
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=ZVR MCM2 Recorder\n"
               "Comment=Records Motocross Madness 2 races for the league\n"
               "Exec="
            << Command()
            << "\n"
               "Icon=zvrmcm2r\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n";
        out.close();
        // The check follows close, so it catches a failed open as well as a failed write or flush.
        // The partial file is removed before the exception is thrown.
        if (!out) {
            fs::remove(part, error);
            throw std::runtime_error("Cannot write " + entry.string());
        }
    }
    // Whole or not at all: a session starting meanwhile never reads half an entry.
    fs::rename(part, entry, error);
    if (error) {
        fs::remove(part, error);
        throw std::runtime_error("Cannot write " + entry.string());
    }
}

void LogOnStart::Disable() const {
    std::error_code error;
    // Removing an entry that does not exist is no error. Only a real failure throws.
    fs::remove(folder_ / (name_ + ".desktop"), error);
    if (error) {
        throw std::runtime_error("Cannot remove " + (folder_ / (name_ + ".desktop")).string());
    }
}

} // namespace zvr::platform
