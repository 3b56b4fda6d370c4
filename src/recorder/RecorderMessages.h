#pragma once

#include <string>

namespace zvr {

// The recorder's status messages. Their wording is held base64-encoded in the
// program and decoded when shown.
enum class RecorderMessage {
    ProfileFileMissing,
    SetupNoBikeClass,      // the profile gave no bike class
    SetupUnknownBikeClass, // a bike class the setup table does not list
    OsVersionUnavailable,
};

std::string MessageText(RecorderMessage message);

} // namespace zvr
