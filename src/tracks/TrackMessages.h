#pragma once

#include "net/HeldText.h"

// The track manager's own status messages. Their wording is held base64-encoded in the program and revealed
// where it is shown.
namespace zvr::texts::tracks {

// Followed by the file's name: a track file whose name the database cannot hold.
inline constexpr auto kNameTooLong = HeldText{"Track file not recorded, its name is longer than 100 characters: "};

} // namespace zvr::texts::tracks
