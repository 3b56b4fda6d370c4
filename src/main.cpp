// The program zvrmcm2r: one copy per user, its window drawn by a page in the user's browser.
//
// On start it prints the page's address on standard output and opens it, in an app window of its own where
// a browser offers one and the settings do not say otherwise, else in the default browser; with the
// environment variable ZVR_NO_BROWSER set (to anything) it only prints it, which is how tests and scripts
// run it. SIGINT and SIGTERM close the window as its "E&XIT!" button does, so the settings are saved.
// On Windows it is a GUI-subsystem program: no console of its own, the terminal's when started from one
// (platform/ConsoleAttach.h); logging off or shutting down Windows closes it the same way, and Windows
// waits until the settings are saved (platform/SessionEnd.h).
//
// Started with --hidden (as the log-on entry of the Setup panel's "Start when I log on" starts it) it opens
// no page: the member finds the window through a second start, which prints the address and opens it.
#include "BuildConfig.h"
#include "app/MainForm.h"
#include "app/RunningCopy.h"
#include "app/SiteAddresses.h"
#include "app/SplashForm.h"
#include "app/WindowPage.h"
#include "platform/Charset.h"
#include "platform/Clock.h"
#include "platform/ConsoleAttach.h"
#include "platform/DataFolder.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/InstanceAddress.h"
#include "platform/LogOnStart.h"
#include "platform/NamedMutex.h"
#include "platform/PathMap.h"
#include "platform/SelfPath.h"
#include "platform/SessionEnd.h"
#include "platform/Shell.h"
#include "platform/StopSignals.h"
#include "platform/SystemNotifier.h"
#include "platform/TrayIcon.h"
#include "platform/WinePrefixes.h"
#include "ui/Desktop.h"
#include "ui/web/PageShell.h"
#include "ui/web/WebServer.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace {

// How often the tray icon's tooltip and icon are brought up to date.
constexpr unsigned kTrayRefreshMs = 1000;
// How long the end of the session waits for the settings to be saved before Windows may go on.
constexpr std::chrono::seconds kSessionEndWait{20};

// Told by the main thread once the window is closed and its settings saved.
class ClosedSignal {
  public:
    void Closed() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }
    void WaitUntilClosed() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kSessionEndWait, [this] { return closed_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool closed_ = false;
};

} // namespace

