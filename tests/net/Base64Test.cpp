/*
 * Tests the base64 codec against the standard vectors and then against its own rules. The encoder
 * ends a line with CR LF after each 57 input bytes, which is 76 characters, and adds no break at
 * the very end. The decoder skips characters outside the alphabet, accepts missing pads and drops
 * a lone trailing character.
 */
#include "net/Base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zvr {
namespace {

TEST(Base64, Rfc4648Vectors) {
    const struct {
        const char* text;
        const char* encoded;
    } vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(EncodeBase64(v.text), v.encoded);
        EXPECT_EQ(DecodeBase64(v.encoded), v.text);
    }
    // The explicit length of 5 keeps the zero byte, which would otherwise end the literal.
    EXPECT_EQ(EncodeBase64(std::string("\xFF\xFE\x00\x3E\x3F", 5)), "//4APj8=");
}

// Seeded, so each size and seed gives the same bytes on every run.
std::string Bytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string text(size, '\0');
    for (char& c : text) {
        c = static_cast<char>(random());
    }
    return text;
}

TEST(Base64, BreaksLinesAfterEvery57InputBytes) {
    // For example, 58 bytes: 57 give a 76-character line, CR LF sits at 76, and the last byte
    // gives 4 characters, 82 in all. Exactly 57 bytes give no trailing break.
    const struct {
        std::size_t size;
        std::size_t length;
        std::vector<std::size_t> breaks; // where CR LF sits
    } cases[] = {
        {56, 76, {}},     {57, 76, {}},          {58, 82, {76}},
        {114, 154, {76}}, {115, 160, {76, 154}}, {171, 232, {76, 154}},
    };
    for (const auto& c : cases) {
        const std::string encoded = EncodeBase64(Bytes(c.size, 1));
        EXPECT_EQ(encoded.size(), c.length) << c.size;
        std::vector<std::size_t> breaks;
        for (std::size_t at = encoded.find("\r\n"); at != std::string::npos;
             at = encoded.find("\r\n", at + 2)) {
            breaks.push_back(at);
        }
        EXPECT_EQ(breaks, c.breaks) << c.size;
        // The first CR anywhere is the first break's, so no stray CR comes before it.
        EXPECT_EQ(encoded.find('\r'), c.breaks.empty() ? std::string::npos : c.breaks[0]);
    }
}

TEST(Base64, EachLineIsTheStandardEncodingOfItsBytes) {
    const std::string text = Bytes(1000, 2);
    const std::string encoded = EncodeBase64(text);
    // 1000 bytes: 334 quanta of 4 characters is 1336, plus 17 breaks (999 / 57) of 2 bytes, 1370
    // in all.
    EXPECT_EQ(encoded.size(), 4 * ((1000 + 2) / 3) + 2 * (999 / 57));
    for (std::size_t line = 0; line * 57 < text.size(); ++line) {
        // Lines start 78 apart (76 plus CR LF), and each matches a standalone encoding of its own
        // 57 bytes.
        EXPECT_EQ(encoded.substr(line * 78, 76), EncodeBase64(text.substr(line * 57, 57)).substr(0, 76));
    }
}

TEST(Base64, RoundTripsEveryByteAndLength) {
    std::string all;
    for (int c = 0; c < 256; ++c) {
        all += static_cast<char>(c);
    }
    EXPECT_EQ(DecodeBase64(EncodeBase64(all)), all);
    // Sizes 0 to 199 cover each remainder modulo 3 and up to three line breaks.
    for (std::size_t size = 0; size < 200; ++size) {
        const std::string text = Bytes(size, static_cast<unsigned>(size));
        ASSERT_EQ(DecodeBase64(EncodeBase64(text)), text) << size;
    }
}

TEST(Base64, DecodingSkipsForeignBytesAndMissingPads) {
    const std::string text = "MCM 2 race report: 65.4300003051758 on NATIONAL\\Dunes";
    const std::string encoded = EncodeBase64(text);
    std::string spaced;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        spaced += encoded[i];
        // Spaces, CR LF, '-', '_' and tabs land between characters; none of them is in the
        // standard alphabet.
        spaced += i % 5 == 0 ? " " : i % 7 == 0 ? "\r\n" : i % 11 == 0 ? "-_\t" : "";
    }
    EXPECT_EQ(DecodeBase64(spaced), text);
    std::string unpadded = encoded;
    std::erase(unpadded, '=');
    EXPECT_EQ(DecodeBase64(unpadded), text);
    EXPECT_EQ(DecodeBase64("Zg"), "f");
    EXPECT_EQ(DecodeBase64("Zm8"), "fo");
}

TEST(Base64, LeftoverCharactersAndJoinedTexts) {
    EXPECT_EQ(DecodeBase64("Z"), "");
    EXPECT_EQ(DecodeBase64("Zm9vY"), "foo"); // a lone trailing character gives no byte
    EXPECT_EQ(DecodeBase64("===="), "");
    EXPECT_EQ(DecodeBase64("\r\n"), "");
    // The pads of the first text are skipped, so the second continues its quantum.
    const std::string joined = DecodeBase64("Zg=="
                                            "Zm8=");
    EXPECT_NE(joined, "ffo");
    EXPECT_EQ(joined, DecodeBase64("ZgZm8"));
    // These five characters decode as one stream: the first four give 'f', 0x06 and 'f', and the
    // fifth, alone, gives nothing.
    EXPECT_EQ(joined, std::string("f\x06"
                                  "f",
                                  3));
}

} // namespace
} // namespace zvr
