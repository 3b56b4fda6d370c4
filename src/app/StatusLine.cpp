#include "app/MainForm.h"

#include "platform/Clock.h"
#include "platform/HostFileStreams.h"

namespace zvr {

namespace {

// The up-down control counts in 16 bits. Once the history outgrows that, the control browses the newest
// lines: its top position is always the newest line.
int HistoryOffset(const std::vector<std::string>& history, const TUpDown& upDown) {
    return static_cast<int>(history.size()) - 1 - upDown.Max();
}

} // namespace

std::string TfrmMain::LogFile() const {
    return AppDir + "\\ZVRMCM2R.LOG";
}

void TfrmMain::ShowStatus(const std::string& message, TSeverity severity) {
    const std::string line = platform::FormatDateTime(Clock.Now(), Locale) + " - " + message;
    StatusHistory.push_back(line);
    edStatus->Text = line;
    udStatus->SetMax(static_cast<int>(StatusHistory.size()) - 1);
    udStatus->SetPosition(udStatus->Max());
    statusErrors_.resize(StatusHistory.size(), false);
    statusErrors_.back() = severity == TSeverity::Failure;

    // The line is on screen and in the history already; a log that cannot be written (read-only, held by
    // another program) is passed over, since reporting it would meet the same failure.
    const std::string log = LogFile();
    if (Files.FileExists(log) ? Files.IsReadOnly(log) : Files.IsReadOnly(AppDir)) {
        return;
    }
    platform::AppendToFile(Files.HostPath(log), line + "\r\n");
}

void TfrmMain::udStatusChangingEx(TObject*, bool& AllowChange, std::int16_t NewValue, TUpDownDirection) {
    AllowChange = true;
    const int index = NewValue + HistoryOffset(StatusHistory, *udStatus);
    if (NewValue >= 0 && index < static_cast<int>(StatusHistory.size())) {
        edStatus->Text = StatusHistory[index];
    }
}

} // namespace zvr
