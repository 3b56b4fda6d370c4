#pragma once

#include "platform/EventLoop.h"

#include <functional>

namespace zvr::test {

// Runs the loop until done() holds, failing the test after a generous wait (the machine may be loaded).
void RunUntil(platform::EventLoop& loop, const std::function<bool()>& done);

} // namespace zvr::test
