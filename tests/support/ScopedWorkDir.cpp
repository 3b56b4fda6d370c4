#include "support/ScopedWorkDir.h"

namespace zvr::test {

namespace fs = std::filesystem;

ScopedWorkDir::ScopedWorkDir(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
}

ScopedWorkDir::~ScopedWorkDir() {
    // A destructor must not throw; the folder left is the test run's own and does not go away.
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

} // namespace zvr::test
