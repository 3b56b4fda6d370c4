#include "app/MainForm.h"

#include "app/IntText.h"
#include "app/RecorderCycleMessages.h"
#include "platform/Clock.h"
#include "platform/OsVersion.h"
#include "recorder/ProfileLayout.h"
#include "recorder/RaceReport.h"
#include "recorder/RecFileName.h"

#include <algorithm>
#include <exception>

namespace zvr {

namespace {

// The game writes the file within a few seconds of the race's end; anything older is left from before.
constexpr double kFreshnessLimit = 0.0001; // days, 8.64 s
constexpr unsigned kSecondLookDelayMs = 1000;
constexpr int kPostTries = 3;

bool IsAcceptedBikeClass(std::int32_t bike) {
    const auto& classes = profile_layout::BikeClasses;
    return std::find(classes.begin(), classes.end(), bike) != classes.end();
}

} // namespace

// The timer is off for the length of a pass, so passes never overlap and the next one starts a full
// interval after this one ends.
//
// A failure inside a pass (a game file that cannot be read, a limit that is no number) is reported like any
// other, but it must not end recording behind the user's back: the window would still show RECORD greyed
// and STOP could no longer stop anything. The pass's files are deleted, as after any refused race, and the
// timer is armed again.
void TfrmMain::tmRecorderTimer(TObject*) {
    tmRecorder->SetEnabled(false);
    try {
        RecorderPass();
    } catch (...) {
        AppException(this, std::current_exception());
        try {
            HighScores().DeleteRecFiles();
            HighScores().LoadRecSnapshot();
        } catch (...) {
            AppException(this, std::current_exception());
        }
    }
    if (AutoStopPending) {
        StopRecording();
    } else {
        tmRecorder->SetEnabled(true);
    }
}

void TfrmMain::RecorderPass() {
    TFoundRecFiles found = HighScores().FindNewRecFiles();
    if (found.size() == 1 || found.size() == 2) {
        ShowStatus(MessageText(CycleMessage::FilesFound));
        // The game may still be writing the second file of the race.
        Clock.Sleep(kSecondLookDelayMs);
        found = HighScores().FindNewRecFiles();
        bool error = false;
        if (found.empty() || found.size() > 2) {
            ShowStatus(MessageText(CycleMessage::FileCount));
            error = true;
        }
        for (const TFoundRecFile& file : found) {
            const std::optional<double> written = Files.FileAge(file.FullPath);
            if (!written || Clock.Now() - kFreshnessLimit > *written) {
                ShowStatus(MessageText(CycleMessage::StaleFile));
                error = true;
                break;
            }
        }
        if (!error) {
            ProcessRaceFiles(found);
        }
        if (!edTourCode->Text.empty()) {
            ShowStatus(MessageText(CycleMessage::AutoStop));
            AutoStopPending = true;
            ShowPanel(4);
        }
        CleanUpRecFiles();
    }
    if (found.size() > 2) {
        ShowStatus(MessageText(CycleMessage::TooManyFiles));
        CleanUpRecFiles();
    }
}

void TfrmMain::CleanUpRecFiles() {
    HighScores().DeleteRecFiles();
    HighScores().LoadRecSnapshot();
    LoadRecordPages();
}

void TfrmMain::ProcessRaceFiles(const TFoundRecFiles& found) {
    TProfileData profile = ProfileReaders();
    const std::int32_t bike = profile.GetBikeClass();
    if (!IsAcceptedBikeClass(bike)) {
        ShowStatus(MessageText(CycleMessage::BikeClass));
        return;
    }
    // Left at eleven zeros when the profile gives no setup.
    std::vector<std::string> gs(11, "0");
    profile.ReadProfileGS(gs);

    const auto status = [this](const std::string& message) { ShowStatus(message); };
    TRaceReport report(Files, GameDir, Locale, status);
    std::string ft;
    bool error = false;
    int records = 0;
    QuitRaceDetected = false;
    for (const TFoundRecFile& file : found) {
        const TRecEntry entry =
            HighScores().GetNewRecord(file.Type.TypeName, file.FullPath, cbProfiles->Text());
        if (entry.Empty()) {
            ShowStatus(MessageText(CycleMessage::ProfileMismatch) + ProfileMismatchSuffix);
            error = true;
            continue;
        }
        const TRecFileName name = SplitRecFileName(file.FullPath);
        // Leaving a race early makes the game write the hot-lap table again with the time already seen.
        if (StrToInt(name.KindText) == 1) {
            if (LastHotLapTime == entry.Time) {
                QuitRaceDetected = true;
            } else {
                LastHotLapTime = entry.Time;
            }
        }
        const std::uint32_t trackCrc = report.TrackChecksum(file.Type.TypeName, name.Stem);
        ++records;
        if (records == 1) {
            ft = profile.ReadProfileFT(file.Type.TypeName);
            report.AddRaceFields(TRaceFields{
                .Entry = entry,
                .Password = edMemPass->Text,
                .BikeClass = bike,
                .TrackStem = name.Stem,
                .Version = lblVersion->Caption,
                .TrackType = file.Type.TypeName,
                .TrackCrc = trackCrc,
            });
        }
        report.AddRecordPair(records, entry.Time, name.KindText);
    }
    if (error) {
        return;
    }
    if (QuitRaceDetected) {
        ShowStatus(QuitRaceText);
        return;
    }
    PostRaceReport(report, ft, gs, profile);
}

void TfrmMain::PostRaceReport(TRaceReport& report, const std::string& ft, const std::vector<std::string>& gs,
                              const TProfileData& profile) {
    const BuildFingerprint& fingerprint = Fingerprint();
    std::optional<std::string> os;
    if (const std::optional<platform::OsVersionInfo> version = platform::GetOsVersion()) {
        os = platform::OsVersionText(*version);
    }
    report.AddCompletion(TReportCompletion{
        .OnlineMode = OnlineMode,
        .TourCode = edTourCode->Text,
        .FT = ft,
        .GS = gs,
        .RFS = fingerprint.Rfs,
        .RFC = fingerprint.Rfc,
        .OsVersion = os,
        .ReadSS = [&profile] { return profile.ReadProfileSS(); },
        .ReadCT = [&profile] { return profile.ReadProfileCT(); },
        .ReadBMCF = [&profile] { return profile.ReadProfileBMCF(); },
        .BikeResChecksum = [&profile] { return profile.GetBikeResChecksum(); },
    });
    if (!PostWithTries(Site.RaceReportPage + "?" + report.Text(), kPostTries)) {
        ShowStatus(MessageText(CycleMessage::PostFailed));
        return;
    }
    ShowStatus(MessageText(CycleMessage::PostSucceeded));
    JournalAcceptedReport(report.Text());
    ArchiveRecordPage();
    WriteRecordPage(RecordPagePath(), HttpMain->Body);
    wbMain->Navigate(RecordPagePath());
}

} // namespace zvr
