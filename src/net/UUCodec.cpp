/*
 * Encodes a whole seekable stream into CR LF lines of up to 45 input bytes each, either as base64
 * or as uuencode with a length character leading each line and a closing zero-length line.
 * TUUCodec::Encode rewinds the input, fires OnBeginEncode and runs EncodeStream. It passes through
 * FinishEncode whether encoding succeeds or throws, so the output is rewound and OnEndEncode fires
 * either way.
 */
#include "net/UUCodec.h"

#include "net/Base64Alphabet.h"

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>

namespace zvr {

namespace {

// Input bytes per line. Being a multiple of three, every line but the last holds whole groups, and
// a full uuencode line starts with alphabet[45], code 77.
constexpr std::size_t kLineBytes = 45;

// uuencode writes value 0 as a backquote, values 1..63 as codes 33..95.
constexpr std::array<char, 64> MakeUuAlphabet() {
    std::array<char, 64> alphabet{};
    alphabet[0] = '`';
    for (int value = 1; value < 64; ++value) {
        alphabet[static_cast<std::size_t>(value)] = static_cast<char>(32 + value);
    }
    return alphabet;
}

constexpr std::array<char, 64> kUuAlphabet = MakeUuAlphabet();

// The line for one block of up to 45 bytes, CR LF included.
std::size_t EncodeLine(const unsigned char* in, std::size_t count, const char* alphabet, bool mime,
                       char* line) {
    char* out = line;
    // Only uuencode leads with the byte count; a final block of 10 bytes writes alphabet[10], code
    // 42.
    if (!mime) {
        *out++ = alphabet[count];
    }
    std::size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        const std::uint32_t group =
            (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        out[0] = alphabet[group >> 18];
        out[1] = alphabet[(group >> 12) & 63];
        out[2] = alphabet[(group >> 6) & 63];
        out[3] = alphabet[group & 63];
        out += 4;
    }
    // A trailing one or two bytes make two or three characters, and only base64 pads them with '='
    // up to four.
    if (count - i == 1) {
        *out++ = alphabet[in[i] >> 2];
        *out++ = alphabet[(in[i] & 3) << 4];
        if (mime) {
            *out++ = '=';
            *out++ = '=';
        }
    } else if (count - i == 2) {
        *out++ = alphabet[in[i] >> 2];
        *out++ = alphabet[((in[i] & 3) << 4) | (in[i + 1] >> 4)];
        *out++ = alphabet[(in[i + 1] & 15) << 2];
        if (mime) {
            *out++ = '=';
        }
    }
    *out++ = '\r';
    *out++ = '\n';
    return static_cast<std::size_t>(out - line);
}

void EncodeStream(std::iostream& input, std::iostream& output, TUUMethod method) {
    const bool mime = method == TUUMethod::uuMime;
    const char* alphabet = mime ? kBase64Alphabet : kUuAlphabet.data();
    // The size is taken up front, so the input must be seekable, and the loop stops once that many
    // bytes have been read.
    input.seekg(0, std::ios::end);
    const std::streamoff size = input.tellg();
    input.seekg(0);
    std::array<unsigned char, kLineBytes> block{};
    // Room for the length character, 15 groups of four characters and CR LF: 63 chars.
    std::array<char, 1 + kLineBytes / 3 * 4 + 2> line{};
    std::streamoff position = 0;
    while (position < size) {
        input.read(reinterpret_cast<char*>(block.data()), kLineBytes);
        const auto count = static_cast<std::size_t>(input.gcount());
        if (count == 0) {
            break; // the stream shrank under us
        }
        position += static_cast<std::streamoff>(count);
        output.write(line.data(), static_cast<std::streamsize>(
                                      EncodeLine(block.data(), count, alphabet, mime, line.data())));
    }
    if (!mime) {
        // The uuencode stream ends with a line whose byte count is zero.
        output.write("`\r\n", 3);
    }
    if (!output) {
        throw std::runtime_error("Unable to write the encoded stream");
    }
}

} // namespace

void TUUCodec::Encode() {
    if (InStream == nullptr || OutStream == nullptr) {
        throw std::logic_error("Encoding needs an input and an output stream");
    }
    // Clearing first lets an input left at end of file by an earlier read be rewound.
    InStream->clear();
    InStream->seekg(0);
    if (OnBeginEncode) {
        OnBeginEncode(*this);
    }
    try {
        EncodeStream(*InStream, *OutStream, Method);
    } catch (...) {
        FinishEncode();
        throw;
    }
    FinishEncode();
}

void TUUCodec::FinishEncode() {
    // The output is handed back ready to be read from its start.
    InStream->clear();
    OutStream->clear();
    OutStream->seekp(0);
    OutStream->seekg(0);
    if (OnEndEncode) {
        OnEndEncode(*this);
    }
}

} // namespace zvr
