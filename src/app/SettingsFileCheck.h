#pragma once

#include "platform/FileSystem.h"

#include <cstdint>
#include <string>

namespace zvr {

// The program writes a few hundred bytes of settings; a file past this size is not a settings file (or one
// something else kept writing into), and reading it would only hold up the start.
inline constexpr std::int64_t kLargestSettingsFile = 1024 * 1024;

// Whether these bytes can be read as a settings file: lines of text in the ANSI code page (tabs, line ends
// and the old end-of-file mark allowed, no other control bytes), or UTF-16 text after its byte-order mark
// (which Windows' profile functions read, and IniFile with them). Control bytes mean something else was
// written over the file, and writing keys into it would only bury what is left.
bool IsReadableSettings(const std::string& bytes);

struct TSettingsFileCheck {
    enum class Outcome {
        Readable, // missing, or settings to read (also when it cannot be opened: the writes report that)
        SetAside, // damaged and moved to KeptAs; the settings start from their defaults in a new file
        Damaged,  // damaged and could not be moved: left alone, and not written this run
    };
    Outcome Result = Outcome::Readable;
    std::string KeptAs;
};

// Looks at the settings file before it is read. One that cannot be read (IsReadableSettings, or larger than
// kLargestSettingsFile, which is judged by its size alone) is moved aside to path + ".damaged", or the first
// free ".damaged.1", ".damaged.2", ... (platform::FreeSideName), so an earlier damaged file is never
// overwritten and the member can still look at what was there.
TSettingsFileCheck SetAsideDamagedSettings(const platform::FileSystem& files, const std::string& path);

} // namespace zvr
