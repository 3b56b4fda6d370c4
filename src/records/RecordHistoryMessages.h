#pragma once

#include <string>

namespace zvr {

// The record history's status messages. Their wording is held base64-encoded in the program and decoded
// when shown.
enum class RecordHistoryMessage {
    PageNotWritten, // followed by the page's path
    PageNotMoved,   // followed by the page's path
};

std::string MessageText(RecordHistoryMessage message);

} // namespace zvr
