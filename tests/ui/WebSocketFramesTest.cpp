/*
 * Checks the SHA-1, handshake-key and frame-header helpers from ui/web/WebSocketFrames.h against
 * fixed expected values. Each test compares the helper's output with a literal, so any change in
 * encoding shows up as a plain string mismatch.
 */
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "ui/web/WebSocketFrames.h"

namespace zvr {
namespace {

// Turns the 20-byte digest into 40 lowercase hex characters, two per byte in order; the three-char
// buffer leaves room for snprintf's terminating NUL.
std::string Hex(const std::array<std::uint8_t, 20>& digest) {
    std::string out;
    for (std::uint8_t byte : digest) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        out += two;
    }
    return out;
}

// The standard's own examples: empty, one block, the length that pushes the padding into a second block,
// and a million bytes.
TEST(WebSocketFrames, Sha1OfTheStandardExamples) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : cases) {
        // The streamed size names the failing case, since printing the million-byte text would
        // bury the message.
        EXPECT_EQ(Hex(Sha1(c.text)), c.digest) << c.text.size() << " bytes";
    }
}

TEST(WebSocketFrames, AcceptKeyAndKeyCheck) {
    // The handshake's example in the WebSocket standard.
    EXPECT_EQ(WebSocketAccept("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    // The valid key is 24 base64 characters ending in "==". The bad ones are empty, one "=" short,
    // one character too long, over-padded, holding a space, and holding CR LF.
    EXPECT_TRUE(WebSocketKeyValid("dGhlIHNhbXBsZSBub25jZQ=="));
    for (const char* bad :
         {"", "dGhlIHNhbXBsZSBub25jZQ=", "dGhlIHNhbXBsZSBub25jZQ==x",
          "dGhlIHNhbXBsZSBub25jZ===", "dGhlIHNhbXBsZSBub2 jZQ==", "dGhlIHNhbXBsZSBub25j\r\n=="}) {
        EXPECT_FALSE(WebSocketKeyValid(bad)) << bad;
    }
}

// The lengths straddle the header's length forms: 125 fits the short form, 126 is the first length
// that needs the 16-bit extended field, 65535 is the largest that still fits it, and 65536 needs
// the 64-bit field.
TEST(WebSocketFrames, HeaderLengthTakesTheShortestForm) {
    EXPECT_EQ(WebSocketFrameHeader(WebSocketOpcode::Text, 125), std::string("\x81\x7d"));
    EXPECT_EQ(WebSocketFrameHeader(WebSocketOpcode::Text, 126), std::string("\x81\x7e\x00\x7e", 4));
    EXPECT_EQ(WebSocketFrameHeader(WebSocketOpcode::Close, 65535), std::string("\x88\x7e\xff\xff"));
    EXPECT_EQ(WebSocketFrameHeader(WebSocketOpcode::Text, 65536),
              std::string("\x81\x7f\x00\x00\x00\x00\x00\x01\x00\x00", 10));
}

} // namespace
} // namespace zvr
