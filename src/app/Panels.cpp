/*
 * Switches the main window between its five panels and answers which one is showing. PanelOf and
 * PanelButton map each Panel to its panel and toolbar button, and ShowPanel and GetCurrentPanel
 * build on them. Also handles the toolbar clicks, the homepage link, the hidden test panel's
 * base64 conversion, and enabling controls while keeping the no-game lock.
 */
#include "app/MainForm.h"

#include "net/Base64.h"
#include "platform/Shell.h"

namespace zvr {

TPanel* TfrmMain::PanelOf(Panel panel) const {
    switch (panel) {
    case Panel::Setup:
        return pnlSetup;
    case Panel::Recorder:
        return pnlRecorder;
    case Panel::Help:
        return pnlAbout;
    case Panel::Records:
        return pnlRecords;
    case Panel::Tracks:
        return pnlTrackMgr;
    }
    return nullptr;
}

TSpeedButton* TfrmMain::PanelButton(Panel panel) const {
    switch (panel) {
    case Panel::Setup:
        return sbSetup;
    case Panel::Recorder:
        return sbRecorder;
    case Panel::Help:
        return sbAbout;
    case Panel::Records:
        return sbRecords;
    case Panel::Tracks:
        return sbTrackMgr;
    }
    return nullptr;
}

// Hides every listed panel first, then shows the one asked for and presses its button if it is not
// already down. A value with no panel shows Setup without pressing its button.
void TfrmMain::ShowPanel(Panel panel) {
    for (Panel each : kPanels) {
        PanelOf(each)->Visible = false;
    }
    if (TPanel* shown = PanelOf(panel)) {
        shown->Visible = true;
        if (!PanelButton(panel)->Down()) {
            PanelButton(panel)->SetDown(true);
        }
    } else {
        pnlSetup->Visible = true;
    }
}

int TfrmMain::GetCurrentPanel() const {
    // Returns the first visible panel in this order (Tracks first) as its enum value, or -1 when
    // none is visible.
    for (Panel panel : {Panel::Tracks, Panel::Setup, Panel::Records, Panel::Recorder, Panel::Help}) {
        if (PanelOf(panel)->Visible) {
            return static_cast<int>(panel);
        }
    }
    return -1;
}

void TfrmMain::sbSetupClick(TObject*) {
    ShowPanel(Panel::Setup);
}

void TfrmMain::sbRecorderClick(TObject*) {
    ShowPanel(Panel::Recorder);
}

void TfrmMain::sbRecordsClick(TObject*) {
    ShowPanel(Panel::Records);
}

void TfrmMain::sbTrackMgrClick(TObject*) {
    ShowPanel(Panel::Tracks);
}

void TfrmMain::sbAboutClick(TObject*) {
    ShowPanel(Panel::Help);
}

void TfrmMain::sbExitClick(TObject*) {
    Close();
}

void TfrmMain::Label3Click(TObject*) {
    Shell.Open(Site.Base);
}

// The racing mode is chosen by the tournament code; the two options are kept only for the settings file.
void TfrmMain::rbRaceToggleClick(TObject*) {}

// Only the shortcut of its hidden sub-item matters.
void TfrmMain::t1Click(TObject*) {}

void TfrmMain::u1Click(TObject*) {
    pnlTest->Visible = true;
    pnlTrackMgr->BringToFront();
}

void TfrmMain::btnUUStuffClick(TObject*) {
    // Edit1 wins when both fields are filled; when both are empty, nothing changes.
    if (!Edit1->Text.empty()) {
        Edit2->Text = EncodeBase64(Edit1->Text);
    } else if (!Edit2->Text.empty()) {
        Edit1->Text = DecodeBase64(Edit2->Text);
    }
}

void TfrmMain::SetControlsEnabled(Panel panel, bool enabled) {
    for (TControl* control : tbMain->Children()) {
        control->Enabled = enabled;
    }
    if (panel == Panel::Tracks) {
        for (TControl* control : pnlTrackMgr->Children()) {
            control->Enabled = enabled;
        }
        // Re-applies the no-game lock after a blanket enable, so the four track actions stay off
        // while the game is missing.
        KeepNoGameControls();
    }
}

} // namespace zvr
