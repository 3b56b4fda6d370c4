/*
 * Checks that SplitReplyLines breaks at CR LF, a lone CR or a lone LF, gives nothing for empty
 * text and drops only the break that ends the text.
 */
#include "tracks/ReplyLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zvr {
namespace {

TEST(ReplyLines, SplitAtEveryKindOfLineBreak) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(Lines{}, SplitReplyLines(""));
    EXPECT_EQ(Lines{"a"}, SplitReplyLines("a"));
    EXPECT_EQ(Lines{"a"}, SplitReplyLines("a\r\n"));
    EXPECT_EQ((Lines{"a", "b", "c", "d"}), SplitReplyLines("a\r\nb\rc\nd"));
    EXPECT_EQ((Lines{"a", "", "b"}), SplitReplyLines("a\n\nb\n"));
    EXPECT_EQ((Lines{"a", ""}), SplitReplyLines("a\n\r\n"));
    EXPECT_EQ((Lines{""}), SplitReplyLines("\n"));
}

} // namespace
} // namespace zvr
