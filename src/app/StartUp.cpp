/*
 * Starts and stops the main window. The constructor builds the controls and runs FormCreate, which
 * decodes the site addresses and resets the status state. Once LocateGame succeeds, StartWithGame
 * loads profiles, settings and records and opens the recorder and help pages. The exception
 * handler that FormCreate sets on the loop sends failures to AppException until the destructor
 * clears it. ReportRunningCopy handles a second start that finds a copy already running.
 */
#include "app/MainForm.h"

#include "BuildConfig.h"
#include "app/Messages.h"
#include "app/RunningCopy.h"
#include "app/SubFolders.h"
#include "app/WindowPage.h"
#include "net/Base64.h"
#include "platform/Charset.h"
#include "platform/InstanceAddress.h"
#include "platform/SelfPath.h"
#include "platform/Shell.h"
#include "ui/Desktop.h"

#include <cstdlib>
#include <iostream>

namespace zvr {

// SiteClientParts hands the site client *HttpMain, so HttpMain has to exist before SiteClient is
// made.
TfrmMain::TfrmMain(const TMainFormOptions& options)
    : TForm(options.Desktop, "frmMain"), AppDir(options.AppDir),
      ReportFallbackFolder(options.ReportFallbackFolder), Files(platform::PathMap(options.WinePrefix)),
      Locale(options.Locale), Clock(options.Clock), Shell(options.Shell),
      HttpMain(std::make_unique<THttpClient>(options.Desktop.Loop())), SiteClient(SiteClientParts()),
      RecordHistory(RecordHistoryParts()), Recorder(RecorderParts()), Tracks(TrackManagerParts()),
      siteBaseOverride_(options.SiteBase), fingerprintFile_(options.FingerprintFile) {
    winePrefix_ = options.WinePrefix;
    searchRoots_ = options.SearchRoots;
    CreateControls();
    CreateWindowExtras(options);
    CreateGamePrefixControls();
    // A failure ends the start-up at that step; the window still opens and the handler reports it.
    try {
        FormCreate(this);
    } catch (...) {
        AppException(this, std::current_exception());
    }
}

TfrmMain::~TfrmMain() {
    try {
        FormDestroy(this);
    } catch (...) {
        AppException(this, std::current_exception());
    }
    // The handler captures this, so it is cleared before the window goes away.
    GetDesktop().Loop().SetExceptionHandler(nullptr);
    ReleaseWindowExtras();
}

void TfrmMain::FormCreate(TObject*) {
    GetDesktop().Loop().SetExceptionHandler(
        [this](std::exception_ptr failure) { AppException(this, failure); });

    Site = DecodeSiteAddresses(siteBaseOverride_);

    StatusHistory.clear();
    FirstShow = true;
    OnlineMode = false;

    ShowPanel(Panel::Setup);

    // Trailing separators are dropped, e.g. "C:\Game\" becomes "C:\Game", so AppDir + "\Head.txt"
    // and similar paths get a single separator.
    while (!AppDir.empty() && (AppDir.back() == '\\' || AppDir.back() == '/')) {
        AppDir.pop_back();
    }
    // The reply header of every site request lands in the current folder; where that cannot be written, in
    // the program's own folder, rather than failing every request.
    HttpMain->HeaderFallback = Files.HostPath(AppDir + "\\Head.txt").string();
    // Request files an interrupted request of an earlier run left behind.
    SiteClient.RemoveLeftRequestFiles();

    // Without a located game the window stays on the Setup panel and StartWithGame is skipped.
    if (!LocateGame()) {
        return;
    }
    StartWithGame();
}

void TfrmMain::StartWithGame() {
    Shell.Launch(GameDir + "\\mcm2-zvr.exe", true);

    cbProfiles->Items.Clear();
    for (std::string folder : GetSubFolders(Files, GameDir + "\\UI\\PROFILE\\*.*")) {
        // Each name ends in the separator that GetSubFolders adds; it is cut off before the
        // profile is listed.
        folder.pop_back();
        cbProfiles->Items.Add(folder);
    }

    ShowStatus(texts::shell::kProfilesLoaded.Reveal(), TSeverity::Information);
    LoadSettings();
    LoadRecordPages();
    ShowStatus(texts::shell::kRecordsLoaded.Reveal(), TSeverity::Information);
    // Reports left from an earlier run (a site that was down, a crash during a post) wait in the outbox.
    ShowUnsentReports();

    lblVersion->Caption = GetVersionString();

    const std::string query = StartPageQuery();
    wbMain->Navigate(Site.RecorderHomePage + query);
    ShowStatus(texts::shell::kLoadingRecorderHome.Reveal(), TSeverity::Information);
    wbHelp->Navigate(Site.HelpPage + query);
    ShowStatus(texts::shell::kLoadingHelp.Reveal(), TSeverity::Information);

    tmOnline->SetEnabled(true);
}

void TfrmMain::FormShow(TObject*) {
    if (!FirstShow) {
        return;
    }
    FirstShow = false;
    if (cbStartRecorder->Checked()) {
        btnStartRecClick(btnStartRec);
    }
}

void TfrmMain::FormDestroy(TObject*) {
    // Each step runs even when the one before fails, so a refused save still leaves the closing line.
    try {
        // Settings are written only when this run loaded them, so a start-up that failed early
        // does not save over them.
        if (settingsLoaded_) {
            SaveSettings();
        }
    } catch (...) {
        AppException(this, std::current_exception());
    }
    ShowStatus(texts::shell::kClosing.Reveal(), TSeverity::Information);
    StatusHistory.clear();
}

std::string TfrmMain::GetVersionString() const {
    return ZVR_VERSION_TEXT;
}

// Each value is base64-encoded; the same query goes after both the recorder and the help page
// addresses.
std::string TfrmMain::StartPageQuery() {
    const TBuildFingerprint& fingerprint = Fingerprint();
    return "?RV=" + EncodeBase64(GetVersionString()) + "&RFC=" + EncodeBase64(fingerprint.Rfc) +
           "&RFS=" + EncodeBase64(fingerprint.Rfs);
}

const TBuildFingerprint& TfrmMain::Fingerprint() {
    // Computed on the first call and kept. When no fingerprint file is given, the running
    // executable's own path, converted to ANSI, is fingerprinted.
    if (!fingerprint_) {
        std::string file = fingerprintFile_;
        if (file.empty()) {
            file = platform::Utf8ToAnsi(platform::SelfExecutablePath().string());
        }
        fingerprint_ = ComputeBuildFingerprint(
            Files, file, [this](const std::string& m, TSeverity severity) { ShowStatus(m, severity); });
    }
    return *fingerprint_;
}

int ReportRunningCopy(const std::filesystem::path& lockFile, bool appWindow) {
    std::cout << "ZVR MCM2 recorder is already loaded, use that one!" << std::endl;
    const std::string address = platform::ReadInstanceAddress(lockFile);
    if (address.rfind("http://127.0.0.1:", 0) != 0) {
        return 0;
    }
    std::cout << address << std::endl;
    // Setting ZVR_NO_BROWSER keeps the address printed but opens no window; every path returns 0.
    if (std::getenv("ZVR_NO_BROWSER") != nullptr) {
        return 0;
    }
    platform::FileSystem files{platform::PathMap(platform::PathMap::DefaultPrefix())};
    platform::HostShell shell(files);
    OpenWindowPage(shell, address, appWindow);
    return 0;
}

} // namespace zvr
