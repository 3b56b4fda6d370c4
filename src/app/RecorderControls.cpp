#include "app/MainForm.h"

#include "app/RecorderCycleMessages.h"
#include "ui/Desktop.h"

namespace zvr {

void TfrmMain::btnStartRecClick(TObject*) {
    if (tmRecorder->Enabled()) {
        return;
    }
    if (CheckRecordSettings()) {
        StartRecording();
    }
}

// While a pass runs the timer is off, so a click then does nothing: the pass ends by itself and recording
// goes on.
void TfrmMain::btnStopRecClick(TObject*) {
    if (!tmRecorder->Enabled()) {
        return;
    }
    StopRecording();
}

bool TfrmMain::CheckRecordSettings() {
    bool result = true;
    if (cbProfiles->ItemIndex() < 0) {
        GetDesktop().MessageBox(MessageText(CycleMessage::ProfileRequired), Caption, MB_OK);
        ShowPanel(1);
        ActiveControl = cbProfiles;
        result = false;
    }
    if (edMemPass->Text.empty()) {
        GetDesktop().MessageBox(MessageText(CycleMessage::PasswordRequired), Caption, MB_OK);
        ShowPanel(1);
        ActiveControl = edMemPass;
        result = false;
    }
    if (result) {
        sbRecorder->Click();
    } else {
        sbSetup->Click();
    }
    return result;
}

void TfrmMain::StartRecording() {
    if (!edTourCode->Text.empty()) {
        ShowTournamentInfo();
    } else {
        ShowMemberInfo();
    }
    // What the game writes from now on belongs to the next race.
    HighScores().DeleteRecFiles();
    AutoStopPending = false;
    tmRecorder->SetEnabled(true);
    SetRecordingControls(true);
    ShowStatus(MessageText(CycleMessage::RecordingStarted));
}

void TfrmMain::StopRecording() {
    tmRecorder->SetEnabled(false);
    ShowRecordingStopped();
    SetRecordingControls(false);
    ShowStatus(MessageText(CycleMessage::RecordingStopped));
}

void TfrmMain::SetRecordingControls(bool recording) {
    for (TControl* setup : std::initializer_list<TControl*>{rbMemRace, rbTourRace, edMemPass, edTourCode,
                                                            cbProfiles, btnStartRec}) {
        setup->Enabled = !recording;
    }
    btnStopRec->Enabled = recording;
}

} // namespace zvr
