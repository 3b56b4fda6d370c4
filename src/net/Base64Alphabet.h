#pragma once

namespace zvr {

// Value 0..63 to its character, shared by the base64 codecs.
inline constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace zvr
