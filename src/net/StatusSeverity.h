#pragma once

#include <functional>
#include <string>

namespace zvr {

// How a status line reads to the member. The caller that writes the line knows what it means; the window
// marks failures in the status history from this alone and never looks at the words.
enum class TSeverity { Information, Warning, Failure };

// The status line as the subsystems see it: the text and what it means.
using TShowStatus = std::function<void(const std::string& text, TSeverity severity)>;

} // namespace zvr
