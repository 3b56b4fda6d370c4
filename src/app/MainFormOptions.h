#pragma once

#include "platform/Locale.h"
#include "platform/WinePrefixes.h"

#include <filesystem>
#include <string>

namespace zvr::platform {
class Clock;
class LogOnStart;
class Shell;
} // namespace zvr::platform

namespace zvr {

class Desktop;

// What the main window is built from. The program entry fills it from the real world; tests fill it with
// temporary folders, a fixed clock and a shell that records its calls.
//
// The desktop carries the event loop (timers, the error handler) and the screen size the window position
// is checked against.
struct TMainFormOptions {
    // The program's own folder (host path, no trailing separator): settings, log, track databases and
    // record pages live here.
    std::string AppDir;
    // The Wine prefix the game's drive letters and registry come from when one is named ($WINEPREFIX): it
    // wins over every other place. Empty: the game is looked for through SearchRoots (on Linux).
    std::filesystem::path WinePrefix;
    // Where members' tools keep their prefixes, searched when WinePrefix is empty.
    platform::PrefixSearchRoots SearchRoots = {};
    // The league site's base address; empty: the one built into the program.
    std::string SiteBase;
    // The file whose CRC-32 and size are the build fingerprint; empty: this program's own executable.
    std::string FingerprintFile;
    platform::Clock& Clock;
    platform::Shell& Shell;
    zvr::Desktop& Desktop;
    platform::LocaleInfo Locale = platform::LocaleInfo::User();
    // Where race reports are kept when the program's folder cannot keep them (read-only or full): a folder
    // in the user's data folder. Empty: nowhere else.
    std::string ReportFallbackFolder = std::string();
    // The entry that starts the program at log-on, written and removed by the Setup panel's "Start when I
    // log on"; none: the box is greyed.
    platform::LogOnStart* LogOn = nullptr;
};

} // namespace zvr
