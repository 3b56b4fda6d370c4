#pragma once

#include "app/BuildFingerprint.h"
#include "app/GameLocation.h"
#include "app/MainFormOptions.h"
#include "app/Panels.h"
#include "app/SiteAddresses.h"
#include "net/HttpClient.h"
#include "net/SiteClient.h"
#include "net/SockClient.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "recorder/RaceReport.h"
#include "recorder/Recorder.h"
#include "records/RecordHistory.h"
#include "tracks/TrackManager.h"
#include "tracks/TrackObj.h"
#include "ui/BusyScope.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/Menus.h"
#include "ui/Panel.h"
#include "ui/Timer.h"
#include "ui/UpDown.h"
#include "ui/WebBrowser.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zvr {

// The main window. It owns every control of the program and the four subsystems for the life of the
// process: the site client (net/SiteClient.h), the record history (records/RecordHistory.h), the recorder
// (recorder/Recorder.h) and the track manager (tracks/TrackManager.h). Each subsystem gets what it needs from
// the window through its parts struct, made here; every handler and operation of the window keeps its name
// and forwards to the subsystem that does the work. The window itself does the start-up (constructor =
// FormCreate), the panels, the settings, the status line, online detection, the track list's drawing and
// popup menu, and the application's error handler.
//
// Destroying the window is FormDestroy: the settings are saved then.
class TfrmMain : public TForm {
  public:
    explicit TfrmMain(const TMainFormOptions& options);
    ~TfrmMain() override;

    // --- Fields shared by the program's parts -------------------------------------------------------
    std::string AppDir; // the program's folder, no trailing separator
    // Where race reports are kept when the program's folder cannot keep them; empty: nowhere else.
    std::string ReportFallbackFolder;
    // In the program's folder: the last answer of the site that was no record page, shown to be read.
    static constexpr const char* ReplyPageName = "zvrreply.htm";
    std::string GameDir; // the game's folder from the registry; empty when not found
    // Where the game was found, for the status line: "the Lutris prefix ~/Games/mcm2", or on Windows the
    // game's folder. Empty when not found.
    std::string GameWhere;
    std::vector<std::string> StatusHistory;
    bool FirstShow = true;
    bool OnlineMode = false; // kept by the online timer

    TSiteAddresses Site; // decoded at the start of FormCreate
    platform::FileSystem Files;
    platform::LocaleInfo Locale;
    platform::Clock& Clock;
    platform::Shell& Shell;

    // --- Controls ------------------------------------------------------------------------------------
    TToolBar* tbMain;
    TSpeedButton* sbSetup;
    TSpeedButton* sbRecorder;
    TSpeedButton* sbRecords;
    TSpeedButton* sbTrackMgr;
    TSpeedButton* sbAbout;
    TSpeedButton* sbExit;

    TPanel* pnlSetup;
    TGroupBox* GroupBox1;
    TComboBox* cbProfiles;
    TEdit* edMemPass;
    TRadioButton* rbMemRace;
    TRadioButton* rbTourRace;
    TCheckBox* cbStartRecorder;
    TCheckBox* cbShowPostDlg;

    TPanel* pnlRecorder;
    TButton* btnStartRec;
    TButton* btnStopRec;
    TLabel* lblOnlineStatus;
    TEdit* edTourCode;
    TWebBrowser* wbMain;

    TPanel* pnlAbout;
    TImage* imgLogo;
    TLabel* Label3;
    TLabel* lblVersion;
    TWebBrowser* wbHelp;

    TPanel* pnlRecords;
    TButton* btnRecOldest;
    TButton* btnRecPrev;
    TLabel* lblRecCnt;
    TButton* btnRecNext;
    TButton* btnRecNewest;
    TPanel* pnlRecordBrowser;
    TWebBrowser* wbRecords;
    TCheckBox* cbAutoRemRecords;
    TEdit* edAutoRemRecCnt;
    TButton* btnReload;
    TButton* btnDelete;

