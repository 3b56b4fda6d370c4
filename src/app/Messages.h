#pragma once

#include "net/HeldText.h"

// The application shell's status messages. Their wording is held base64-encoded in the program and revealed
// where it is shown: ShowStatus(kGameNotFound.Reveal(), TSeverity::Warning).
namespace zvr::texts::shell {

inline constexpr auto kGameNotFound =
    HeldText{"Motocross Madness 2 was not found on this computer; install the game and "
             "restart the recorder"};
// Followed by where: "the Lutris prefix ~/Games/mcm2", or on Windows the game's folder.
inline constexpr auto kGameFoundIn = HeldText{"Motocross Madness 2 found in "};
inline constexpr auto kGameInSeveralPrefixes =
    HeldText{"Motocross Madness 2 found in several Wine prefixes; choose one on the Setup panel"};
// Followed by the prefix's folder.
inline constexpr auto kChosenPrefixLost =
    HeldText{"The chosen Wine prefix no longer holds Motocross Madness 2, looking elsewhere: "};
// Followed by the folder typed.
inline constexpr auto kPrefixWithoutGame = HeldText{"No Motocross Madness 2 in the Wine prefix "};
inline constexpr auto kChoosePrefixFirst = HeldText{"Choose one of the Wine prefixes in the list first"};
inline constexpr auto kProfilesLoaded = HeldText{"Profile list loaded"};
inline constexpr auto kSettingsLoaded = HeldText{"Settings loaded"};
// The settings file is no text and could not be moved aside: it is left alone and the defaults serve this
// run.
inline constexpr auto kSettingsDamaged = HeldText{"ZVRMCM2R.INI is damaged, defaults used"};
// Followed by the path it was moved to: the settings start from their defaults and are saved at closing.
inline constexpr auto kSettingsSetAside =
    HeldText{"ZVRMCM2R.INI could not be read, defaults used; the damaged file is kept as "};
inline constexpr auto kRecordsLoaded = HeldText{"Record history loaded"};
inline constexpr auto kLoadingRecorderHome = HeldText{"Loading the recorder home page"};
inline constexpr auto kLoadingHelp = HeldText{"Loading the help page"};
inline constexpr auto kClosing = HeldText{"Closing the recorder"};
// The Setup panel's "Start when I log on" could not write or remove the entry.
inline constexpr auto kLogOnEntryFailed = HeldText{"Could not change the start at log-on: "};
// Put before the text of a failure that reached the application's error handler.
inline constexpr auto kErrorPrefix = HeldText{"Error: "};

} // namespace zvr::texts::shell
