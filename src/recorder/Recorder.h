#pragma once

#include "net/SiteClient.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "recorder/HighScoreFiles.h"
#include "recorder/Outbox.h"
#include "recorder/ProfileData.h"
#include "recorder/RaceNotice.h"
#include "recorder/RaceReport.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zvr {

// What the recorder reads from the Setup and Recorder panels, afresh at every use.
struct TRecorderSettings {
    std::optional<std::string> SelectedProfile; // nothing when no profile is selected
    std::string ProfileText;                    // what the profile box shows
    std::string Password;
    std::string TourCode; // empty: member races
    std::string Version;  // the version text the window shows
};

// The two start checks a missing value fails.
enum class TRecorderField { Profile, Password };

// What the recorder works with; the main window supplies its own.
struct TRecorderParts {
    platform::FileSystem& Files;
    platform::Clock& Clock;
    const platform::LocaleInfo& Locale;
    TSiteClient& Site; // posts the race reports
    // The game's folder; known only once the start-up has read the registry.
    std::function<std::string()> GameDir;
    std::function<TRecorderSettings()> Settings;
    // The multi-player flag kept by the online timer.
    std::function<bool()> OnlineMode;
    // The build fingerprint every report carries.
    std::function<std::string()> Rfc;
    std::function<std::string()> Rfs;
    std::function<std::string()> ReportPage; // the site's race report page
    TShowStatus ShowStatus;
    // A race outcome (or the stop after a tournament race) told beside its status line; may be empty.
    std::function<void(TRaceNotice notice, const std::string& text)> NotifyRace;
    // Reports a failure inside a pass the way the window reports any other.
    std::function<void(std::exception_ptr)> ReportFailure;

    // The recorder timer: whether it runs, and switching it.
    std::function<bool()> TimerEnabled;
    std::function<void(bool enabled)> SetTimer;
    // Setup controls greyed and STOP enabled while recording, and the other way round.
    std::function<void(bool recording)> SetRecordingControls;
    // A failed start check: the message box with the text, then the Setup panel with the field to fill in.
    std::function<void(const std::string& text, TRecorderField field)> RefuseStart;
    // After the start checks: the Recorder panel when they passed, the Setup panel when not.
    std::function<void(bool passed)> ShowCheckedPanel;
    // The site's pages in the recorder's browser: at the start (tournament or member page), at the stop.
    std::function<void(bool tournament)> ShowStartPage;
    std::function<void()> ShowStoppedPage;
    // An accepted race report (its query text), for the journal of posted times; may be empty.
    std::function<void(const std::string& reportText)> JournalAccepted;
    // The site's answer to a posted race run at `raced` (OLE date, 0 when unknown): kept as a record page in
    // race order (the newest page when no later race has one) and shown.
    std::function<void(const std::string& reply, double raced)> KeepRecordPage;
    // The record history read again, and the Records panel shown (a tournament race ends recording).
    std::function<void()> ReloadRecords;
    std::function<void()> ShowRecords;
    // A reply the site did not accept, shown in the recorder's browser; it never becomes a record page.
    std::function<void(const std::string& reply)> ShowReplyPage;
    // The folder of the reports not sent yet ("Outbox" beside the program); none: reports are not kept.
    std::function<std::string()> OutboxFolder;
    // Where a report goes when the first folder cannot keep it (the user's data folder). May be empty.
    std::function<std::string()> OutboxFallbackFolder;
    // The outbox changed (a report kept, sent, refused or deleted): the window shows what waits. May be
    // empty.
    std::function<void()> UnsentChanged;
    // Yes/No question to the member; true for Yes. May be empty: nothing that needs one is done then.
    std::function<bool(const std::string& question)> Confirm;
    // The Recorder panel, where the site's answers are shown. May be empty.
    std::function<void()> ShowRecorderPanel;
};

// The recorder: RECORD with its start checks, STOP, and the pass the recorder timer runs every few seconds
// while recording. A pass looks for the high-score files the game writes at the end of a race, checks them
// (a second look, freshness, bike class, profile, a quit race), posts the race report with up to three tries
// and keeps the site's answer as the newest record page; a tournament race stops recording after it.
class TRecorder {
  public:
    // Tries of one race report.
    static constexpr int PostTries = 3;

    explicit TRecorder(TRecorderParts parts);

