#pragma once

#include <string>

namespace zvr::platform {
class FileSystem;
class Shell;
} // namespace zvr::platform

namespace zvr {

// Opens the window's page for the member: where `appWindow` is wanted and a browser offers one, as an app
// window of its own sized to the main form, its address asking the page to show the form alone ("app=1");
// else in the member's default browser. Whether a browser was started.
bool OpenWindowPage(platform::Shell& shell, const std::string& address, bool appWindow);

// The settings file's choice (the Setup panel's "Open in a window of its own", key AppWindow, on unless
// the file says 0), read before the window itself loads the settings. appDir: the program's folder as
// TMainFormOptions::AppDir has it.
bool AppWindowWanted(const platform::FileSystem& files, const std::string& appDir);

} // namespace zvr
