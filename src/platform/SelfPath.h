#pragma once

#include <filesystem>

namespace zvr::platform {

// The running program's own executable file (host path), as the system knows it; empty when it can't be
// told.
std::filesystem::path SelfExecutablePath();

} // namespace zvr::platform
