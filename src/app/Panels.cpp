#include "app/MainForm.h"

#include "net/Base64.h"
#include "platform/Shell.h"

namespace zvr {

TPanel* TfrmMain::PanelByNumber(int panel) const {
    switch (panel) {
    case 1:
        return pnlSetup;
    case 2:
        return pnlRecorder;
    case 3:
        return pnlAbout;
    case 4:
        return pnlRecords;
    case 5:
        return pnlTrackMgr;
    default:
        return nullptr;
    }
}

TSpeedButton* TfrmMain::PanelButton(int panel) const {
    switch (panel) {
    case 1:
        return sbSetup;
    case 2:
        return sbRecorder;
    case 3:
        return sbAbout;
    case 4:
        return sbRecords;
    case 5:
        return sbTrackMgr;
    default:
        return nullptr;
    }
}

void TfrmMain::ShowPanel(int panel) {
    for (int n = 1; n <= 5; ++n) {
        PanelByNumber(n)->Visible = false;
    }
    if (TPanel* shown = PanelByNumber(panel)) {
        shown->Visible = true;
        if (!PanelButton(panel)->Down()) {
            PanelButton(panel)->SetDown(true);
        }
    } else {
        pnlSetup->Visible = true;
    }
}

int TfrmMain::GetCurrentPanel() const {
    for (int panel : {5, 1, 4, 2, 3}) {
        if (PanelByNumber(panel)->Visible) {
            return panel;
        }
    }
    return -1;
}

void TfrmMain::sbSetupClick(TObject*) {
    ShowPanel(1);
}

void TfrmMain::sbRecorderClick(TObject*) {
    ShowPanel(2);
}

void TfrmMain::sbRecordsClick(TObject*) {
    ShowPanel(4);
}

void TfrmMain::sbTrackMgrClick(TObject*) {
    ShowPanel(5);
}

void TfrmMain::sbAboutClick(TObject*) {
    ShowPanel(3);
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
    if (!Edit1->Text.empty()) {
        Edit2->Text = EncodeBase64(Edit1->Text);
    } else if (!Edit2->Text.empty()) {
        Edit1->Text = DecodeBase64(Edit2->Text);
    }
}

} // namespace zvr
