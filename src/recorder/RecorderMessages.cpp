/*
 * Maps each RecorderMessage value to its wording, which is revealed from the held texts below at
 * each call rather than kept as a plain string.
 */
#include "recorder/RecorderMessages.h"

#include "net/HeldText.h"

namespace zvr {

namespace {
constexpr HeldText kProfileFileMissing{"The selected profile's file was not found in the game folder"};
constexpr HeldText kSetupNoBikeClass{"Bike setup not read: the profile gives no bike class"};
constexpr HeldText kSetupUnknownBikeClass{"Bike setup not read: the profile's bike class is not a known one"};
constexpr HeldText kOsVersionUnavailable{"The operating system version could not be read"};
} // namespace

std::string MessageText(RecorderMessage message) {
    switch (message) {
    case RecorderMessage::ProfileFileMissing:
        return kProfileFileMissing.Reveal();
    case RecorderMessage::SetupNoBikeClass:
        return kSetupNoBikeClass.Reveal();
    case RecorderMessage::SetupUnknownBikeClass:
        return kSetupUnknownBikeClass.Reveal();
    case RecorderMessage::OsVersionUnavailable:
        return kOsVersionUnavailable.Reveal();
    }
    // A value outside the four cases, such as one cast from an integer, falls through to an empty
    // string.
    return {};
}

} // namespace zvr
