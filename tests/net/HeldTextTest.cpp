#include "net/HeldText.h"
#include "net/Base64.h"

#include <gtest/gtest.h>

namespace zvr {
namespace {

// The compile-time encoding must be the one the program decodes at run time, padding included.
TEST(HeldText, EncodesAtCompileTimeAsBase64) {
    constexpr HeldText empty{""};
    constexpr HeldText one{"M"};
    constexpr HeldText two{"Ma"};
    constexpr HeldText three{"Man"};
    constexpr HeldText accented{"Z\xE9\xFF!"};
    static_assert(three.EncodedText() == "TWFu");
    EXPECT_EQ(empty.EncodedText(), "");
    EXPECT_EQ(one.EncodedText(), EncodeBase64("M"));
    EXPECT_EQ(two.EncodedText(), EncodeBase64("Ma"));
    EXPECT_EQ(accented.EncodedText(), EncodeBase64("Z\xE9\xFF!"));
    EXPECT_EQ(accented.Reveal(), "Z\xE9\xFF!");
}

} // namespace
} // namespace zvr
