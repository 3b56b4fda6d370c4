#pragma once

#include <string>
#include <string_view>

namespace zvr {

// A fresh secret for one run of the window server: 128 random bits from
// std::random_device as 32 lower-case hex digits. Anyone who can read it can
// drive the program, so it never leaves the page's own origin.
std::string MakeToken();

// Compares in time that depends only on the lengths, so a caller cannot find
// the token one character at a time by timing the answers.
bool TokenMatches(std::string_view expected, std::string_view given);

} // namespace zvr
