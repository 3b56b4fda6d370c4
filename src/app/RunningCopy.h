#pragma once

#include <filesystem>

namespace zvr {

// A second start, refused: prints the refusal and, when the running copy left its window's address beside
// its lock, sends the member there: the address is printed on a line of its own and opened in the browser.
// With ZVR_NO_BROWSER set (scripts and tests, which read the first copy's own first line) only the refusal
// is printed. Returns the exit code, 0.
int ReportRunningCopy(const std::filesystem::path& lockFile);

} // namespace zvr
