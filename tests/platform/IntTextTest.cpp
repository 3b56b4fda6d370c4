/*
 * Checks that TryStrToInt reads a whole number into an optional 32-bit int, giving empty for any
 * text it rejects, and that StrToInt returns the value or throws EConvertError naming the text.
 */
#include "platform/IntText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace zvr {
namespace {

TEST(IntText, ReadsDecimalAndHexadecimalWholeNumbers) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Hex text wraps into 32 bits, so 0xFFFFFFFF reads as -1, while decimal 2147483648 is out of
    // range. Leading blanks pass but trailing ones fail.
    const Case cases[] = {
        {"25", 25},         {"-3", -3},
        {"+7", 7},          {"  12", 12},
        {"0x1F", 31},       {"0X10", 16},
        {"0xFFFFFFFF", -1}, {"2147483647", 2147483647},
        {"2147483648", {}}, {"0x100000000", {}},
        {"0x", {}},         {"12 ", {}},
        {"1.5", {}},        {"", {}},
        {"abc", {}},        {"+-1", {}},
        {"-0x10", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TryStrToInt(c.text), c.value) << c.text;
    }
    EXPECT_EQ(StrToInt("42"), 42);
    try {
        StrToInt("lots");
        FAIL() << "no failure";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'lots' is not a valid integer value");
    }
}

} // namespace
} // namespace zvr
