#pragma once

#include "net/HeldText.h"

// The application shell's status messages. Their wording is held base64-encoded in the program and revealed
// where it is shown: ShowStatus(kGameFound.Reveal()).
namespace zvr::texts::shell {

inline constexpr auto kGameNotFound = HeldText{
    "Motocross Madness 2 was not found on this computer; install the game and "
    "restart the recorder"};
inline constexpr auto kGameFound = HeldText{"Motocross Madness 2 found"};
inline constexpr auto kProfilesLoaded = HeldText{"Profile list loaded"};
inline constexpr auto kSettingsLoaded = HeldText{"Settings loaded"};
// The settings file is no text: it is left alone and the defaults serve this run.
inline constexpr auto kSettingsDamaged = HeldText{"ZVRMCM2R.INI is damaged, defaults used"};
inline constexpr auto kRecordsLoaded = HeldText{"Record history loaded"};
inline constexpr auto kLoadingRecorderHome = HeldText{"Loading the recorder home page"};
inline constexpr auto kLoadingHelp = HeldText{"Loading the help page"};
inline constexpr auto kClosing = HeldText{"Closing the recorder"};
// The Setup panel's "Start when I log on" could not write or remove the entry.
inline constexpr auto kLogOnEntryFailed = HeldText{"Could not change the start at log-on: "};
// Put before the text of a failure that reached the application's error handler.
inline constexpr auto kErrorPrefix = HeldText{"Error: "};

} // namespace zvr::texts::shell
