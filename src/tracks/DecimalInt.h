#pragma once

#include <cstdint>
#include <string_view>

namespace zvr {

// Reads a whole text as a decimal int32: an optional sign and at least one digit, nothing else (no blanks,
// no hexadecimal), within the int32 range. The site's answers carry numbers in this form.
bool TryParseInt32(std::string_view text, std::int32_t& value);

} // namespace zvr
