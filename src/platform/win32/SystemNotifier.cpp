/*
 * Does nothing on this system: the notifier keeps no state, drops every notice, and Flush always
 * returns 0.
 */
#include "platform/SystemNotifier.h"

#include <mutex>

namespace zvr::platform {

struct SystemNotifier::Impl {};

SystemNotifier::SystemNotifier(std::string) {}

SystemNotifier::~SystemNotifier() = default;

void SystemNotifier::Notify(const std::string&, const std::string&) {}

int SystemNotifier::Flush() {
    return 0;
}

} // namespace zvr::platform
