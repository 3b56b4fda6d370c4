#pragma once

#include <string>
#include <string_view>

namespace zvr {

// Base64 of RFC 4648's standard alphabet with "=" padding, in lines of 76
// characters (57 input bytes) joined by CR LF, with no line end after the last.
std::string EncodeBase64(std::string_view text);

// Accepts anything: bytes outside the alphabet ("=", blanks, line ends) are
// skipped without ending the input, and a single character left over at the
// end gives no byte.
std::string DecodeBase64(std::string_view text);

} // namespace zvr
