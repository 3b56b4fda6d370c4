// The tray icon's commands (platform/TrayIcon.h): RECORD or STOP and EXIT go through the buttons' own
// handlers, and only when the button itself could be pressed, so the tray skips none of their checks.
#include "app/MainForm.h"

namespace zvr {

std::string TfrmMain::TrayTip() const {
    const std::string state = TitleState();
    return state.empty() ? std::string(kTrayName) : std::string(kTrayName) + " \xE2\x80\x93 " + state;
}

bool TfrmMain::TrayRecordOrStop() {
    if (btnStopRec->Enabled) {
        btnStopRecClick(btnStopRec);
        return true;
    }
    if (btnStartRec->Enabled) {
        btnStartRecClick(btnStartRec);
        return true;
    }
    return false;
}

bool TfrmMain::TrayRecording() const {
    return btnStopRec->Enabled;
}

void TfrmMain::TrayExit() {
    sbExitClick(sbExit);
}

} // namespace zvr
