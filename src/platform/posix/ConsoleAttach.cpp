/*
 * UseParentConsole has no work to do on POSIX and returns at once.
 */
#include "platform/ConsoleAttach.h"

namespace zvr::platform {

void UseParentConsole() {}

} // namespace zvr::platform
