#pragma once

#include <filesystem>

namespace zvr {

// A second start, refused: prints the refusal and, when the running copy left its window's address beside
// its lock, sends the member there: the address is printed on a line of its own (also with ZVR_NO_BROWSER
// set, so a member whose first copy's terminal is gone still finds the window) and, unless ZVR_NO_BROWSER
// is set, opened as the first copy opens it (app/WindowPage.h; appWindow: the settings' choice). Returns
// the exit code, 0.
int ReportRunningCopy(const std::filesystem::path& lockFile, bool appWindow);

} // namespace zvr
