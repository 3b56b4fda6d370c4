/*
 * Switches the toolbar, and with Panel::Tracks the track panel, on or off.
 */
#include "app/MainForm.h"

namespace zvr {

void TfrmMain::SetControlsEnabled(Panel panel, bool enabled) {
    for (TControl* control : tbMain->Children()) {
        control->Enabled = enabled;
    }
    if (panel == Panel::Tracks) {
        for (TControl* control : pnlTrackMgr->Children()) {
            control->Enabled = enabled;
        }
        // Called after the loop, so the no-game state can switch track actions off again.
        KeepNoGameControls();
    }
}

} // namespace zvr
