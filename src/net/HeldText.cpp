/*
 * Turns a HeldText's base64 form back into its text with the lenient decoder.
 */
#include "net/HeldText.h"

#include "net/Base64.h"

namespace zvr {

std::string RevealHeldText(std::string_view encoded) {
    return DecodeBase64(std::string(encoded));
}

} // namespace zvr
