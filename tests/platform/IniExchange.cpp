/*
 * Writes the shared settings in one fixed order and lists what reading every key back must give.
 */
#include "IniExchange.h"

namespace zvr::test {

void WriteExchangeSettings(const platform::IniFile& ini) {
    ini.WritePrivateProfileString("OPTIONS", "Profile", "Speedy");
    ini.WritePrivateProfileString("OPTIONS", "Password", "ZGVtbw==");
    ini.WritePrivateProfileString("OPTIONS", "Tourney", "");
    ini.WritePrivateProfileString("TRACKS", "Shown", "Nationals");
    // Written after TRACKS has been started, yet it belongs to OPTIONS and reads back there, after
    // Tourney.
    ini.WritePrivateProfileString("OPTIONS", "MemberCheck", "1");
    // Rewrites Profile under other letter case, so the stored entry keeps its first place and
    // spelling but takes the new value.
    ini.WritePrivateProfileString("options", "PROFILE", "Zo\xEB");
    ini.WritePrivateProfileString("TRACKS", "Last", "Dust Bowl 2");
}

// Sections appear in the order first written, and keys in their order within each section.
std::vector<IniEntry> ExchangeSettings() {
    return {
        {"OPTIONS", "Profile", "Zo\xEB"}, {"OPTIONS", "Password", "ZGVtbw=="},
        {"OPTIONS", "Tourney", ""},       {"OPTIONS", "MemberCheck", "1"},
        {"TRACKS", "Shown", "Nationals"}, {"TRACKS", "Last", "Dust Bowl 2"},
    };
}

} // namespace zvr::test
