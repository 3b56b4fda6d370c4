#pragma once

#include "net/HeldText.h"

// The recorder's status messages. Their wording is held base64-encoded in the program and revealed where it
// is shown.
namespace zvr::texts::recorder {

// Reading the profile and the system for the race report.
inline constexpr HeldText kProfileFileMissing{"The selected profile's file was not found in the game folder"};
// The profile gave no bike class.
inline constexpr HeldText kSetupNoBikeClass{"Bike setup not read: the profile gives no bike class"};
// A bike class the setup table does not list.
inline constexpr HeldText kSetupUnknownBikeClass{
    "Bike setup not read: the profile's bike class is not a known one"};
inline constexpr HeldText kOsVersionUnavailable{"The operating system version could not be read"};

} // namespace zvr::texts::recorder
