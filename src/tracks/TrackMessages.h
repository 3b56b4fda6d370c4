#pragma once

#include <string>

namespace zvr {

// The track manager's own status messages. Their wording is held base64-encoded in the program and decoded
// when shown.
enum class TrackMessage {
    NameTooLong, // followed by the file's name: a track file whose name the database cannot hold
};

std::string MessageText(TrackMessage message);

} // namespace zvr
