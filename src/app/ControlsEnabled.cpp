#include "app/MainForm.h"

#include "ui/Desktop.h"

namespace zvr {

void TfrmMain::SetControlsEnabled(Panel panel, bool enabled) {
    for (TControl* control : tbMain->Children()) {
        control->Enabled = enabled;
    }
    if (panel == Panel::Tracks) {
        for (TControl* control : pnlTrackMgr->Children()) {
            control->Enabled = enabled;
        }
    }
}

TBusyScope TfrmMain::TracksBusy() {
    return TBusyScope(GetDesktop().Screen,
                      [this](bool enabled) { SetControlsEnabled(Panel::Tracks, enabled); });
}

} // namespace zvr
