#pragma once

#include "app/BuildFingerprint.h"
#include "app/MainFormOptions.h"
#include "app/SiteAddresses.h"
#include "app/SiteRequests.h"
#include "net/HttpClient.h"
#include "net/SockClient.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "recorder/HighScoreFiles.h"
#include "recorder/ProfileData.h"
#include "recorder/RaceReport.h"
#include "tracks/TrackObj.h"
#include "tracks/TrackPlaces.h"
#include "tracks/TrackRec.h"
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

// The main window. It owns every control and list of the program for the life of the process, and every
// operation of the program is an operation of it: start-up (constructor = FormCreate), the panels, the
// settings, the status line, the application's error handler, and the handlers the recorder, the record
// history, online detection and the track manager fill in.
//
// Destroying the window is FormDestroy: the settings are saved then.
class TfrmMain : public TForm {
  public:
    explicit TfrmMain(const MainFormOptions& options);
    ~TfrmMain() override;

    // --- Fields shared by the program's parts -------------------------------------------------------
    std::string AppDir;  // the program's folder, no trailing separator
    std::string GameDir; // the game's folder from the registry; empty when not found
    std::vector<std::string> StatusHistory;
    std::vector<std::string> RecordPages;
    std::int32_t RecordIndex = 0;
    bool FirstShow = true;
    bool AutoStopPending = false;
    bool OnlineMode = false;
    float LastHotLapTime = 0;
    bool QuitRaceDetected = false;
    std::int32_t InstalledCount = 0;
    std::int32_t BackupCount = 0;
    std::int32_t DeletedCount = 0;

    SiteAddresses Site; // decoded at the start of FormCreate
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
    const BuildFingerprint& Fingerprint();

    // --- Panels --------------------------------------------------------------------------------------
    void ShowPanel(int panel);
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

    // --- Settings ------------------------------------------------------------------------------------
    std::string SettingsFile() const;
    void LoadSettings();
    void SaveSettings();

    // --- Status line ---------------------------------------------------------------------------------
    std::string LogFile() const;
    void ShowStatus(const std::string& message);
    void udStatusChangingEx(TObject* Sender, bool& AllowChange, std::int16_t NewValue,
                            TUpDownDirection Direction);

    // --- Errors --------------------------------------------------------------------------------------
    void AppException(TObject* Sender, std::exception_ptr failure);
    void SetControlsEnabled(int panel, bool enabled);

    // --- Site requests -------------------------------------------------------------------------------
    std::unique_ptr<THttpClient> HttpMain; // every site request goes through it
    std::unique_ptr<THttpClient> Http1;    // kept with the form's settings; never makes a request
    std::unique_ptr<TSockClient> Sock1;    // kept with the form's settings; never connects
    // ms; bound of one site request (SiteRequests.h). 0 or less: none.
    int SiteRequestTimeOut = kSiteRequestTimeOut;
    // Posts one site query through HttpMain; true when the reply was read, whatever its status. The reply
    // body is then in HttpMain->Body and its header in "Head.txt" in the current folder.
    bool SendSiteRequest(const std::string& query);
    // Up to tries tries (at least one), 3 seconds apart; true as soon as one succeeds.
    bool PostWithTries(const std::string& query, int tries);
    // The member, tournament and recording-stopped pages, loaded into wbMain.
    void ShowMemberInfo();
    void ShowTournamentInfo();
    void ShowRecordingStopped();
    void Sock1ConnectionFailed(TSockClient& Sender);

    // --- Recorder (filled by the recorder) -----------------------------------------------------------
    void btnStartRecClick(TObject* Sender);
    void btnStopRecClick(TObject* Sender);
    void tmRecorderTimer(TObject* Sender);
    bool CheckRecordSettings();
    void StartRecording();
    void StopRecording();
    void SetRecordingControls(bool recording);
    // The game's high-score files, with the snapshot of those that survived the last deletion pass.
    THighScoreFiles& HighScores();
    // The readers of the selected profile and of the bike resource.
    TProfileData ProfileReaders();
    // The control a failed start check sends the user to.
    TControl* ActiveControl = nullptr;

    // --- Online-mode detection -----------------------------------------------------------------------
    void tmOnlineTimer(TObject* Sender);

    // --- Record history ------------------------------------------------------------------------------
    void LoadRecordPages();
    std::string RecordPagePath() const;
    bool WriteRecordPage(const std::string& path, const std::string& text);
    void ArchiveRecordPage();
    // wbRecords to RecordPages[RecordIndex], and the counter.
    void ShowRecordPage();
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
    // The type folder of cbTMType; without a type "Must select nationals or supercross first" and false.
    bool GetTrackTypeFolder(std::string& name);
    TTrackPlaces TrackPlaces(const std::string& typeFolder) const;
    void RebuildTrackList(bool askSite);
    bool GetTrackInfo(const std::string& trackFile, std::uint32_t crc, std::int32_t& code, char (&name)[101]);
    bool UpdateTrackRecord(const TTrackRec& rec);
    bool RemoveTrackRecord(const TTrackRec& rec);
    void OpenOnlineRecords(int raceType);
    void MoveTracks();
    void DeleteTracks();
    void UpdateTrackData();

    // --- The window as a desktop program (WindowExtras.cpp, NoGameState.cpp) ---------------------------
    TCheckBox* cbNotify = nullptr;      // Setup: desktop notifications while racing
    TLabel* lblOnlineMemHead = nullptr; // Tracks: the heading of the member list
    // How many race reports wait to be sent; unset: none. The tab title shows the count.
    std::function<int()> UnsentCount;
    // The tab title's state: "● Recording", "1 not sent", both, or empty.
    std::string TitleState() const;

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
    void CreateWindowExtras();
    void ReleaseWindowExtras();
    // Called by ShowStatus for every line: marks failures and tells the member of race outcomes.
    void NoteStatusLine(const std::string& message);
    void ShowNoGameState();
    void CreateTimesView();
    // Without the game the track actions stay off, whatever re-enables the panel.
    void KeepNoGameControls();
    bool noGame_ = false;
    std::vector<bool> statusErrors_;

    void CreateControls();
    void CreateSiteClients();
    void FillSingleTrackMenu(const TTrackObj& track);
    void FillSeveralTracksMenu(int selectedCount);
    TSpeedButton* PanelButton(int panel) const;
    TPanel* PanelByNumber(int panel) const;

    void RecorderPass();
    void ProcessRaceFiles(const TFoundRecFiles& found);
    void PostRaceReport(TRaceReport& report, const std::string& ft, const std::vector<std::string>& gs,
                        const TProfileData& profile);
    void CleanUpRecFiles();
    void ShowRecordPagesBrowser(bool shown);

    std::string siteBaseOverride_;
    std::string fingerprintFile_;
    std::optional<BuildFingerprint> fingerprint_;
    bool siteRequestBusy_ = false;
    THighScoreFiles highScores_{Files, std::string()};
    // Saving what was never loaded would overwrite the stored profile and password with the form's
    // defaults, so the settings are written back only after a load that ran to its end.
    bool settingsLoaded_ = false;
};

} // namespace zvr
