#pragma once

#include "net/HeldText.h"

#include <cstddef>
#include <string>

// The recorder's status messages. Their wording is held base64-encoded in the program and revealed where it
// is shown.
namespace zvr::texts::recorder {

// Reading the profile and the system for the race report.
inline constexpr auto kProfileFileMissing =
    HeldText{"The selected profile's file was not found in the game folder"};
// The profile gave no bike class.
inline constexpr auto kSetupNoBikeClass = HeldText{"Bike setup not read: the profile gives no bike class"};
// A bike class the setup table does not list.
inline constexpr auto kSetupUnknownBikeClass =
    HeldText{"Bike setup not read: the profile's bike class is not a known one"};
// Followed by the file's path and the time found: a new row whose time no race can have.
inline constexpr auto kDamagedHighScore =
    HeldText{"The race results file is damaged, its new time is not a race time, not posting times: "};
// The profile file cannot be read or ends before its bike class; %s is the profile's name, and the reason
// follows.
inline constexpr auto kProfileUnreadable = HeldText{"The profile %s could not be read: "};
inline constexpr auto kProfileCutShort = HeldText{"the file ends before its bike class"};
inline constexpr auto kOsVersionUnavailable = HeldText{"The operating system version could not be read"};

// The recorder cycle: the start checks' boxes and the pass's status lines.
inline constexpr auto kFilesFound = HeldText{"New race results found, checking them"};
inline constexpr auto kFileCount = HeldText{"Race results changed while being read, not posting times"};
inline constexpr auto kStaleFile =
    HeldText{"Race results are too old to be from the race just finished, not posting times"};
inline constexpr auto kBikeClass =
    HeldText{"The profile's bike class is not one the league accepts, not posting times"};
// Followed by kProfileMismatchSuffix.
inline constexpr auto kProfileMismatch = HeldText{"No new time for the selected profile"};
inline constexpr auto kPostSucceeded = HeldText{"Race results posted"};
inline constexpr auto kPostFailed = HeldText{"Unable to post the race results to the website"};
inline constexpr auto kAutoStop = HeldText{"Tournament race handled, recording stops"};
inline constexpr auto kTooManyFiles = HeldText{"Too many race result files found, not posting times"};
inline constexpr auto kRecordingStarted = HeldText{"Recording started"};
inline constexpr auto kRecordingStopped = HeldText{"Recording stopped"};
inline constexpr auto kProfileRequired = HeldText{"Please select your MCM 2 profile before recording."};
inline constexpr auto kPasswordRequired = HeldText{"Please enter your member password before recording."};

// The two texts the league's members know by heart are plain.
inline constexpr const char* kQuitRace = "Quit race detected, not posting times";
inline constexpr const char* kProfileMismatchSuffix =
    " - Current MCM 2 profile and recorder profile names dont appear to match";

inline constexpr auto kWaitingForSite =
    HeldText{"New race results found, waiting for the running request to the league site"};
inline constexpr auto kOutboxNotWritten = HeldText{"The race report could not be kept in the Outbox folder"};
inline constexpr auto kDeleteRefusedQuestion =
    HeldText{"Delete the race report the league site refused? It will not be sent again, and its race is not "
             "posted."};
inline constexpr auto kRefusedDeleted = HeldText{"The refused race report was deleted"};

// What became of a race whose report was not accepted, in the member's words.
inline constexpr auto kNotSentWillRetry =
    HeldText{"Race not sent: the league site could not be reached; it will be sent when the site is back"};
inline constexpr auto kNotSentTournament =
    HeldText{"Race not sent: the league site could not be reached; see Records"};
inline constexpr auto kKeptUncertain =
    HeldText{"Race kept: the league site gave no clear answer; see Records"};
// Followed by the folder.
inline constexpr auto kKeptElsewhere =
    HeldText{"The race report could not be kept beside the program; it is kept in "};
inline constexpr auto kSendAgainQuestion =
    HeldText{"The league site may already have this race. Send it again?"};
inline constexpr auto kDeleteWaitingQuestion =
    HeldText{"Delete this race report? It will not be sent, and its race is not posted."};
inline constexpr auto kWaitingDeleted = HeldText{"The race report was deleted"};
inline constexpr auto kLeftRaceFound =
    HeldText{"Race results left by a recording run that did not end with STOP found, checking them"};

// Why a report waits, as the Records panel lists it; the refusal is followed by the status.
inline constexpr auto kWaitsUnreachable = HeldText{"site could not be reached"};
inline constexpr auto kWaitsUncertain = HeldText{"the site may have it already: no clear answer"};
inline constexpr auto kWaitsRefused = HeldText{"refused: "};
inline constexpr auto kWaitsTournament = HeldText{"tournament race"};

} // namespace zvr::texts::recorder

namespace zvr {

// "1 race report not sent", "3 race reports not sent".
inline std::string UnsentText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " race report not sent" : " race reports not sent");
}

} // namespace zvr
