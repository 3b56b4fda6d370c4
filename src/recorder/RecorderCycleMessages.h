#pragma once

#include <cstddef>
#include <string>

namespace zvr {

// The recorder cycle's status messages and start-check boxes. Their wording is held base64-encoded in the
// program and decoded when shown; the two texts the league's members know by heart are plain.
enum class CycleMessage {
    FilesFound,
    FileCount,
    StaleFile,
    BikeClass,
    ProfileMismatch, // followed by ProfileMismatchSuffix
    PostSucceeded,
    PostFailed,
    AutoStop,
    TooManyFiles,
    RecordingStarted,
    RecordingStopped,
    ProfileRequired,
    PasswordRequired,
    WaitingForSite,
    OutboxNotWritten,
};

// "1 race report not sent", "3 race reports not sent".
std::string UnsentText(std::size_t count);

inline constexpr const char* QuitRaceText = "Quit race detected, not posting times";
inline constexpr const char* ProfileMismatchSuffix =
    " - Current MCM 2 profile and recorder profile names dont appear to match";

std::string MessageText(CycleMessage message);

} // namespace zvr
