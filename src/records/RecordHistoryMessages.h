#pragma once

#include <cstddef>
#include <string>

namespace zvr {

// The record history's status messages. Their wording is held base64-encoded in the program and decoded
// when shown.
enum class RecordHistoryMessage {
    PageNotWritten, // followed by the page's path
    PageNotMoved,   // followed by the page's path
    PagesPruned,    // preceded by how many old pages were deleted
};

std::string MessageText(RecordHistoryMessage message);

// "1 old record page removed", "3 old record pages removed".
std::string PrunedPagesText(std::size_t count);

} // namespace zvr
