#pragma once

#include "platform/IniFile.h"

#include <string>
#include <vector>

namespace zvr::test {

// The settings both builds write the same way: the Windows build writes them with the system's
// private-profile functions, the Linux build reads that file back (scripts/test.sh hands it over in
// $ZVR_INI_EXCHANGE) and writes the same calls itself, byte for byte the same.
struct IniEntry {
    std::string Section;
    std::string Key;
    std::string Value;
};

// The writes, in order: a new file, a new section after it, a key written again under another letter
// case, an empty value, ANSI bytes, a value with blanks inside.
void WriteExchangeSettings(const platform::IniFile& ini);

// What reading every key back gives.
std::vector<IniEntry> ExchangeSettings();

} // namespace zvr::test
