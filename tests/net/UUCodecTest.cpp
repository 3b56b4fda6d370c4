/*
 * Tests TUUCodec, which reads all of InStream and writes encoded lines, each ending in "\r\n", to
 * OutStream. It encodes either MIME base64 or uuencode, chosen by Method. OnBeginEncode fires
 * before the output is written and OnEndEncode after it, even when writing fails.
 */
#include "net/UUCodec.h"

#include "net/Base64.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace zvr {
namespace {

// Runs one Encode over in-memory streams and returns the whole output.
std::string EncodeText(TUUMethod method, const std::string& input) {
    std::stringstream in(input);
    std::stringstream out;
    TUUCodec codec;
    codec.Method = method;
    codec.InStream = &in;
    codec.OutStream = &out;
    codec.Encode();
    return out.str();
}

// A repeatable byte pattern in which byte i is (i * 37 + 11) cut to a char, so byte 1 is 48.
std::string Bytes(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        text[i] = static_cast<char>(i * 37 + 11);
    }
    return text;
}

// MIME input is cut into 45-byte pieces, each encoded separately. 100 bytes give lines of 45, 45
// and 10 bytes, and empty input gives no lines at all.
TEST(UUCodec, MimeLinesHold45BytesEach) {
    EXPECT_EQ(EncodeText(TUUMethod::uuMime, ""), "");
    EXPECT_EQ(EncodeText(TUUMethod::uuMime, "f"), "Zg==\r\n");
    EXPECT_EQ(EncodeText(TUUMethod::uuMime, "fo"), "Zm8=\r\n");
    EXPECT_EQ(EncodeText(TUUMethod::uuMime, "Aladdin:open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n");
    const std::string text = Bytes(100);
    const std::string expected = EncodeBase64(text.substr(0, 45)) + "\r\n" +
                                 EncodeBase64(text.substr(45, 45)) + "\r\n" + EncodeBase64(text.substr(90)) +
                                 "\r\n";
    EXPECT_EQ(EncodeText(TUUMethod::uuMime, text), expected);
}

// Each uuencode line starts with a length character, and a "`" line ends the output, even for
// empty input.
TEST(UUCodec, UuencodeLinesStartWithTheirLengthAndEndWithAnEmptyLine) {
    EXPECT_EQ(EncodeText(TUUMethod::uuCode, "Cat"), "#0V%T\r\n`\r\n");
    EXPECT_EQ(EncodeText(TUUMethod::uuCode, ""), "`\r\n");
    // A remainder is written short, without padding.
    EXPECT_EQ(EncodeText(TUUMethod::uuCode, "C"), "!0P\r\n`\r\n");
    EXPECT_EQ(EncodeText(TUUMethod::uuCode, "Ca"), "\"0V$\r\n`\r\n");
    const std::string out = EncodeText(TUUMethod::uuCode, std::string(46, '\0'));
    // 46 bytes make one full line of 45 bytes, written as 60 characters, then a one-byte line,
    // then the end line.
    EXPECT_EQ(out, "M" + std::string(60, '`') + "\r\n!``\r\n`\r\n");
}

TEST(UUCodec, ReadsFromTheStartAndRewindsTheOutput) {
    std::stringstream in("already read");
    // The input's read position is at its end, yet the whole text is encoded.
    in.seekg(0, std::ios::end);
    std::stringstream out;
    std::vector<std::string> events;
    TUUCodec codec;
    codec.InStream = &in;
    codec.OutStream = &out;
    codec.OnBeginEncode = [&](TUUCodec&) { events.push_back("begin"); };
    codec.OnEndEncode = [&](TUUCodec& sender) {
        EXPECT_EQ(&sender, &codec);
        // At OnEndEncode the output's read position is already 0.
        events.push_back("end at " + std::to_string(static_cast<long long>(out.tellg())));
    };
    codec.Encode();
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end at 0"}));
    std::string line;
    std::getline(out, line);
    // No Method is set here and the line is base64. getline strips only the '\n', so the '\r'
    // stays.
    EXPECT_EQ(line, "YWxyZWFkeSByZWFk\r");
}

// Output that refuses every byte.
class RefusingBuffer : public std::streambuf {
  protected:
    // Fails every write, whether of one character or many.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(UUCodec, EndEventAlsoFollowsAFailure) {
    std::stringstream in("some text");
    RefusingBuffer refusing;
    std::iostream out(&refusing);
    bool ended = false;
    TUUCodec codec;
    codec.InStream = &in;
    codec.OutStream = &out;
    codec.OnEndEncode = [&](TUUCodec&) { ended = true; };
    // A failed write throws runtime_error, and OnEndEncode has still run.
    EXPECT_THROW(codec.Encode(), std::runtime_error);
    EXPECT_TRUE(ended);

    TUUCodec missing;
    // A codec with no streams set throws logic_error.
    EXPECT_THROW(missing.Encode(), std::logic_error);
}

} // namespace
} // namespace zvr
