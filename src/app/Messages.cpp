/*
 * Maps each ShellMessage to its wording. Each case returns the matching HeldText constant,
 * revealed on every call, so callers receive a fresh std::string and never touch the held form.
 */
#include "app/Messages.h"

#include "net/HeldText.h"

namespace zvr {

namespace {
constexpr HeldText kGameNotFound{"Motocross Madness 2 was not found on this computer; install the game and "
                                 "restart the recorder"};
constexpr HeldText kGameFound{"Motocross Madness 2 found"};
constexpr HeldText kProfilesLoaded{"Profile list loaded"};
constexpr HeldText kSettingsLoaded{"Settings loaded"};
constexpr HeldText kSettingsDamaged{"ZVRMCM2R.INI is damaged, defaults used"};
constexpr HeldText kRecordsLoaded{"Record history loaded"};
constexpr HeldText kLoadingRecorderHome{"Loading the recorder home page"};
constexpr HeldText kLoadingHelp{"Loading the help page"};
constexpr HeldText kClosing{"Closing the recorder"};
constexpr HeldText kErrorPrefix{"Error: "};
} // namespace

std::string MessageText(ShellMessage message) {
    switch (message) {
    case ShellMessage::GameNotFound:
        return kGameNotFound.Reveal();
    case ShellMessage::GameFound:
        return kGameFound.Reveal();
    case ShellMessage::ProfilesLoaded:
        return kProfilesLoaded.Reveal();
    case ShellMessage::SettingsLoaded:
        return kSettingsLoaded.Reveal();
    case ShellMessage::SettingsDamaged:
        return kSettingsDamaged.Reveal();
    case ShellMessage::RecordsLoaded:
        return kRecordsLoaded.Reveal();
    case ShellMessage::LoadingRecorderHome:
        return kLoadingRecorderHome.Reveal();
    case ShellMessage::LoadingHelp:
        return kLoadingHelp.Reveal();
    case ShellMessage::Closing:
        return kClosing.Reveal();
    case ShellMessage::ErrorPrefix:
        return kErrorPrefix.Reveal();
    }
    // A value outside the listed enumerators falls out of the switch and gives an empty string.
    return {};
}

} // namespace zvr
