#pragma once

#include <string>
#include <string_view>

namespace zvr {

// The site's own base64 (the standard alphabet, "=" padding), written apart from the recorder's codec so
// that the integration tests compare two implementations. Decoding skips every character outside the
// alphabet, line breaks and padding included; a last group of one character is dropped.
std::string SiteDecodeBase64(std::string_view text);
// One line, no breaks.
std::string SiteEncodeBase64(std::string_view bytes);

} // namespace zvr