    TPanel* pnlTrackMgr;
    TComboBox* cbTMType;
    TButton* Button2;
    TCheckBox* cbInstCnt;
    TLabel* lblInstCnt;
    TCheckBox* cbBackCnt;
    TLabel* lblBackCnt;
    TCheckBox* cbDelCnt;
    TLabel* lblDelCnt;
    TListBox* lbTrackList;
    TButton* Button4;
    TCheckListBox* cblOnlineMem;
    TButton* Button3;
    TPopupMenu* pumTrackMgr;

    TPanel* pnlTest;
    TEdit* Edit1;
    TEdit* Edit2;
    TButton* btnUUStuff;

    TPanel* pnlStatus;
    TEdit* edStatus;
    TUpDown* udStatus;

    TMainMenu* MainMenu1;
    TMenuItem* t1;
    TMenuItem* u1;

    TTimer* tmRecorder;
    TTimer* tmOnline;

    // --- Start-up and shut-down ----------------------------------------------------------------------
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    std::string GetVersionString() const;
    // "?RV=...&RFC=...&RFS=...", every value base64-encoded.
    std::string StartPageQuery();
    // RFC and RFS, worked out once on first use.
    const TBuildFingerprint& Fingerprint();

    // --- Panels --------------------------------------------------------------------------------------
    void ShowPanel(Panel panel);
    // The number of the panel shown (as the settings store it); -1 when none is.
    int GetCurrentPanel() const;
    void sbSetupClick(TObject* Sender);
    void sbRecorderClick(TObject* Sender);
    void sbRecordsClick(TObject* Sender);
    void sbTrackMgrClick(TObject* Sender);
    void sbAboutClick(TObject* Sender);
    void sbExitClick(TObject* Sender);
    void Label3Click(TObject* Sender);
    void rbRaceToggleClick(TObject* Sender);
    void t1Click(TObject* Sender);
    void u1Click(TObject* Sender);
    void btnUUStuffClick(TObject* Sender);
    // The toolbar, and with Panel::Tracks the Tracks panel's controls too.
    void SetControlsEnabled(Panel panel, bool enabled);

    // --- Settings ------------------------------------------------------------------------------------
    std::string SettingsFile() const;
    // The Wine prefix the member chose (host path, ANSI), "GamePrefix"; empty when none was chosen. Read
    // before the game is looked for, and written at once when a prefix is chosen, never by default.
    std::string SavedGamePrefix() const;
    void SaveGamePrefix(const std::string& prefix);
    void LoadSettings();
    void SaveSettings();

    // --- Status line ---------------------------------------------------------------------------------
    std::string LogFile() const;
    // Every line says what it means; failures are marked in the history.
    void ShowStatus(const std::string& message, TSeverity severity);
    // A desktop notification of a race outcome, unless the member turned them off.
    void NotifyRace(TRaceNotice notice, const std::string& text);
    void udStatusChangingEx(TObject* Sender, bool& AllowChange, std::int16_t NewValue,
                            TUpDownDirection Direction);

    // --- Errors --------------------------------------------------------------------------------------
    void AppException(TObject* Sender, std::exception_ptr failure);

    // --- Subsystems (made in this order by the constructor, before the controls they read exist) -----
    std::unique_ptr<THttpClient> HttpMain; // every site request goes through it
    std::unique_ptr<THttpClient> Http1;    // kept with the form's settings; never makes a request
    std::unique_ptr<TSockClient> Sock1;    // kept with the form's settings; never connects
    // ms; bound of one site request (net/SiteClient.h). 0 or less: none.
    int SiteRequestTimeOut = kSiteRequestTimeOut;
    TSiteClient SiteClient;
    TRecordHistory RecordHistory;
    TRecorder Recorder;
    TTrackManager Tracks;
    // The history's pages and the last hot-lap time, as the form's own fields.
    const std::vector<std::string>& RecordPages = RecordHistory.Pages();
    const float& LastHotLapTime = Recorder.LastHotLapTime;
    const std::int32_t& InstalledCount = Tracks.Counts.InstalledCount;
    const std::int32_t& BackupCount = Tracks.Counts.BackupCount;
    const std::int32_t& DeletedCount = Tracks.Counts.DeletedCount;

