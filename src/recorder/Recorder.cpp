#include "recorder/Recorder.h"

#include "platform/IntText.h"
#include "platform/OsVersion.h"
#include "recorder/OnlineMode.h"
#include "recorder/ProfileLayout.h"
#include "recorder/RecFileName.h"
#include "recorder/RecorderMessages.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace zvr {

namespace {

// The game writes the file within a few seconds of the race's end; anything older is left from before.
constexpr double kFreshnessLimit = 0.0001; // days, 8.64 s
constexpr unsigned kSecondLookDelayMs = 1000;

bool IsAcceptedBikeClass(std::int32_t bike) {
    const auto& classes = profile_layout::BikeClasses;
    return std::find(classes.begin(), classes.end(), bike) != classes.end();
}

} // namespace

TRecorder::TRecorder(TRecorderParts parts)
    : parts_(std::move(parts)), highScores_(parts_.Files, std::string()),
      outbox_(parts_.Files, [this] { return parts_.OutboxFolder(); }) {}

bool TRecorder::HasOutbox() const {
    return static_cast<bool>(parts_.OutboxFolder);
}

THighScoreFiles& TRecorder::HighScores() {
    highScores_.SetGameDir(parts_.GameDir());
    return highScores_;
}

TProfileData TRecorder::ProfileReaders() {
    TProfileSources sources{
        .SelectedProfile = [this] { return parts_.Settings().SelectedProfile; },
        .OnlineMode = [this] { return parts_.OnlineMode(); },
        .MultiplayerActive = [] { return IsMultiplayerActive(); },
    };
    return TProfileData(parts_.Files, parts_.GameDir(), std::move(sources), parts_.Locale, parts_.ShowStatus);
}

void TRecorder::StartClicked() {
    if (parts_.TimerEnabled()) {
        return;
    }
    if (CheckSettings()) {
        Start();
    }
}

// While a pass runs the timer is off, so a click then does nothing: the pass ends by itself and recording
// goes on.
void TRecorder::StopClicked() {
    if (!parts_.TimerEnabled()) {
        return;
    }
    Stop();
}

bool TRecorder::CheckSettings() {
    bool result = true;
    if (!parts_.Settings().SelectedProfile) {
        parts_.RefuseStart(texts::recorder::kProfileRequired.Reveal(), TRecorderField::Profile);
        result = false;
    }
    if (parts_.Settings().Password.empty()) {
        parts_.RefuseStart(texts::recorder::kPasswordRequired.Reveal(), TRecorderField::Password);
        result = false;
    }
    parts_.ShowCheckedPanel(result);
    return result;
}

void TRecorder::Start() {
    parts_.ShowStartPage(!parts_.Settings().TourCode.empty());
    // What the game writes from now on belongs to the next race.
    HighScores().DeleteRecFiles();
    AutoStopPending = false;
    parts_.SetTimer(true);
    parts_.SetRecordingControls(true);
    parts_.ShowStatus(texts::recorder::kRecordingStarted.Reveal());
    if (SendOutbox(false)) {
        parts_.ReloadRecords();
    }
}

void TRecorder::Stop() {
    parts_.SetTimer(false);
    parts_.ShowStoppedPage();
    parts_.SetRecordingControls(false);
    parts_.ShowStatus(texts::recorder::kRecordingStopped.Reveal());
}

// The timer is off for the length of a pass, so passes never overlap and the next one starts a full
// interval after this one ends.
//
// A failure inside a pass (a game file that cannot be read, a limit that is no number) is reported like any
// other, but it must not end recording behind the user's back: the window would still show RECORD greyed
// and STOP could no longer stop anything. The pass's files are deleted, as after any refused race, and the
// timer is armed again.
void TRecorder::TimerTick() {
    parts_.SetTimer(false);
    try {
        Pass();
    } catch (...) {
        parts_.ReportFailure(std::current_exception());
        try {
            HighScores().DeleteRecFiles();
            HighScores().LoadRecSnapshot();
        } catch (...) {
            parts_.ReportFailure(std::current_exception());
        }
    }
    if (AutoStopPending) {
        Stop();
    } else {
        parts_.SetTimer(true);
    }
}

