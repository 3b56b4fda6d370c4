#include "app/MainForm.h"

namespace zvr {

void TfrmMain::SetControlsEnabled(int panel, bool enabled) {
    for (TControl* control : tbMain->Children()) {
        control->Enabled = enabled;
    }
    if (panel == 5) {
        for (TControl* control : pnlTrackMgr->Children()) {
            control->Enabled = enabled;
        }
        KeepNoGameControls();
    }
}

} // namespace zvr
