// Without the game the window still explains itself: the version shows, the Help panel tells how the
// program looks for the game, and the Tracks panel's actions stay off with the reason in their hints
// (they would otherwise work on folders at the drive's root).
#include "app/MainForm.h"

#include "app/Messages.h"
#include "platform/Charset.h"
#include "platform/WinePrefixes.h"

#include <fstream>
#include <vector>

#include "platform/HostFileStreams.h"

namespace zvr {

namespace {

constexpr const char* kNoGameReason = "Motocross Madness 2 was not found on this computer.";
constexpr const char* kHelpFile = "NoGame.htm";

std::string HtmlText(const std::string& text) {
    std::string escaped;
    for (char c : text) {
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
    return escaped;
}

// The page shown in place of the league's help page. Its changing parts, the prefix named by WINEPREFIX
// or the places searched, are host paths and are written as text.
std::string NoGamePage(const std::string& prefix, const std::vector<std::string>& searched) {
    std::string where;
    if (!prefix.empty()) {
        where = "<p>On Linux the game runs under Wine: the registry is read from the Wine prefix named by "
                "<code>WINEPREFIX</code>, here <code>" +
                HtmlText(prefix) +
                "</code>. Start the recorder with the same <code>WINEPREFIX</code> as the game, or type the "
                "game's prefix folder above.</p>\n";
    } else if (!searched.empty()) {
        where = "<p>On Linux the game runs under Wine. <code>WINEPREFIX</code> is not set, so the recorder "
                "looked for a Wine prefix holding the game in these places:</p>\n<ul>";
        for (const std::string& place : searched) {
            where += "<li><code>" + HtmlText(place) + "</code></li>";
        }
        where += "</ul>\n<p>If the game is in a prefix elsewhere, type or paste its folder above and press "
                 "<b>Use prefix</b>; the recorder remembers it.</p>\n";
    }
    return "<!doctype html>\n<html><head><meta charset=\"windows-1252\"><title>Game not found</title>\n"
           "<style>body{background:#000;color:#fff;font:12px Arial,sans-serif;margin:8px}"
           "code{color:#0ff}h1{font-size:14px}</style></head><body>\n"
           "<h1>Motocross Madness 2 was not found</h1>\n"
           "<p>The recorder finds the game through the value <code>HardDriveRootPath</code> of the registry "
           "key "
           "<code>HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Microsoft Games\\Motocross Madness 2</code>, "
           "which the game's installer writes. That folder must hold <code>mcm2.exe</code>.</p>\n" +
           where + "<p>Install or repair the game, then start the recorder again.</p>\n</body></html>\n";
}

} // namespace

void TfrmMain::ShowNoGameState() {
    ShowStatus(texts::shell::kGameNotFound.Reveal(), TSeverity::Warning);
    ShowPanel(Panel::Help);
    sbSetup->Enabled = false;
    sbRecorder->Enabled = false;
    noGame_ = true;
    noGameReason_ = kNoGameReason;
    lblVersion->Caption = GetVersionString();
    KeepNoGameControls();

    // Where prefixes exist, the member may name the game's prefix at once.
    std::vector<std::string> searched;
    std::string prefix;
    if (!winePrefix_.empty()) {
        prefix = platform::Utf8ToAnsi(winePrefix_.string());
    }
    if (platform::HostUsesWinePrefixes()) {
        edGamePrefix->Visible = true;
        btnGamePrefix->Visible = true;
        wbHelp->SetBounds(0, 76, 377, 173);
        if (winePrefix_.empty()) {
            for (const std::string& place : platform::WinePrefixPlaceNames(searchRoots_)) {
                searched.push_back(platform::Utf8ToAnsi(place));
            }
        }
    }

    const std::string page = AppDir + "\\" + kHelpFile;
    try {
        std::ofstream out = platform::OpenOutputFile(Files.HostPath(page));
        out << NoGamePage(prefix, searched);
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
        if (control->Hint.rfind(noGameReason_, 0) != 0) {
            control->Hint = noGameReason_ + " " + control->Hint;
        }
        control->ShowHint = true;
    }
}

} // namespace zvr