    // --- Site requests (SiteClient) ------------------------------------------------------------------
    bool SendSiteRequest(const std::string& query);
    bool PostWithTries(const std::string& query, int tries);
    void ShowMemberInfo();
    void ShowTournamentInfo();
    void ShowRecordingStopped();
    void Sock1ConnectionFailed(TSockClient& Sender);

    // --- Recorder (Recorder) -------------------------------------------------------------------------
    void btnStartRecClick(TObject* Sender);
    void btnStopRecClick(TObject* Sender);
    void tmRecorderTimer(TObject* Sender);
    bool CheckRecordSettings();
    void SetRecordingControls(bool recording);
    // The control a failed start check sends the user to.
    TControl* ActiveControl = nullptr;
    // Online-mode detection: the game's multi-player ports looked at every interval.
    void tmOnlineTimer(TObject* Sender);

    // --- Record history (RecordHistory) --------------------------------------------------------------
    void LoadRecordPages();
    std::string RecordPagePath() const;
    bool WriteRecordPage(const std::string& path, const std::string& text);
    void btnReloadClick(TObject* Sender);
    void btnRecNewestClick(TObject* Sender);
    void btnRecPrevClick(TObject* Sender);
    void btnRecOldestClick(TObject* Sender);
    void btnRecNextClick(TObject* Sender);
    void btnDeleteClick(TObject* Sender);