void TRecorder::Pass() {
    TFoundRecFiles found = HighScores().FindNewRecFiles();
    if (found.size() == 1 || found.size() == 2) {
        // The one site client is busy (a Rebuild, an Update or a query waits for the network while the loop
        // runs this pass): the race stays where the game wrote it, for the next pass.
        if (parts_.Site.Busy()) {
            KeepWaiting(found);
            return;
        }
        // A tournament race ends recording whatever happens to it later in the pass, a failure included.
        const bool tournament = !parts_.Settings().TourCode.empty();
        try {
            CheckAndProcess(found);
        } catch (const EProfileUnreadable& unreadable) {
            // Not the race's fault: it stays where the game wrote it, and the next pass tries again while
            // it is fresh (the game may still be writing the profile). A race that grows old meanwhile goes
            // the way of every stale race.
            parts_.ShowStatus(unreadable.what());
            if (tournament) {
                AutoStop();
            }
            return;
        } catch (...) {
            if (tournament) {
                AutoStop();
            }
            throw;
        }
        if (tournament) {
            AutoStop();
        }
        CleanUpRecFiles();
    }
    if (found.size() > 2) {
        parts_.ShowStatus(texts::recorder::kTooManyFiles.Reveal());
        CleanUpRecFiles();
    }
}

void TRecorder::CheckAndProcess(TFoundRecFiles& found) {
    parts_.ShowStatus(texts::recorder::kFilesFound.Reveal());
    // The game may still be writing the second file of the race.
    parts_.Clock.Sleep(kSecondLookDelayMs);
    found = HighScores().FindNewRecFiles();
    bool error = false;
    if (found.empty() || found.size() > 2) {
        parts_.ShowStatus(texts::recorder::kFileCount.Reveal());
        error = true;
    }
    for (const TFoundRecFile& file : found) {
        const std::optional<double> written = parts_.Files.FileAge(file.FullPath);
        const auto waited = waitedFresh_.find(file.FullPath);
        if (written && waited != waitedFresh_.end() && waited->second == *written) {
            continue;
        }
        if (!written || parts_.Clock.Now() - kFreshnessLimit > *written) {
            parts_.ShowStatus(texts::recorder::kStaleFile.Reveal());
            error = true;
            break;
        }
    }
    if (!error) {
        ProcessRaceFiles(found);
    }
}

// A file that was fresh when the race had to wait counts as fresh while it stays as it was.
void TRecorder::KeepWaiting(const TFoundRecFiles& found) {
    for (const TFoundRecFile& file : found) {
        const std::optional<double> written = parts_.Files.FileAge(file.FullPath);
        if (written && parts_.Clock.Now() - kFreshnessLimit <= *written) {
            waitedFresh_.emplace(file.FullPath, *written);
        }
    }
    parts_.ShowStatus(texts::recorder::kWaitingForSite.Reveal());
}

void TRecorder::AutoStop() {
    parts_.ShowStatus(texts::recorder::kAutoStop.Reveal());
    AutoStopPending = true;
    parts_.ShowRecords();
}

void TRecorder::CleanUpRecFiles() {
    waitedFresh_.clear();
    HighScores().DeleteRecFiles();
    HighScores().LoadRecSnapshot();
    parts_.ReloadRecords();
}

