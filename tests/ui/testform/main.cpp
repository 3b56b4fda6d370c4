// zvr_testform [folder]: shows a form with every control kind through the
// window's web front end, for the browser tests. Prints the page's address
// as its first line, then runs until the form is closed or SIGTERM/SIGINT.
// The folder (default: the current one) is served as the program's folder.
#include <csignal>
#include <filesystem>
#include <iostream>

#include "platform/EventLoop.h"
#include "ui/Desktop.h"
#include "ui/testform/TestForm.h"
#include "ui/web/WebServer.h"

namespace {

// A signal handler can only leave a flag; the loop looks at it.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void RequestStop(int) {
    stopRequested = 1;
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::current_path());

    zvr::platform::EventLoop loop;
    zvr::Desktop desktop(loop);
    desktop.Title = "ZVR Test Form";

    zvr::WebServer::Options options;
    options.appDir = folder;
    zvr::WebServer server(desktop, options);
    server.Start();

    zvr::TfrmTest form(desktop, folder.string());
    desktop.MainForm = &form;
    form.Show();
    // The address goes out now: the first snapshot must already show the form.
    desktop.Publish();

    std::cout << server.Address() << std::endl;

    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
    loop.StartTimer(100, [&loop] {
        if (stopRequested) {
            loop.Quit();
        }
    });
    loop.Run();
    server.Stop();
    return 0;
}