    // --- Track manager -------------------------------------------------------------------------------
    void cbTMTypeChange(TObject* Sender);
    void cbInstCntClick(TObject* Sender);
    void cbBackCntClick(TObject* Sender);
    void cbDelCntClick(TObject* Sender);
    void Button2Click(TObject* Sender);
    void lbTrackListDrawItem(TControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    void lbTrackListMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Button4Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void OpenOnlineRecords(int raceType);
    void MoveTracks();
    void DeleteTracks();
    void UpdateTrackData();

    // --- The window as a desktop program (WindowExtras.cpp, NoGameState.cpp) ---------------------------
    TCheckBox* cbNotify = nullptr;    // Setup: desktop notifications while racing
    TCheckBox* cbLogOn = nullptr;     // Setup: start when I log on (the entry itself is the setting)
    TCheckBox* cbAppWindow = nullptr; // Setup: the page in an app window of its own (app/WindowPage.h)
    void cbLogOnClick(TObject* Sender);
    TLabel* lblOnlineMemHead = nullptr; // Tracks: the heading of the member list
    // How many race reports wait to be sent; unset: none. The tab title shows the count.
    std::function<int()> UnsentCount;
    // The tab title's state: "● Recording", "1 not sent", both, or empty.
    std::string TitleState() const;

    // Choosing the game's Wine prefix (GamePrefixChoice.cpp). On the Setup panel, when the game is in
    // several prefixes: the list of them (where each comes from, its game folder) and the button that takes
    // the selected one. On the Help panel in the no-game state: a field for a prefix folder typed or pasted,
    // and the button that checks it.
    TGroupBox* gbGamePrefixes = nullptr;
    TListBox* lbGamePrefixes = nullptr;
    TButton* btnUseGamePrefix = nullptr;
    TEdit* edGamePrefix = nullptr;
    TButton* btnGamePrefix = nullptr;
    std::vector<TGamePlace> GamePrefixes; // what lbGamePrefixes lists, in its order
    void btnUseGamePrefixClick(TObject* Sender);
    void btnGamePrefixClick(TObject* Sender);

    // The tray icon's side (TrayCommands.cpp). The tooltip: the program's name and the title's state.
    static constexpr const char* kTrayName = "ZVR MCM2 Recorder";
    std::string TrayTip() const;
    bool TrayRecording() const;
    // RECORD or STOP, as the button that can be pressed now would do it; false when neither can.
    bool TrayRecordOrStop();
    // EXIT, as the toolbar's button.
    void TrayExit();

    // The Records panel's list of reports not sent (UnsentReports.cpp): shown only while one waits.
    TPanel* pnlUnsent = nullptr;
    TLabel* lblUnsent = nullptr;        // "3 race reports not sent"
    TListBox* lbUnsent = nullptr;       // one line per report: raced, track, time, tournament, why it waits
    TButton* btnUnsentSend = nullptr;   // the selected report sent (asked first when the site may have it)
    TButton* btnUnsentReply = nullptr;  // the site's answer to the selected report
    TButton* btnUnsentDelete = nullptr; // the selected report given up, once confirmed
    // The list made current, keeping the selected report selected.
    void ShowUnsentReports();
    // The report selected in the list; empty when none is.
    std::string SelectedUnsent() const;
    void btnUnsentSendClick(TObject* Sender);
    void btnUnsentReplyClick(TObject* Sender);
    void btnUnsentDeleteClick(TObject* Sender);

    // The Records panel's Times view (TimesView.cpp): the member's accepted times on one track, charted.
    TButton* btnTimes = nullptr;
    TPanel* pnlTimes = nullptr;
    TComboBox* cbTimesTrack = nullptr;
    TChart* chTimes = nullptr;
    std::string TimesJournalFile() const;
    // Called once a race report was accepted by the site: its times go to the journal.
    void JournalAcceptedReport(const std::string& reportText);
    void btnTimesClick(TObject* Sender);
    void cbTimesTrackChange(TObject* Sender);
    void LoadTimes();

  private:
    void CreateWindowExtras(const TMainFormOptions& options);
    void ReleaseWindowExtras();
    void ShowNoGameState();
    void CreateTimesView();
    void CreateUnsentStrip();
    void ShowSelectedUnsent();
    std::vector<std::string> unsentNames_;
    // How many reports the Records panel last listed: the title and the tray read it many times a second
    // (each published pass, each tray refresh), and counting walks the outbox folders each time.
    std::optional<std::size_t> unsentListed_;
    std::vector<bool> unsentReplies_;
    // Without the game the track actions stay off, whatever re-enables the panel.
    void KeepNoGameControls();
    bool noGame_ = false;
    // Why the track actions are off while noGame_ holds: no game, or a prefix still to be chosen.
    std::string noGameReason_;

    // Finding the game (GamePrefixChoice.cpp): $WINEPREFIX, else the chosen prefix while it still holds the
    // game, else every place members' tools keep prefixes in. True when the game was found; otherwise the
    // window is left choosing among several prefixes, or in the no-game state.
    bool LocateGame();
    // The rest of the start-up, once the game is found: from launching mcm2-zvr.exe on.
    void StartWithGame();
    // Takes the place's prefix and game folder, says so on the status line and, when the member chose it,
    // saves it as the settings' GamePrefix.
    void UseGamePlace(const TGamePlace& place, bool chosen);
    void ShowPrefixChoice();
    void LeaveNoGameState();
    void CreateGamePrefixControls();
    // The Setup panel's settings, hidden while the list of prefixes takes their place.
    std::vector<TControl*> SetupSettingsControls() const;
    std::filesystem::path winePrefix_;
    platform::PrefixSearchRoots searchRoots_;
    platform::LogOnStart* logOn_ = nullptr;
    std::vector<bool> statusErrors_;

    void CreateControls();
    void CreateSiteClients();
    void FillSingleTrackMenu(const TTrackObj& track);
    void FillSeveralTracksMenu(int selectedCount);
    TSpeedButton* PanelButton(Panel panel) const;
    TPanel* PanelOf(Panel panel) const;
    TSiteClientParts SiteClientParts();
    TRecordHistoryParts RecordHistoryParts();
    TRecorderParts RecorderParts();
    TTrackManagerParts TrackManagerParts();
    void AttachTrackPanel();

    std::string siteBaseOverride_;
    std::string fingerprintFile_;
    std::optional<TBuildFingerprint> fingerprint_;
    // Saving what was never loaded would overwrite the stored profile and password with the form's
    // defaults, so the settings are written back only after a load that ran to its end.
    bool settingsLoaded_ = false;
};

} // namespace zvr
