// INI files as the settings are read and rewritten.
#include "FuzzPrefix.h"
#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& prefix = zvr::fuzz::FuzzPrefix::Get();
    zvr::fuzz::FuzzPrefix::Write(prefix.DriveC() / "FUZZ.INI", data, size);
    const zvr::platform::IniFile ini(prefix.Files(), "C:\\FUZZ.INI");
    for (const std::string& key : ini.GetPrivateProfileSectionKeys("OPTIONS")) {
        ini.GetPrivateProfileString("OPTIONS", key, "");
    }
    ini.KeyExists("options", "Profile");
    ini.GetPrivateProfileString("OPTIONS", "Password", "none");
    // A rewrite keeps every other line as it was: it has to parse them all.
    ini.WritePrivateProfileString("OPTIONS", "WinTop", "12");
    ini.WritePrivateProfileString("New Section", "Key", "value");
    return 0;
}