    // btnStartRecClick: starts unless already recording and when the checks pass.
    void StartClicked();
    // btnStopRecClick: stops while the timer runs; during a pass (timer off) nothing happens.
    void StopClicked();
    // tmRecorderTimer: one pass with the timer off. A failure inside is reported, the pass's files are
    // deleted as after any refused race, and recording goes on.
    void TimerTick();
    // CheckRecordSettings: every failing check is shown; true when none failed.
    bool CheckSettings();
    void Start();
    void Stop();

    // The game's high-score files, with the snapshot of those that survived the last deletion pass.
    THighScoreFiles& HighScores();
    // The readers of the selected profile and of the bike resource.
    TProfileData ProfileReaders();

    // The reports the site has not accepted yet, oldest first, with what became of each.
    std::size_t UnsentCount() const;
    std::vector<TWaitingReport> WaitingReports() const;
    // The member's Send: a report the site may have already (uncertain, interrupted) or a tournament race is
    // sent only once the member confirms; a report never blocks the ones behind it.
    void SendWaiting(const std::string& name);
    // The member's Delete, once confirmed: its race is then never posted.
    void DeleteWaiting(const std::string& name);
    // The site's answer to the report's last post, shown in the recorder's browser to be read there (a copy
    // beside the program: the Outbox folder itself is never shown to the browser).
    void ShowWaitingReply(const std::string& name);
    const TOutbox& Outbox() const { return outbox_; }

    // Set by a tournament race; the pass's end stops recording.
    bool AutoStopPending = false;
    // The last hot-lap time seen: the game writing the same one again means the race was quit.
    float LastHotLapTime = 0;
    bool QuitRaceDetected = false;

  private:
    void Pass();
    // The second look and the checks of the race's files, then the race itself; found is what the second
    // look found.
    void CheckAndProcess(TFoundRecFiles& found);
    void ProcessRaceFiles(const TFoundRecFiles& found);
    void AutoStop();
    void KeepWaiting(const TFoundRecFiles& found);
    void PostRaceReport(TRaceReport& report, const std::string& ft, const std::vector<std::string>& gs,
                        const TProfileData& profile);
    void CleanUpRecFiles();
    // When the race whose files were found ended: the newest file's last write.
    double RaceTime(const TFoundRecFiles& found) const;
    // Keeps the report and posts it, unless older reports that were not delivered wait: then it waits
    // behind them, so the site gets the races in the order they were run.
    void KeepAndPost(const std::string& body);
    // Posts a kept report (marked as being sent first, so an interrupted post is known as such), with what
    // the window shows for its outcome, and keeps the outcome.
    TPostResult PostKept(const std::string& name, int tries);
    // Posts a report that could not be kept.
    void PostUnkept(const std::string& body);
    // What the status line and the report list tell of an outcome that is no acceptance.
    void TellOutcome(const TPostResult& result, bool tournament, bool kept);
    // The status line and, for a race outcome, the notice beside it.
    void Tell(const std::string& text, TSeverity severity, TRaceNotice notice);
    bool HasOutbox() const;
    // The member-race reports never delivered, oldest first, each tried until one is not accepted. True when
    // the site accepted one of them: the record history then has a new page.
    bool SendDueReports(int tries);
    bool HasDueReports() const;
    void NoteUnsentChanged();
    // The run marker: written at RECORD, removed at STOP. Found at RECORD, the last run ended without STOP
    // (killed or crashed) and a race it left in the game's files is taken before they are deleted.
    std::string RunMarkerPath() const;
    void TakeLeftRace();
    // The identity of a race's files (paths, last writes and a checksum of their bytes), kept with its report
    // and in the run marker once accepted, so the same files are never taken as a race twice.
    std::string FilesIdentity(const TFoundRecFiles& found) const;
    bool AlreadyTaken(const std::string& identity) const;
    void NoteTaken(const std::string& identity) const;

    TRecorderParts parts_;
    THighScoreFiles highScores_;
    // The files of a race that waited for the site client, with the time each was written.
    std::map<std::string, double> waitedFresh_;
    TOutbox outbox_;
    // The race being handled: when it ended and its files' identity; set by the pass before the report.
    double raced_ = 0;
    std::string identity_;
    // When the recorder last posted (OLE date): the idle rounds of reports not delivered follow it by a
    // minute.
    double lastRound_ = 0;
};

} // namespace zvr
