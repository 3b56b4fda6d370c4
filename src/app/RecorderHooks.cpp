/*
 * Wires the form to its recorder. TRecorderParts carries the shared services and site client, plus
 * lambdas that read the Setup panel's fields, the build fingerprint and the online flag, and that
 * drive the timer, status line, panels and browser. The form's button and timer handlers then
 * forward to Recorder, which calls back through these parts. Each lambda captures this and reads
 * its control at call time, so the settings are current at every tick.
 */
#include "app/MainForm.h"

#include "recorder/OnlineMode.h"
#include "ui/Desktop.h"

// The form's recorder and the window parts it uses.
namespace zvr {

TRecorderParts TfrmMain::RecorderParts() {
    return TRecorderParts{
        .Files = Files,
        .Clock = Clock,
        .Locale = Locale,
        .Site = SiteClient,
        .GameDir = [this] { return GameDir; },
        .Settings =
            [this] {
                // SelectedProfile is empty when no list item is chosen, while ProfileText always
                // carries the box's text, typed or not.
                return TRecorderSettings{
                    .SelectedProfile = cbProfiles->ItemIndex() >= 0
                                           ? std::optional<std::string>(cbProfiles->Text())
                                           : std::nullopt,
                    .ProfileText = cbProfiles->Text(),
                    .Password = edMemPass->Text,
                    .TourCode = edTourCode->Text,
                    .Version = lblVersion->Caption,
                };
            },
        .OnlineMode = [this] { return OnlineMode; },
        .Rfc = [this] { return Fingerprint().Rfc; },
        .Rfs = [this] { return Fingerprint().Rfs; },
        .ReportPage = [this] { return Site.RaceReportPage; },
        .ShowStatus = [this](const std::string& message,
                             TSeverity severity) { ShowStatus(message, severity); },
        .NotifyRace = [this](TRaceNotice notice, const std::string& text) { NotifyRace(notice, text); },
        .ReportFailure = [this](std::exception_ptr failure) { AppException(this, failure); },
        .TimerEnabled = [this] { return tmRecorder->Enabled(); },
        .SetTimer = [this](bool enabled) { tmRecorder->SetEnabled(enabled); },
        .SetRecordingControls = [this](bool recording) { SetRecordingControls(recording); },
        .RefuseStart =
            [this](const std::string& text, TRecorderField field) {
                // A refused start shows the reason, switches to the Setup panel and puts focus on
                // the offending field: the profile list for Profile, the password box for any
                // other field.
                GetDesktop().MessageBox(text, Caption, MB_OK);
                ShowPanel(Panel::Setup);
                ActiveControl = field == TRecorderField::Profile ? static_cast<TControl*>(cbProfiles)
                                                                 : static_cast<TControl*>(edMemPass);
            },
        .ShowCheckedPanel =
            [this](bool passed) {
                // Clicking the toolbar button switches panels as the member would: Recorder after
                // a passed check, Setup after a failed one.
                if (passed) {
                    sbRecorder->Click();
                } else {
                    sbSetup->Click();
                }
            },
        .ShowStartPage =
            [this](bool tournament) {
                if (tournament) {
                    ShowTournamentInfo();
                } else {
                    ShowMemberInfo();
                }
            },
        .ShowStoppedPage = [this] { ShowRecordingStopped(); },
        .JournalAccepted = [this](const std::string& reportText) { JournalAcceptedReport(reportText); },
        .KeepRecordPage =
            [this](const std::string& reply, double raced) {
                // An empty name means no race page was kept, so the browser falls back to the
                // current record page.
                const std::string kept = RecordHistory.KeepRacePage(reply, raced);
                wbMain->Navigate(kept.empty() ? RecordPagePath() : kept);
            },
        .ReloadRecords = [this] { LoadRecordPages(); },
        .ShowRecords = [this] { ShowPanel(Panel::Records); },
        .ShowReplyPage =
            [this](const std::string& reply) {
                // A reply that cannot be written is dropped without showing anything; the
                // navigation runs only after a successful write.
                const std::string path = AppDir + "\\" + ReplyPageName;
                try {
                    Files.WriteFileAtomic(path, reply);
                    wbMain->Navigate(path);
                } catch (const std::exception&) {
                    // The status line already names what the site answered.
                }
            },
        .OutboxFolder = [this] { return AppDir + "\\Outbox"; },
        .OutboxFallbackFolder = [this] { return ReportFallbackFolder; },
        .UnsentChanged = [this] { ShowUnsentReports(); },
        .Confirm =
            [this](const std::string& question) {
                // True only when the member answers Yes.
                return GetDesktop().MessageBox(question, "", MB_YESNO) == IDYES;
            },
        .ShowRecorderPanel = [this] { ShowPanel(Panel::Recorder); },
    };
}

void TfrmMain::btnStartRecClick(TObject*) {
    Recorder.StartClicked();
}
void TfrmMain::btnStopRecClick(TObject*) {
    Recorder.StopClicked();
}
void TfrmMain::tmRecorderTimer(TObject*) {
    Recorder.TimerTick();
}
bool TfrmMain::CheckRecordSettings() {
    return Recorder.CheckSettings();
}

// The setup controls and RECORD are usable only while not recording, and STOP only while
// recording, so the two buttons are never enabled together.
void TfrmMain::SetRecordingControls(bool recording) {
    for (TControl* setup : std::initializer_list<TControl*>{rbMemRace, rbTourRace, edMemPass, edTourCode,
                                                            cbProfiles, btnStartRec}) {
        setup->Enabled = !recording;
    }
    btnStopRec->Enabled = recording;
}

// Re-decided at every tick with no memory: a game connection seen once switches the mode for one interval.
void TfrmMain::tmOnlineTimer(TObject*) {
    OnlineMode = IsMultiplayerActive();
    if (OnlineMode) {
        // Green caption for multiplayer, red for offline. The label is rewritten at every tick
        // even when the mode did not change.
        lblOnlineStatus->Caption = "MULTI-PLAYER MODE";
        lblOnlineStatus->Font.Color = clGreen;
    } else {
        lblOnlineStatus->Caption = "OFFLINE MODE";
        lblOnlineStatus->Font.Color = clRed;
    }
}

} // namespace zvr
