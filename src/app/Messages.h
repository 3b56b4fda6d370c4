#pragma once

#include <string>

namespace zvr {

// The application shell's status messages. Their wording is held base64-encoded in the program and decoded
// when shown.
enum class ShellMessage {
    GameNotFound,
    GameFound,
    ProfilesLoaded,
    SettingsLoaded,
    SettingsDamaged, // the settings file is no text: it is left alone and the defaults serve this run
    RecordsLoaded,
    LoadingRecorderHome,
    LoadingHelp,
    Closing,
    ErrorPrefix, // put before the text of a failure that reached the application's error handler
};

std::string MessageText(ShellMessage message);

} // namespace zvr
