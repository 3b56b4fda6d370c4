/*
 * Maps each CycleMessage to the status text the recorder shows, and builds the status text that
 * counts the reports not sent yet. Each text is held as a constant HeldText and turned into a
 * std::string by Reveal only when its message is asked for, so every call returns a fresh string.
 */
#include "recorder/RecorderCycleMessages.h"

#include "net/HeldText.h"

namespace zvr {

namespace {
// Each constant here belongs to exactly one case of MessageText. A new message needs both its text
// here and its own case there; otherwise it falls through to the empty text.
constexpr HeldText kFilesFound{"New race results found, checking them"};
constexpr HeldText kFileCount{"Race results changed while being read, not posting times"};
constexpr HeldText kStaleFile{
    "Race results are too old to be from the race just finished, not posting times"};
constexpr HeldText kBikeClass{"The profile's bike class is not one the league accepts, not posting times"};
constexpr HeldText kProfileMismatch{"No new time for the selected profile"};
constexpr HeldText kPostSucceeded{"Race results posted"};
constexpr HeldText kPostFailed{"Unable to post the race results to the website"};
constexpr HeldText kAutoStop{"Tournament race handled, recording stops"};
constexpr HeldText kTooManyFiles{"Too many race result files found, not posting times"};
constexpr HeldText kRecordingStarted{"Recording started"};
constexpr HeldText kRecordingStopped{"Recording stopped"};
constexpr HeldText kProfileRequired{"Please select your MCM 2 profile before recording."};
constexpr HeldText kPasswordRequired{"Please enter your member password before recording."};
constexpr HeldText kOutboxNotWritten{"The race report could not be kept in the Outbox folder"};
constexpr HeldText kWaitingForSite{"New race results found, waiting for the running request to the league site"};
} // namespace

// The switch has no default case, so every CycleMessage value needs its own case to get any text
// at all.
std::string MessageText(CycleMessage message) {
    switch (message) {
    case CycleMessage::FilesFound:
        return kFilesFound.Reveal();
    case CycleMessage::FileCount:
        return kFileCount.Reveal();
    case CycleMessage::StaleFile:
        return kStaleFile.Reveal();
    case CycleMessage::BikeClass:
        return kBikeClass.Reveal();
    case CycleMessage::ProfileMismatch:
        return kProfileMismatch.Reveal();
    case CycleMessage::PostSucceeded:
        return kPostSucceeded.Reveal();
    case CycleMessage::PostFailed:
        return kPostFailed.Reveal();
    case CycleMessage::AutoStop:
        return kAutoStop.Reveal();
    case CycleMessage::TooManyFiles:
        return kTooManyFiles.Reveal();
    case CycleMessage::RecordingStarted:
        return kRecordingStarted.Reveal();
    case CycleMessage::RecordingStopped:
        return kRecordingStopped.Reveal();
    case CycleMessage::ProfileRequired:
        return kProfileRequired.Reveal();
    case CycleMessage::PasswordRequired:
        return kPasswordRequired.Reveal();
    case CycleMessage::WaitingForSite:
        return kWaitingForSite.Reveal();
    case CycleMessage::OutboxNotWritten:
        return kOutboxNotWritten.Reveal();
    }
    // Reached only by a value that matches no case, such as an integer cast to CycleMessage; the
    // caller then gets an empty string.
    return {};
}

// The singular is used only for exactly one. For example, 1 gives "1 race report not sent", while
// 0 gives "0 race reports not sent".
std::string UnsentText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " race report not sent" : " race reports not sent");
}

} // namespace zvr
