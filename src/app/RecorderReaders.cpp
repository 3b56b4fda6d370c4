#include "app/MainForm.h"

#include "recorder/OnlineMode.h"

namespace zvr {

THighScoreFiles& TfrmMain::HighScores() {
    // The game's folder is known only once the start-up has read the registry.
    highScores_.SetGameDir(GameDir);
    return highScores_;
}

TProfileData TfrmMain::ProfileReaders() {
    TProfileSources sources{
        .SelectedProfile = [this]() -> std::optional<std::string> {
            if (cbProfiles->ItemIndex() < 0) {
                return std::nullopt;
            }
            return cbProfiles->Text();
        },
        .OnlineMode = [this] { return OnlineMode; },
        .MultiplayerActive = [] { return IsMultiplayerActive(); },
    };
    return TProfileData(Files, GameDir, std::move(sources), Locale,
                        [this](const std::string& message) { ShowStatus(message); });
}

} // namespace zvr
