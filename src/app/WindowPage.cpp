#include "app/WindowPage.h"

#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Shell.h"

namespace zvr {

namespace {

// The main form's outer size (MainFormLayout.cpp), with room for the browser window's own title bar and
// frame, which take the place of the form's drawn ones.
constexpr int kWindowWidth = 393 + 16;
constexpr int kWindowHeight = 307 + 16;

} // namespace

bool OpenWindowPage(platform::Shell& shell, const std::string& address, bool appWindow) {
    if (appWindow && shell.OpenAppWindow(address + "&app=1", kWindowWidth, kWindowHeight)) {
        return true;
    }
    return shell.Open(address);
}

bool AppWindowWanted(const platform::FileSystem& files, const std::string& appDir) {
    const platform::IniFile settings(files, appDir + "\\ZVRMCM2R.INI");
    return settings.GetPrivateProfileString("OPTIONS", "AppWindow", "1") != "0";
}

} // namespace zvr