int main(int argc, char** argv) {
    using namespace zvr;
    bool hidden = false;
    for (int i = 1; i < argc; ++i) {
        hidden = hidden || std::string_view(argv[i]) == platform::LogOnStart::kHiddenStart;
    }
    platform::UseParentConsole();

    // The second copy has no window yet to show its refusal in.
    platform::NamedMutex instance("zvrmcm2r");
    if (instance.AlreadyExists()) {
        const std::filesystem::path appDir =
            platform::ProgramDataFolder(platform::SelfExecutablePath().parent_path());
        platform::FileSystem files{platform::PathMap(platform::PathMap::DefaultPrefix())};
        return ReportRunningCopy(instance.LockFile(),
                                 AppWindowWanted(files, platform::Utf8ToAnsi(appDir.string())));
    }

    platform::StopSignals stopSignals;
    ClosedSignal closed;
    platform::SessionEndWatch sessionEnd([&closed, &stopSignals] {
        stopSignals.Raise();
        closed.WaitUntilClosed();
    });

    try {
        const std::filesystem::path prefix = platform::PathMap::DefaultPrefix();
        // A prefix named by WINEPREFIX wins; without one the window looks for the game in every place
        // members' tools keep prefixes in (platform/WinePrefixes.h).
        const char* named = std::getenv("WINEPREFIX");
        const std::filesystem::path winePrefix = named != nullptr && *named != '\0' ? named : "";
        const std::filesystem::path self = platform::SelfExecutablePath();
        // Settings, log and record pages: beside the program, or in the user's data folder when the
        // system installed it (platform/DataFolder.h).
        const std::filesystem::path appDir = platform::ProgramDataFolder(self.parent_path());
        platform::FileSystem files{platform::PathMap(prefix)};
        platform::HostShell hostShell(files);
        platform::SystemClock clock;
        platform::EventLoop loop;
        // Race outcomes reach the member through the system's notices too, whether or not a page is open.
        // On Windows they come as the tray icon's balloon (a toast on Windows 10 and 11).
        platform::SystemNotifier notifier;
        std::unique_ptr<platform::TrayIcon> tray;
        Desktop desktop(loop);
        desktop.SystemNotify = [&notifier, &tray](const std::string& title, const std::string& body) {
            if (!tray || !tray->Balloon(title, body)) {
                notifier.Notify(title, body);
            }
        };
        PageShell shell(desktop, hostShell);
        desktop.Title = "ZVR ZOZEZI MCM 2 RECORDER";

        WebServer server(desktop, WebServer::Options{.appDir = appDir});
        server.Start();
        std::cout << server.Address() << std::endl;
        platform::WriteInstanceAddress(instance.LockFile(), server.Address());
        if (!hidden && std::getenv("ZVR_NO_BROWSER") == nullptr) {
            desktop.PageExpected = OpenWindowPage(
                hostShell, server.Address(), AppWindowWanted(files, platform::Utf8ToAnsi(appDir.string())));
        }

        std::unique_ptr<TfrmSplash> splash =
            std::make_unique<TfrmSplash>(desktop, shell, DecodeSiteAddresses("").Base);
        splash->lblVersion->Caption = splash->GetVersionString();
        splash->OnRelease = [&loop, &splash] { loop.Post([&splash] { splash.reset(); }); };
        splash->Show();
        loop.ProcessMessages();

        platform::LogOnStart logOn(self, "zvrmcm2r");
        auto frmMain = std::make_unique<TfrmMain>(TMainFormOptions{
            .AppDir = platform::Utf8ToAnsi(appDir.string()),
            .WinePrefix = winePrefix,
            .SearchRoots = platform::PrefixSearchRoots::FromEnvironment(),
            .SiteBase = "",
            .FingerprintFile = "",
            .Clock = clock,
            .Shell = shell,
            .Desktop = desktop,
            .ReportFallbackFolder =
                platform::UserDataFolder().empty()
                    ? std::string()
                    : platform::Utf8ToAnsi((platform::UserDataFolder() / "Outbox").string()),
            .LogOn = &logOn,
        });
        desktop.MainForm = frmMain.get();

        // The tray icon (Windows): its commands go through the window's own handlers on the GUI thread, and
        // its tooltip and icon follow the title's state.
        const bool appWindow = AppWindowWanted(files, platform::Utf8ToAnsi(appDir.string()));
        tray = std::make_unique<platform::TrayIcon>([&](platform::TrayIcon::Command command) {
            loop.Post([&, command] {
                switch (command) {
                case platform::TrayIcon::Command::OpenWindow:
                    OpenWindowPage(hostShell, server.Address(), appWindow);
                    break;
                case platform::TrayIcon::Command::RecordOrStop:
                    frmMain->TrayRecordOrStop();
                    break;
                case platform::TrayIcon::Command::Exit:
                    frmMain->TrayExit();
                    break;
                }
            });
        });
        if (tray->Shown()) {
            loop.StartTimer(kTrayRefreshMs, [&tray, &frmMain, shownTip = std::string()]() mutable {
                const std::string tip = frmMain->TrayTip();
                if (tip != shownTip) {
                    shownTip = tip;
                    tray->SetState(tip, frmMain->TrayRecording(),
                                   frmMain->UnsentCount && frmMain->UnsentCount() > 0);
                }
            });
        }

        // Waited for beside the loop, which a signal cannot wake itself. However the loop ends, the watch is
        // closed before its thread is joined.
        std::jthread signalWatch([&loop, &frmMain, &stopSignals] {
            while (stopSignals.Wait()) {
                loop.Post([&frmMain] {
                    if (frmMain->Visible) {
                        frmMain->Close();
                    }
                });
            }
        });
        struct CloseFirst {
            platform::StopSignals& signals;
            ~CloseFirst() { signals.Close(); }
        } closeWatch{stopSignals};

        frmMain->Show();
        loop.Run();
        stopSignals.Close();
        signalWatch.join();

        tray.reset();
        splash.reset();
        desktop.MainForm = nullptr;
        frmMain.reset(); // saves the settings
        closed.Closed();
        server.Stop();
    } catch (const std::exception& error) {
        std::cerr << "zvrmcm2r: " << error.what() << std::endl;
    }
    closed.Closed();
    return 0;
}
