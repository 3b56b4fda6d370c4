#include "app/MainForm.h"

#include "recorder/OnlineMode.h"

namespace zvr {

// Re-decided at every tick with no memory: a game connection seen once switches the mode for one interval.
void TfrmMain::tmOnlineTimer(TObject*) {
    OnlineMode = IsMultiplayerActive();
    if (OnlineMode) {
        lblOnlineStatus->Caption = "MULTI-PLAYER MODE";
        lblOnlineStatus->Font.Color = clGreen;
    } else {
        lblOnlineStatus->Caption = "OFFLINE MODE";
        lblOnlineStatus->Font.Color = clRed;
    }
}

} // namespace zvr
