#include "recorder/Recorder.h"

#include "net/SiteMessages.h"
#include "platform/Crc32.h"
#include "platform/IntText.h"
#include "platform/OsVersion.h"
#include "recorder/OnlineMode.h"
#include "recorder/ProfileLayout.h"
#include "recorder/RecFileName.h"
#include "recorder/RecorderMessages.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <utility>

namespace zvr {

namespace {

constexpr const char* kRunMarkerName = "recording.run";
// Days; reports not delivered are tried at most this often while recording and idle (one minute).
constexpr double kRoundInterval = 1.0 / (24 * 60);

std::string NumberText(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The game writes the file within a few seconds of the race's end; anything older is left from before.
constexpr double kFreshnessLimit = 0.0001; // days, 8.64 s
constexpr unsigned kSecondLookDelayMs = 1000;

bool IsAcceptedBikeClass(std::int32_t bike) {
    const auto& classes = profile_layout::BikeClasses;
    return std::find(classes.begin(), classes.end(), bike) != classes.end();
}

} // namespace

TRecorder::TRecorder(TRecorderParts parts)
    : parts_(std::move(parts)), highScores_(parts_.Files, std::string()), outbox_(parts_.Files, [this] {
          std::vector<std::string> folders;
          if (parts_.OutboxFolder) {
              folders.push_back(parts_.OutboxFolder());
              if (parts_.OutboxFallbackFolder) {
                  folders.push_back(parts_.OutboxFallbackFolder());
              }
          }
          return folders;
      }) {}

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
    // A race the last run left unread is taken before its files go; a failure in it must not keep
    // recording from starting.
    try {
        TakeLeftRace();
    } catch (...) {
        parts_.ReportFailure(std::current_exception());
    }
    // What the game writes from now on belongs to the next race.
    HighScores().DeleteRecFiles();
    // Without the marker a race left by a kill is deleted at the next RECORD, as it always was.
    if (HasOutbox()) {
        outbox_.WriteSideFile(kRunMarkerName, std::string());
    }
    AutoStopPending = false;
    parts_.SetTimer(true);
    parts_.SetRecordingControls(true);
    parts_.ShowStatus(texts::recorder::kRecordingStarted.Reveal(), TSeverity::Information);
    lastRound_ = parts_.Clock.Now();
    if (SendDueReports(PostTries)) {
        parts_.ReloadRecords();
    }
}

void TRecorder::Stop() {
    if (const std::string marker = RunMarkerPath(); !marker.empty()) {
        parts_.Files.DeleteFile(marker);
    }
    parts_.SetTimer(false);
    parts_.ShowStoppedPage();
    parts_.SetRecordingControls(false);
    parts_.ShowStatus(texts::recorder::kRecordingStopped.Reveal(), TSeverity::Information);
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
    if (found.empty()) {
        // Idle: the oldest report that never reached the site is tried once, at most once a minute, so a
        // site still down costs the window one connection attempt.
        const double now = parts_.Clock.Now();
        if (now - lastRound_ >= kRoundInterval && !parts_.Site.Busy() && HasDueReports()) {
            lastRound_ = now;
            if (SendDueReports(1)) {
                parts_.ReloadRecords();
            }
        }
        return;
    }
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
            parts_.ShowStatus(unreadable.what(), TSeverity::Warning);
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
        parts_.ShowStatus(texts::recorder::kTooManyFiles.Reveal(), TSeverity::Warning);
        CleanUpRecFiles();
    }
}

