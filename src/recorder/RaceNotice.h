#pragma once

namespace zvr {

// What the member hears about a race while the game may cover the screen. The recorder says which notice a
// status line is, beside the line's severity: a kept race and a failed post are both failures, but only
// the second is news worth a notification.
enum class TRaceNotice { Posted, Refused, NotPosted, RecordingStopped };

} // namespace zvr