void TRecorder::ProcessRaceFiles(const TFoundRecFiles& found) {
    TProfileData profile = ProfileReaders();
    const std::int32_t bike = profile.GetBikeClass();
    if (!IsAcceptedBikeClass(bike)) {
        parts_.ShowStatus(texts::recorder::kBikeClass.Reveal());
        return;
    }
    // Left at eleven zeros when the profile gives no setup.
    std::vector<std::string> gs(11, "0");
    profile.ReadProfileGS(gs);

    TRaceReport report(parts_.Files, parts_.GameDir(), parts_.Locale, parts_.ShowStatus);
    std::string ft;
    bool error = false;
    int records = 0;
    QuitRaceDetected = false;
    for (const TFoundRecFile& file : found) {
        const TRecEntry entry =
            HighScores().GetNewRecord(file.Type.TypeName, file.FullPath, parts_.Settings().ProfileText);
        if (entry.Empty()) {
            parts_.ShowStatus(texts::recorder::kProfileMismatch.Reveal() + texts::recorder::kProfileMismatchSuffix);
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
                .Password = parts_.Settings().Password,
                .BikeClass = bike,
                .TrackStem = name.Stem,
                .Version = parts_.Settings().Version,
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
        parts_.ShowStatus(texts::recorder::kQuitRace);
        return;
    }
    PostRaceReport(report, ft, gs, profile);
}

void TRecorder::PostRaceReport(TRaceReport& report, const std::string& ft, const std::vector<std::string>& gs,
                               const TProfileData& profile) {
    const std::string rfs = parts_.Rfs();
    const std::string rfc = parts_.Rfc();
    std::optional<std::string> os;
    if (const std::optional<platform::OsVersionInfo> version = platform::GetOsVersion()) {
        os = platform::OsVersionText(*version);
    }
    report.AddCompletion(TReportCompletion{
        .OnlineMode = parts_.OnlineMode(),
        .TourCode = parts_.Settings().TourCode,
        .FT = ft,
        .GS = gs,
        .RFS = rfs,
        .RFC = rfc,
        .OsVersion = os,
        .ReadSS = [&profile] { return profile.ReadProfileSS(); },
        .ReadCT = [&profile] { return profile.ReadProfileCT(); },
        .ReadBMCF = [&profile] { return profile.ReadProfileBMCF(); },
        .BikeResChecksum = [&profile] { return profile.GetBikeResChecksum(); },
    });
    const std::string body = report.Text();
    std::optional<std::string> kept;
    if (HasOutbox()) {
        try {
            kept = outbox_.Add(body);
            NoteUnsentChanged();
        } catch (const std::exception&) {
            parts_.ShowStatus(texts::recorder::kOutboxNotWritten.Reveal());
        }
    }
    const TPostResult result = PostBody(body);
    if (kept) {
        Settle(*kept, result);
    }
    if (result.Accepted()) {
        SendOutbox(false);
    }
}

void TRecorder::Settle(const std::string& name, const TPostResult& result) {
    if (result.Accepted()) {
        outbox_.Remove(name);
        NoteUnsentChanged();
        return;
    }
    if (result.Outcome == TPostOutcome::Refused) {
        outbox_.MarkRefused(name, parts_.Site.Reply());
    }
    parts_.ShowStatus(UnsentText(outbox_.Count()));
    NoteUnsentChanged();
}

void TRecorder::NoteUnsentChanged() {
    if (parts_.UnsentChanged) {
        parts_.UnsentChanged();
    }
}

std::optional<std::string> TRecorder::OldestRefused() const {
    if (!HasOutbox()) {
        return std::nullopt;
    }
    for (const std::string& name : outbox_.Names()) {
        if (outbox_.Refused(name)) {
            return name;
        }
    }
    return std::nullopt;
}

// Shown the way a refusal is shown right after its post: a copy in the program's folder, never the Outbox
// folder, which holds the member's password in every report.
void TRecorder::ShowRefusedReply() {
    const std::optional<std::string> name = OldestRefused();
    if (!name || !parts_.ShowReplyPage) {
        return;
    }
    parts_.ShowReplyPage(parts_.Files.ReadFile(outbox_.RefusedPage(*name)));
    if (parts_.ShowRecorderPanel) {
        parts_.ShowRecorderPanel();
    }
}

void TRecorder::DeleteRefused() {
    const std::optional<std::string> name = OldestRefused();
    if (!name || !parts_.Confirm || !parts_.Confirm(texts::recorder::kDeleteRefusedQuestion.Reveal())) {
        return;
    }
    // The member may have sent it in the meantime, while the question was open.
    if (OldestRefused() != name) {
        return;
    }
    outbox_.Remove(*name);
    parts_.ShowStatus(texts::recorder::kRefusedDeleted.Reveal());
    NoteUnsentChanged();
}

std::size_t TRecorder::UnsentCount() const {
    return HasOutbox() ? outbox_.Count() : 0;
}

void TRecorder::SendOutboxNow() {
    if (SendOutbox(true)) {
        parts_.ReloadRecords();
    }
}

// Oldest first, one at a time; a report the site refused waits for the member unless the member sends it.
// A failure that is no refusal ends the round: the site is in trouble, and the rest waits for the next one.
bool TRecorder::SendOutbox(bool refusedToo) {
    bool accepted = false;
    if (!HasOutbox()) {
        return accepted;
    }
    for (const std::string& name : outbox_.Names()) {
        if (!refusedToo && outbox_.Refused(name)) {
            continue;
        }
        if (parts_.Site.Busy()) {
            break;
        }
        const TPostResult result = PostBody(outbox_.Body(name));
        Settle(name, result);
        accepted = accepted || result.Accepted();
        if (!result.Accepted() && result.Outcome != TPostOutcome::Refused) {
            break;
        }
    }
    return accepted;
}

// A reply the site did not accept is shown so the member can read it, but it is no record page and the
// newest record page stays the newest.
TPostResult TRecorder::PostBody(const std::string& body) {
    const TPostResult result = parts_.Site.PostReport(parts_.ReportPage() + "?" + body, PostTries);
    if (result.Accepted()) {
        parts_.ShowStatus(texts::recorder::kPostSucceeded.Reveal());
        if (parts_.JournalAccepted) {
            parts_.JournalAccepted(body);
        }
        parts_.KeepRecordPage(parts_.Site.Reply());
        return result;
    }
    if (result.Outcome == TPostOutcome::NoConnection) {
        parts_.ShowStatus(texts::recorder::kPostFailed.Reveal());
        return result;
    }
    parts_.ShowStatus(PostResultText(result));
    if (parts_.ShowReplyPage && !parts_.Site.Reply().empty()) {
        parts_.ShowReplyPage(parts_.Site.Reply());
    }
    return result;
}

} // namespace zvr
