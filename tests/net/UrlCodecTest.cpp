/*
 * Tests TUrlCodec.Encode on InputString. ASCII letters and digits are kept, a space becomes '+',
 * and every other byte becomes '%' plus two lower-case hex digits. Texts longer than 65535 bytes
 * are encoded whole.
 */
#include "net/UrlCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace zvr {
namespace {

std::string Encode(const std::string& text) {
    TUrlCodec codec;
    codec.InputString = text;
    return codec.Encode();
}

TEST(UrlCodec, KeepsLettersAndDigitsAndEscapesTheRest) {
    // '=' becomes %3d, '&' becomes %26 and '.' becomes %2e.
    EXPECT_EQ(Encode("a b=c&d.e"), "a+b%3dc%26d%2ee");
    EXPECT_EQ(Encode("AZaz09"), "AZaz09");
    EXPECT_EQ(Encode("-_.~+/%"), "%2d%5f%2e%7e%2b%2f%25");
    EXPECT_EQ(Encode(std::string("\x00\x7F\x80\xE9\xFF", 5)), "%00%7f%80%e9%ff");
    EXPECT_EQ(Encode(""), "");
}

TEST(UrlCodec, EveryByteHasOneForm) {
    for (int c = 0; c < 256; ++c) {
        const std::string encoded = Encode(std::string(1, static_cast<char>(c)));
        const bool kept = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (kept) {
            EXPECT_EQ(encoded, std::string(1, static_cast<char>(c)));
        } else if (c == ' ') {
            EXPECT_EQ(encoded, "+");
        } else {
            char expected[4];
            // "%%%.2x" writes '%' and two lower-case hex digits, so c = 47 gives "%2f". The four
            // bytes hold those three characters and the terminator.
            std::snprintf(expected, sizeof expected, "%%%.2x", c);
            EXPECT_EQ(encoded, expected);
        }
    }
}

TEST(UrlCodec, LongTextsAreEncodedWhole) {
    // Beyond a 16-bit byte count nothing may be cut off.
    const std::string text = std::string(70'000, 'x') + " =";
    const std::string encoded = Encode(text);
    // 70000 kept bytes plus "+" plus "%3d" come to 70004.
    EXPECT_EQ(encoded.size(), 70'000u + 1 + 3);
    EXPECT_EQ(encoded.substr(70'000), "+%3d");
}

} // namespace
} // namespace zvr