void TRecorder::CheckAndProcess(TFoundRecFiles& found) {
    parts_.ShowStatus(texts::recorder::kFilesFound.Reveal(), TSeverity::Information);
    // The game may still be writing the second file of the race.
    parts_.Clock.Sleep(kSecondLookDelayMs);
    found = HighScores().FindNewRecFiles();
    bool error = false;
    if (found.empty() || found.size() > 2) {
        parts_.ShowStatus(texts::recorder::kFileCount.Reveal(), TSeverity::Warning);
        error = true;
    }
    for (const TFoundRecFile& file : found) {
        const std::optional<double> written = parts_.Files.FileAge(file.FullPath);
        const auto waited = waitedFresh_.find(file.FullPath);
        if (written && waited != waitedFresh_.end() && waited->second == *written) {
            continue;
        }
        if (!written || parts_.Clock.Now() - kFreshnessLimit > *written) {
            parts_.ShowStatus(texts::recorder::kStaleFile.Reveal(), TSeverity::Warning);
            error = true;
            break;
        }
    }
    if (!error) {
        raced_ = RaceTime(found);
        identity_ = FilesIdentity(found);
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
    parts_.ShowStatus(texts::recorder::kWaitingForSite.Reveal(), TSeverity::Information);
}

void TRecorder::AutoStop() {
    Tell(texts::recorder::kAutoStop.Reveal(), TSeverity::Information, TRaceNotice::RecordingStopped);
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
        parts_.ShowStatus(texts::recorder::kBikeClass.Reveal(), TSeverity::Warning);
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
            parts_.ShowStatus(texts::recorder::kProfileMismatch.Reveal() +
                                  texts::recorder::kProfileMismatchSuffix,
                              TSeverity::Warning);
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
        parts_.ShowStatus(texts::recorder::kQuitRace, TSeverity::Warning);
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
    KeepAndPost(report.Text());
}

double TRecorder::RaceTime(const TFoundRecFiles& found) const {
    double raced = 0;
    for (const TFoundRecFile& file : found) {
        raced = std::max(raced, parts_.Files.FileAge(file.FullPath).value_or(0));
    }
    return raced > 0 ? raced : parts_.Clock.Now();
}

// The bytes are part of it: two races' tables differ in their times even when their last writes fall within
// one two-second step of the file times.
std::string TRecorder::FilesIdentity(const TFoundRecFiles& found) const {
    std::string identity;
    for (const TFoundRecFile& file : found) {
        std::string bytes;
        try {
            bytes = parts_.Files.ReadFile(file.FullPath);
        } catch (const std::exception&) {
            // Named by its path and time alone.
        }
        const std::uint32_t crc =
            Crc32Update(0xFFFFFFFFu, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) ^
            0xFFFFFFFFu;
        identity += (identity.empty() ? "" : "|") + file.FullPath + "@" +
                    NumberText(parts_.Files.FileAge(file.FullPath).value_or(0)) + "#" + std::to_string(crc);
    }
    return identity;
}

std::string TRecorder::RunMarkerPath() const {
    return HasOutbox() ? outbox_.SideFile(kRunMarkerName) : std::string();
}

bool TRecorder::AlreadyTaken(const std::string& identity) const {
    if (const std::string marker = RunMarkerPath(); !marker.empty()) {
        const std::string text = parts_.Files.ReadFile(marker);
        if (text.find("Taken=" + identity + "\n") != std::string::npos) {
            return true;
        }
    }
    for (const std::string& name : outbox_.Names()) {
        if (outbox_.Report(name).Source == identity) {
            return true;
        }
    }
    return false;
}

// Written before the report goes, so at every moment either the marker or the report tells that these
// files were taken.
void TRecorder::NoteTaken(const std::string& identity) const {
    const std::string marker = RunMarkerPath();
    if (marker.empty() || identity.empty()) {
        return;
    }
    try {
        parts_.Files.WriteFileAtomic(marker, parts_.Files.ReadFile(marker) + "Taken=" + identity + "\n");
    } catch (const std::exception&) {
        // The report's removal below is then the only record; a kill right there could take the files again.
    }
}

// A run that ended without STOP (a kill, a crash) may have left the files of a race it never read: they are
// that race, checked as any other but for their age, which tells nothing after a restart.
void TRecorder::TakeLeftRace() {
    if (RunMarkerPath().empty()) {
        return;
    }
    TFoundRecFiles found = HighScores().FindNewRecFiles();
    if (found.empty() || found.size() > 2) {
        return;
    }
    const std::string identity = FilesIdentity(found);
    if (AlreadyTaken(identity)) {
        return;
    }
    parts_.ShowStatus(texts::recorder::kLeftRaceFound.Reveal(), TSeverity::Information);
    raced_ = RaceTime(found);
    identity_ = identity;
    ProcessRaceFiles(found);
}

void TRecorder::KeepAndPost(const std::string& body) {
    if (!HasOutbox()) {
        PostUnkept(body);
        return;
    }
    // Older races that never reached the site go first.
    SendDueReports(PostTries);
    const bool behind = HasDueReports();
    std::string name;
    try {
        name = outbox_.Add(body, raced_, behind ? TReportState::NotSent : TReportState::Sending, identity_);
    } catch (const std::exception&) {
        parts_.ShowStatus(texts::recorder::kOutboxNotWritten.Reveal(), TSeverity::Failure);
        PostUnkept(body);
        return;
    }
    if (const std::string folder = outbox_.FolderOf(name); folder != parts_.OutboxFolder()) {
        parts_.ShowStatus(texts::recorder::kKeptElsewhere.Reveal() + folder, TSeverity::Warning);
    }
    NoteUnsentChanged();
    if (behind) {
        const bool tournament = !ReportField(body, "TC").empty();
        parts_.ShowStatus(tournament ? texts::recorder::kNotSentTournament.Reveal()
                                     : texts::recorder::kNotSentWillRetry.Reveal(),
                          TSeverity::Failure);
        parts_.ShowStatus(UnsentText(outbox_.Count()), TSeverity::Information);
        return;
    }
    PostKept(name, PostTries);
}

void TRecorder::PostUnkept(const std::string& body) {
    const TPostResult result = parts_.Site.PostReport(parts_.ReportPage() + "?" + body, PostTries);
    if (result.Accepted()) {
        Tell(texts::recorder::kPostSucceeded.Reveal(), TSeverity::Information, TRaceNotice::Posted);
        if (parts_.JournalAccepted) {
            parts_.JournalAccepted(body);
        }
        parts_.KeepRecordPage(parts_.Site.Reply(), raced_);
        return;
    }
    TellOutcome(result, !ReportField(body, "TC").empty(), false);
}

// The report is marked as being sent before the connection is made: found so after a kill, its post was
// interrupted and the site may have it.
TPostResult TRecorder::PostKept(const std::string& name, int tries) {
    const TWaitingReport report = outbox_.Report(name);
    const std::string body = outbox_.Body(name);
    outbox_.SetState(name, TReportState::Sending, 0, std::string());
    const TPostResult result = parts_.Site.PostReport(parts_.ReportPage() + "?" + body, tries);
    // The idle rounds count from the last word with the site, so a report that just failed waits a minute.
    lastRound_ = parts_.Clock.Now();
    if (result.Accepted()) {
        Tell(texts::recorder::kPostSucceeded.Reveal(), TSeverity::Information, TRaceNotice::Posted);
        if (parts_.JournalAccepted) {
            parts_.JournalAccepted(body);
        }
        parts_.KeepRecordPage(parts_.Site.Reply(), report.Raced);
        NoteTaken(report.Source);
        outbox_.Remove(name);
        NoteUnsentChanged();
        return result;
    }
    const TReportState state = result.NotDelivered()                     ? TReportState::NotSent
                               : result.Outcome == TPostOutcome::Refused ? TReportState::Refused
                                                                         : TReportState::Uncertain;
    outbox_.SetState(name, state, result.Status, parts_.Site.Reply());
    TellOutcome(result, !report.TourCode.empty(), true);
    parts_.ShowStatus(UnsentText(outbox_.Count()), TSeverity::Information);
    NoteUnsentChanged();
    return result;
}

// A reply the site did not accept is shown so the member can read it, but it is no record page and the
// newest record page stays the newest.
void TRecorder::TellOutcome(const TPostResult& result, bool tournament, bool kept) {
    if (result.NotDelivered()) {
        Tell(texts::recorder::kPostFailed.Reveal(), TSeverity::Failure, TRaceNotice::NotPosted);
        if (kept) {
            parts_.ShowStatus(tournament ? texts::recorder::kNotSentTournament.Reveal()
                                         : texts::recorder::kNotSentWillRetry.Reveal(),
                              TSeverity::Failure);
        }
        return;
    }
    Tell(PostResultText(result), TSeverity::Failure,
         result.Outcome == TPostOutcome::Refused ? TRaceNotice::Refused : TRaceNotice::NotPosted);
    if (kept && result.Uncertain()) {
        parts_.ShowStatus(texts::recorder::kKeptUncertain.Reveal(), TSeverity::Failure);
    }
    if (parts_.ShowReplyPage && !parts_.Site.Reply().empty()) {
        parts_.ShowReplyPage(parts_.Site.Reply());
    }
}

void TRecorder::Tell(const std::string& text, TSeverity severity, TRaceNotice notice) {
    parts_.ShowStatus(text, severity);
    if (parts_.NotifyRace) {
        parts_.NotifyRace(notice, text);
    }
}

void TRecorder::NoteUnsentChanged() {
    if (parts_.UnsentChanged) {
        parts_.UnsentChanged();
    }
}

std::size_t TRecorder::UnsentCount() const {
    return HasOutbox() ? outbox_.Count() : 0;
}

std::vector<TWaitingReport> TRecorder::WaitingReports() const {
    std::vector<TWaitingReport> reports;
    if (!HasOutbox()) {
        return reports;
    }
    for (const std::string& name : outbox_.Names()) {
        reports.push_back(outbox_.Report(name));
    }
    return reports;
}

namespace {

bool IsWaiting(const TOutbox& outbox, const std::string& name) {
    const std::vector<std::string> names = outbox.Names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

void TRecorder::SendWaiting(const std::string& name) {
    if (!HasOutbox() || !IsWaiting(outbox_, name)) {
        return;
    }
    const TWaitingReport report = outbox_.Report(name);
    const bool mayHaveIt = report.State == TReportState::Uncertain || report.State == TReportState::Sending;
    if (mayHaveIt || !report.TourCode.empty()) {
        if (!parts_.Confirm || !parts_.Confirm(texts::recorder::kSendAgainQuestion.Reveal())) {
            return;
        }
        // The report may have gone while the question was open.
        if (!IsWaiting(outbox_, name)) {
            return;
        }
    }
    if (parts_.Site.Busy()) {
        parts_.ShowStatus(texts::site::kSiteBusy.Reveal(), TSeverity::Warning);
        return;
    }
    if (PostKept(name, PostTries).Accepted()) {
        parts_.ReloadRecords();
    }
}

void TRecorder::DeleteWaiting(const std::string& name) {
    if (!HasOutbox() || !IsWaiting(outbox_, name)) {
        return;
    }
    const bool refused = outbox_.Report(name).State == TReportState::Refused;
    const std::string question = refused ? texts::recorder::kDeleteRefusedQuestion.Reveal()
                                         : texts::recorder::kDeleteWaitingQuestion.Reveal();
    if (!parts_.Confirm || !parts_.Confirm(question)) {
        return;
    }
    // The member may have sent it in the meantime, while the question was open.
    if (!IsWaiting(outbox_, name)) {
        return;
    }
    outbox_.Remove(name);
    parts_.ShowStatus(refused ? texts::recorder::kRefusedDeleted.Reveal()
                              : texts::recorder::kWaitingDeleted.Reveal(),
                      TSeverity::Information);
    NoteUnsentChanged();
}

void TRecorder::ShowWaitingReply(const std::string& name) {
    if (!HasOutbox() || !IsWaiting(outbox_, name) || !parts_.ShowReplyPage) {
        return;
    }
    const std::string path = outbox_.ReplyPath(name);
    if (path.empty()) {
        return;
    }
    parts_.ShowReplyPage(parts_.Files.ReadFile(path));
    if (parts_.ShowRecorderPanel) {
        parts_.ShowRecorderPanel();
    }
}

bool TRecorder::HasDueReports() const {
    if (!HasOutbox()) {
        return false;
    }
    for (const std::string& name : outbox_.Names()) {
        const TWaitingReport report = outbox_.Report(name);
        if (report.State == TReportState::NotSent && report.TourCode.empty()) {
            return true;
        }
    }
    return false;
}

// Oldest first, one at a time; only member races that never reached the site go by themselves. The first
// that is not accepted ends the round: the site is in trouble, and the rest waits in order.
bool TRecorder::SendDueReports(int tries) {
    bool accepted = false;
    if (!HasOutbox()) {
        return accepted;
    }
    for (const std::string& name : outbox_.Names()) {
        const TWaitingReport report = outbox_.Report(name);
        if (report.State != TReportState::NotSent || !report.TourCode.empty()) {
            continue;
        }
        if (parts_.Site.Busy()) {
            break;
        }
        if (!PostKept(name, tries).Accepted()) {
            break;
        }
        accepted = true;
    }
    return accepted;
}

} // namespace zvr
