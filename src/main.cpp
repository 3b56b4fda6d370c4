// The program zvrmcm2r: one copy per user, its window drawn by a page in the user's browser.
//
// On start it prints the page's address on standard output and opens it in the default browser; with the
// environment variable ZVR_NO_BROWSER set (to anything) it only prints it, which is how tests and scripts
// run it. SIGINT and SIGTERM close the window as its "E&XIT!" button does, so the settings are saved.
#include "BuildConfig.h"
#include "app/MainForm.h"
#include "app/RunningCopy.h"
#include "app/SiteAddresses.h"
#include "app/SplashForm.h"
#include "platform/Charset.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/InstanceAddress.h"
#include "platform/NamedMutex.h"
#include "platform/PathMap.h"
#include "platform/SelfPath.h"
#include "platform/Shell.h"
#include "platform/WinePrefixes.h"
#include "ui/Desktop.h"
#include "ui/web/PageShell.h"
#include "ui/web/WebServer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int) {
    stopRequested.store(true);
}

constexpr unsigned kSignalPollMs = 100;

} // namespace

int main() {
    using namespace zvr;

    // The second copy has no window yet to show its refusal in.
    platform::NamedMutex instance("zvrmcm2r");
    if (instance.AlreadyExists()) {
        return ReportRunningCopy(instance.LockFile());
    }

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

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
        Desktop desktop(loop);
        PageShell shell(desktop, hostShell);
        desktop.Title = "ZVR ZOZEZI MCM 2 RECORDER";

        WebServer server(desktop, WebServer::Options{.appDir = appDir});
        server.Start();
        std::cout << server.Address() << std::endl;
        platform::WriteInstanceAddress(instance.LockFile(), server.Address());
        if (std::getenv("ZVR_NO_BROWSER") == nullptr) {
            desktop.PageExpected = hostShell.Open(server.Address());
        }

        std::unique_ptr<TfrmSplash> splash =
            std::make_unique<TfrmSplash>(desktop, shell, DecodeSiteAddresses("").Base);
        splash->lblVersion->Caption = splash->GetVersionString();
        splash->OnRelease = [&loop, &splash] { loop.Post([&splash] { splash.reset(); }); };
        splash->Show();
        loop.ProcessMessages();

        auto frmMain = std::make_unique<TfrmMain>(MainFormOptions{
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
        });
        desktop.MainForm = frmMain.get();

        // Looked for beside the loop: a timer tick of the loop's own would count as a pass that may have
        // changed the window, ten times a second.
        std::jthread signalWatch([&loop, &frmMain](std::stop_token stop) {
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            while (!stop.stop_requested()) {
                if (stopRequested.exchange(false)) {
                    loop.Post([&frmMain] {
                        if (frmMain->Visible) {
                            frmMain->Close();
                        }
                    });
                }
                wake.wait_for(lock, stop, std::chrono::milliseconds(kSignalPollMs), [] { return false; });
            }
        });

        frmMain->Show();
        loop.Run();
        signalWatch.request_stop();
        signalWatch.join();

        splash.reset();
        desktop.MainForm = nullptr;
        frmMain.reset(); // saves the settings
        server.Stop();
    } catch (const std::exception& error) {
        std::cerr << "zvrmcm2r: " << error.what() << std::endl;
    }
    return 0;
}
