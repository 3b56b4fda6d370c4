/*
 * Checks TryParseInt32 against a table of texts: only an optional sign followed by digits within
 * the signed 32-bit range is accepted, and any refused text must leave the output at its sentinel.
 */
#include "tracks/DecimalInt.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zvr {
namespace {

TEST(DecimalInt, AcceptsOnlyASignedRunOfDigitsInRange) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
    };
    const Case cases[] = {
        {"17", true, 17},
        {"-1", true, -1},
        {"+5", true, 5},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {" 17", false, 0},
        {"17 ", false, 0},
        {"1x", false, 0},
        {"$1F", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // The sentinel 12345 matches none of the expected results, so a parser that wrote into the
        // value before refusing would be caught.
        std::int32_t value = 12345;
        EXPECT_EQ(c.ok, TryParseInt32(c.text, value)) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(c.value, value) << c.text;
        } else {
            EXPECT_EQ(12345, value) << "a refused text leaves the value alone: " << c.text;
        }
    }
}

} // namespace
} // namespace zvr
