// Without the game the window still explains itself: the version shows, the Help panel tells how the
// program looks for the game, and the Tracks panel's actions stay off with the reason in their hints
// (they would otherwise work on folders at the drive's root).
#include "app/MainForm.h"

#include "platform/Charset.h"

#include <fstream>

#include "platform/HostFileStreams.h"

namespace zvr {

namespace {

constexpr const char* kNoGameReason = "Motocross Madness 2 was not found on this computer.";
constexpr const char* kHelpFile = "NoGame.htm";

// The page shown in place of the league's help page. Its one changing part, the prefix, is the host's
// path and is written as text.
std::string NoGamePage(const std::string& prefix) {
    std::string escaped;
    for (char c : prefix) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return "<!doctype html>\n<html><head><meta charset=\"windows-1252\"><title>Game not found</title>\n"
           "<style>body{background:#000;color:#fff;font:12px Arial,sans-serif;margin:8px}"
           "code{color:#0ff}h1{font-size:14px}</style></head><body>\n"
           "<h1>Motocross Madness 2 was not found</h1>\n"
           "<p>The recorder finds the game through the value <code>HardDriveRootPath</code> of the registry "
           "key "
           "<code>HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Microsoft Games\\Motocross Madness 2</code>, "
           "which the game's installer writes. That folder must hold <code>mcm2.exe</code>.</p>\n"
           "<p>On Linux the game runs under Wine: the registry is read from the Wine prefix named by "
           "<code>WINEPREFIX</code> (default <code>~/.wine</code>), here <code>" +
           escaped +
           "</code>. Start the recorder with the same <code>WINEPREFIX</code> as the game.</p>\n"
           "<p>Install or repair the game, then start the recorder again.</p>\n</body></html>\n";
}

} // namespace

void TfrmMain::ShowNoGameState() {
    noGame_ = true;
    lblVersion->Caption = GetVersionString();
    KeepNoGameControls();

    const std::string page = AppDir + "\\" + kHelpFile;
    try {
        std::ofstream out = platform::OpenOutputFile(Files.HostPath(page));
        out << NoGamePage(platform::Utf8ToAnsi(Files.Paths().Prefix().string()));
        out.close();
        if (out) {
            wbHelp->Navigate(page);
        }
    } catch (const std::exception&) {
        // A folder that cannot be written leaves the help browser empty; the status line already says why.
    }
}

void TfrmMain::KeepNoGameControls() {
    if (!noGame_) {
        return;
    }
    for (TControl* control : {static_cast<TControl*>(cbTMType), static_cast<TControl*>(Button2),
                              static_cast<TControl*>(Button4), static_cast<TControl*>(Button3)}) {
        control->Enabled = false;
        if (control->Hint.rfind(kNoGameReason, 0) != 0) {
            control->Hint = std::string(kNoGameReason) + " " + control->Hint;
        }
        control->ShowHint = true;
    }
}

} // namespace zvr
