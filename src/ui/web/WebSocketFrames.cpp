/*
 * Implements the server side of the WebSocket framing the page's socket uses. The handshake key
 * check and accept value come from a local SHA-1 and base64, hashing the client's key with the
 * protocol's fixed GUID. ReadWebSocketMessage pulls frames from a ConnectionStream until one text
 * message is whole, or returns a control frame at once. On failure it leaves in WebSocketReadEnd
 * the close code to answer with, 0 when the stream ended. WebSocketFrameHeader builds the header a
 * caller writes before its own payload.
 */
#include "ui/web/WebSocketFrames.h"

#include <algorithm>
#include <bit>

#include "ui/web/ConnectionStream.h"

namespace zvr {

namespace {

// Close codes placed in WebSocketReadEnd: a malformed, unmasked or out-of-order frame, a binary
// message, and a message over maxBytes.
constexpr std::uint16_t kProtocolError = 1002;
constexpr std::uint16_t kUnsupportedData = 1003;
constexpr std::uint16_t kTooBig = 1009;

// The toolkit's layers do not reach the site codecs, and the accept key is 20 bytes: encoded here.
std::string Base64(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each group of three input bytes yields four characters, and a short last group is
    // zero-filled and padded with '='. A 20-byte digest gives six full groups plus two bytes, so
    // 28 characters ending in one '='.
    for (std::size_t i = 0; i < count; i += 3) {
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                    (i + 1 < count ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                    (i + 2 < count ? std::uint32_t{bytes[i + 2]} : 0);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += i + 1 < count ? kAlphabet[(group >> 6) & 63] : '=';
        out += i + 2 < count ? kAlphabet[group & 63] : '=';
    }
    return out;
}

// Loops because a read may return fewer bytes than asked. A result of zero or less ends it with
// false, leaving whatever arrived so far in the buffer.
bool ReadExactly(ConnectionStream& stream, char* into, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = stream.read(into + got, count - got);
        if (n <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

// Pads the message with 0x80, then zeros until its length is 56 modulo 64, then the bit length as
// 8 big-endian bytes, so it splits into whole 64-byte blocks. An empty or 3-byte input becomes
// exactly one block.
std::array<std::uint8_t, 20> Sha1(std::string_view bytes) {
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::string message(bytes);
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    message += static_cast<char>(0x80);
    while (message.size() % 64 != 56) {
        message += '\0';
    }
    for (int shift = 56; shift >= 0; shift -= 8) {
        message += static_cast<char>((bits >> shift) & 0xFF);
    }
    for (std::size_t block = 0; block < message.size(); block += 64) {
        std::uint32_t w[80];
        // Each block's first 16 words are read big-endian and the rest of the 80 are derived from
        // them.
        for (int i = 0; i < 16; ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(message.data() + block + 4 * i);
            w[i] =
                (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
        }
        for (int i = 16; i < 80; ++i) {
            w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f = 0;
            std::uint32_t k = 0;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const std::uint32_t next = std::rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = std::rotl(b, 30);
            b = a;
            a = next;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    // The five state words are written out big-endian, four bytes each.
    std::array<std::uint8_t, 20> digest{};
    for (int i = 0; i < 20; ++i) {
        digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    }
    return digest;
}

// The key is appended as the client sent it, without being decoded, and the 20-byte hash becomes a
// 28-character value.
std::string WebSocketAccept(std::string_view key) {
    const auto digest = Sha1(std::string(key) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
    return Base64(digest.data(), digest.size());
}

bool WebSocketKeyValid(std::string_view key) {
    auto inAlphabet = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
               c == '/';
    };
    // Sixteen bytes encode to 22 significant characters plus two '=' pads, so any other length or
    // ending is refused.
    return key.size() == 24 && key.substr(22) == "==" &&
           std::all_of(key.begin(), key.begin() + 22, inAlphabet);
}

std::optional<WebSocketMessage> ReadWebSocketMessage(ConnectionStream& stream, std::size_t maxBytes,
                                                     WebSocketReadEnd& end) {
    // Records the close code and yields no message; 0 marks a connection that is gone rather than
    // one to close.
    auto fail = [&](std::uint16_t code) {
        end.CloseCode = code;
        return std::nullopt;
    };
    std::optional<WebSocketMessage> message;
    for (;;) {
        unsigned char head[2];
        if (!ReadExactly(stream, reinterpret_cast<char*>(head), 2)) {
            return fail(0);
        }
        const bool final = (head[0] & 0x80) != 0;
        const auto opcode = static_cast<WebSocketOpcode>(head[0] & 0x0F);
        // Opcodes 8 to 15 are control frames, which is what bit 0x08 of the first byte marks.
        const bool control = (head[0] & 0x08) != 0;
        // No extension was agreed on, so no reserved bit may be set; a client must mask what it sends.
        if ((head[0] & 0x70) != 0 || (head[1] & 0x80) == 0) {
            return fail(kProtocolError);
        }
        // A length of 126 means the next 2 bytes hold it and 127 the next 8, big-endian. For
        // example, 126 followed by 0x01 0x00 gives 256.
        std::uint64_t length = head[1] & 0x7F;
        if (length >= 126) {
            unsigned char extended[8];
            const std::size_t bytes = length == 126 ? 2 : 8;
            if (!ReadExactly(stream, reinterpret_cast<char*>(extended), bytes)) {
                return fail(0);
            }
            length = 0;
            for (std::size_t i = 0; i < bytes; ++i) {
                length = (length << 8) | extended[i];
            }
        }
        if (control && (!final || length > 125)) {
            return fail(kProtocolError);
        }
        const std::size_t already = message ? message->Payload.size() : 0;
        // Checked before the payload is allocated, so a frame declaring a huge length allocates
        // nothing. Subtracting min(maxBytes, already) cannot wrap: with maxBytes 1000 and 900
        // bytes already joined, at most 100 more are accepted.
        if (length > maxBytes - std::min(maxBytes, already)) {
            return fail(kTooBig);
        }
        unsigned char mask[4];
        std::string payload(static_cast<std::size_t>(length), '\0');
        if (!ReadExactly(stream, reinterpret_cast<char*>(mask), 4) ||
            !ReadExactly(stream, payload.data(), payload.size())) {
            return fail(0);
        }
        // Client data is XORed with the four-byte mask key, repeating every four bytes.
        for (std::size_t i = 0; i < payload.size(); ++i) {
            payload[i] = static_cast<char>(payload[i] ^ mask[i % 4]);
        }
        // A control frame is returned on its own even when fragments of a data message were being
        // collected.
        if (control) {
            if (opcode != WebSocketOpcode::Close && opcode != WebSocketOpcode::Ping &&
                opcode != WebSocketOpcode::Pong) {
                return fail(kProtocolError);
            }
            return WebSocketMessage{opcode, std::move(payload)};
        }
        // A continuation needs a started message, and a new Text or Binary frame may not begin
        // while one is pending. Binary is refused with its own code, so only text messages are
        // ever returned.
        if (opcode == WebSocketOpcode::Continuation) {
            if (!message) {
                return fail(kProtocolError);
            }
            message->Payload += payload;
        } else {
            if (message) {
                return fail(kProtocolError);
            }
            if (opcode != WebSocketOpcode::Text && opcode != WebSocketOpcode::Binary) {
                return fail(kProtocolError);
            }
            if (opcode == WebSocketOpcode::Binary) {
                return fail(kUnsupportedData);
            }
            message = WebSocketMessage{opcode, std::move(payload)};
        }
        // A non-final frame sends the loop back for the next frame, whose payload is appended.
        if (final) {
            return message;
        }
    }
}

// Sets the final bit and no mask bit. Lengths under 126 fit the second byte, lengths up to 65535
// follow 126 as two bytes, and larger ones follow 127 as eight. For example, 300 gives 126, 0x01,
// 0x2C.
std::string WebSocketFrameHeader(WebSocketOpcode opcode, std::size_t payloadBytes) {
    std::string header;
    header += static_cast<char>(0x80 | static_cast<std::uint8_t>(opcode));
    if (payloadBytes < 126) {
        header += static_cast<char>(payloadBytes);
    } else if (payloadBytes <= 0xFFFF) {
        header += static_cast<char>(126);
        header += static_cast<char>(payloadBytes >> 8);
        header += static_cast<char>(payloadBytes & 0xFF);
    } else {
        header += static_cast<char>(127);
        for (int shift = 56; shift >= 0; shift -= 8) {
            header += static_cast<char>((static_cast<std::uint64_t>(payloadBytes) >> shift) & 0xFF);
        }
    }
    return header;
}

} // namespace zvr
