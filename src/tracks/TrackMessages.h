#pragma once

#include "net/HeldText.h"

#include <cstddef>
#include <string>

// The track manager's own status messages. Their wording is held base64-encoded in the program and revealed
// where it is shown.
namespace zvr::texts::tracks {

// Followed by the file's name: a track file whose name the database cannot hold.
inline constexpr auto kNameTooLong = HeldText{"Track file not recorded, its name is longer than 100 characters: "};

// After the count of records the track database could not read (SkippedRecordsText).
inline constexpr auto kRecordsSkipped = HeldText{" left out of the list"};
// Then, once a rebuild has kept them aside, the side file.
inline constexpr auto kRecordsKeptIn = HeldText{", their bytes are kept in "};

} // namespace zvr::texts::tracks

namespace zvr {

// "2 unreadable track records left out of the list", and once they are kept aside
// ", their bytes are kept in C:\...\NATIONAL.DAT.damaged".
inline std::string SkippedRecordsText(std::size_t count, const std::string& keptAs) {
    std::string text = std::to_string(count) +
                       (count == 1 ? " unreadable track record" : " unreadable track records") +
                       texts::tracks::kRecordsSkipped.Reveal();
    if (!keptAs.empty())
        text += texts::tracks::kRecordsKeptIn.Reveal() + keptAs;
    return text;
}

} // namespace zvr
