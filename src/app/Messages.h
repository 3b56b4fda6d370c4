#pragma once

#include "net/HeldText.h"

// The application shell's status messages. Their wording is held base64-encoded in the program and revealed
// where it is shown: ShowStatus(kGameFound.Reveal()).
namespace zvr::texts::shell {

inline constexpr HeldText kGameNotFound{
    "Motocross Madness 2 was not found on this computer; install the game and "
    "restart the recorder"};
inline constexpr HeldText kGameFound{"Motocross Madness 2 found"};
inline constexpr HeldText kProfilesLoaded{"Profile list loaded"};
inline constexpr HeldText kSettingsLoaded{"Settings loaded"};
// The settings file is no text: it is left alone and the defaults serve this run.
inline constexpr HeldText kSettingsDamaged{"ZVRMCM2R.INI is damaged, defaults used"};
inline constexpr HeldText kRecordsLoaded{"Record history loaded"};
inline constexpr HeldText kLoadingRecorderHome{"Loading the recorder home page"};
inline constexpr HeldText kLoadingHelp{"Loading the help page"};
inline constexpr HeldText kClosing{"Closing the recorder"};
// Put before the text of a failure that reached the application's error handler.
inline constexpr HeldText kErrorPrefix{"Error: "};

} // namespace zvr::texts::shell
