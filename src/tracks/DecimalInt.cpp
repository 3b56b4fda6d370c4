/*
 * Parses a signed decimal int32 one digit at a time and rejects any other character or an
 * overflow.
 */
#include "tracks/DecimalInt.h"

namespace zvr {

bool TryParseInt32(std::string_view text, std::int32_t& value) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    // Accumulate towards the sign's side so that INT32_MIN is reachable.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        magnitude = magnitude * 10 + (c - '0');
        // Checking after every digit keeps magnitude far below the int64 limit. "-2147483648"
        // reaches the limit exactly and is accepted, while "2147483648" is refused; on false,
        // value is left as it was.
        if (magnitude > limit) {
            return false;
        }
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

} // namespace zvr
