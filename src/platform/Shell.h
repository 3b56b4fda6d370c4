#pragma once

#include "platform/FileSystem.h"

#include <string>

namespace zvr::platform {

// Starting other programs. Virtual so that tests can record the calls.
class Shell {
  public:
    virtual ~Shell() = default;

    // Opens an address in the user's default browser ("open" verb). Returns
    // at once; false when no opener could be started.
    virtual bool Open(const std::string& address) = 0;

    // Starts a program (a program path) and returns at once. False when it
    // cannot be started.
    virtual bool Launch(const std::string& programPath, bool showWindow) = 0;
    // Opens an address as an app window of its own, width x height, where a browser offers one (Edge,
    // Chrome or Chromium, with --app=). Returns at once; false when no such browser is found or starts.
    virtual bool OpenAppWindow(const std::string& /*address*/, int /*width*/, int /*height*/) {
        return false;
    }
};

// The host's shell. Children run in a session of their own and may outlive
// us; we never wait for them, but a background thread reaps each one when it
// ends, so none lingers as a zombie. They get no terminal input and their
// standard output does not mix with ours. Arguments go to the child as they
// are; no command line is parsed.
//
// Open runs xdg-open. Launch runs an ".exe" through wine (in our Wine
// prefix) when wine is found, anything else directly when it is executable;
// the program starts in its own folder. How the window shows is up to the
// program: showWindow has no host counterpart.
class HostShell : public Shell {
  public:
    // searchPath: where to look for xdg-open and wine (colon-separated).
    explicit HostShell(const FileSystem& files, std::string searchPath = DefaultSearchPath());

    static std::string DefaultSearchPath(); // $PATH

    bool Open(const std::string& address) override;
    bool Launch(const std::string& programPath, bool showWindow) override;
    // Linux: the first of microsoft-edge, google-chrome, chromium (and their -stable / -browser names) on
    // the search path. Windows: msedge.exe, else chrome.exe, where their installers put them.
    bool OpenAppWindow(const std::string& address, int width, int height) override;

  private:
    std::string FindProgram(const std::string& name) const;

    const FileSystem& files_;
    std::string searchPath_;
};

} // namespace zvr::platform
