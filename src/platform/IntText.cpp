/*
 * Parses int32 text with std::from_chars after skipping leading blanks. A 0x prefix makes the rest
 * an unsigned 32-bit hexadecimal pattern. StrToInt wraps the same parse and throws on failure.
 */
#include "platform/IntText.h"

#include <charconv>

namespace zvr {

std::optional<std::int32_t> TryStrToInt(const std::string& text) {
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) {
        return std::nullopt;
    }
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    // At least three characters are needed, so "0x" alone goes to the decimal path and fails there
    // on the 'x'.
    if (last - first >= 3 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        first += 2;
        if (last - first > 8) {
            return std::nullopt;
        }
        std::uint32_t pattern = 0;
        auto [end, error] = std::from_chars(first, last, pattern, 16);
        if (error != std::errc() || end != last) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(pattern);
    }
    // from_chars takes no leading '+', so one is stripped here. "+-5" and "++5" are refused, since
    // the sign left behind would otherwise be parsed.
    if (*first == '+') {
        ++first;
        if (first == last || *first == '-' || *first == '+') {
            return std::nullopt;
        }
    }
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(first, last, value, 10);
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

std::int32_t StrToInt(const std::string& text) {
    if (auto value = TryStrToInt(text)) {
        return *value;
    }
    throw EConvertError("'" + text + "' is not a valid integer value");
}

} // namespace zvr
