#include "support/FakeClock.h"

#include "platform/DateTime.h"

namespace zvr::test {

// Starts every default clock at one fixed encoded instant, so expected texts stay the same.
FakeClock::FakeClock() : now(platform::EncodeDateTime(platform::DateParts{2024, 3, 15, 14, 30, 5, 0})) {}

} // namespace zvr::test
