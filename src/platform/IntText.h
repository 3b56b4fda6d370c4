#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace zvr {

// A text that should have held a whole number and did not.
class EConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Whole numbers as the settings and the number boxes hold them: leading blanks, an optional sign and
// decimal digits within the int32 range, or "0x"/"0X" followed by up to eight hexadecimal digits (taken as
// the 32-bit pattern, so 0xFFFFFFFF is -1). Anything else, trailing blanks included, is no number.
std::optional<std::int32_t> TryStrToInt(const std::string& text);

// The same; raises EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(const std::string& text);

} // namespace zvr
