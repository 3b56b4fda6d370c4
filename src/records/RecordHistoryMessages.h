#pragma once

#include "net/HeldText.h"

#include <cstddef>
#include <string>

// The record history's status messages. Their wording is held base64-encoded in the program and revealed
// where it is shown.
namespace zvr::texts::records {

// Followed by the page's path.
inline constexpr auto kPageNotWritten = HeldText{"Unable to save the record page "};
// Followed by the page's path.
inline constexpr auto kPageNotMoved = HeldText{"Unable to archive the previous record page "};
// Preceded by how many old pages were deleted.
inline constexpr auto kPagesPruned = HeldText{" old record pages removed"};
inline constexpr auto kPagePruned = HeldText{" old record page removed"};

} // namespace zvr::texts::records

namespace zvr {

// "1 old record page removed", "3 old record pages removed".
inline std::string PrunedPagesText(std::size_t count) {
    return std::to_string(count) +
           (count == 1 ? texts::records::kPagePruned.Reveal() : texts::records::kPagesPruned.Reveal());
}

} // namespace zvr
