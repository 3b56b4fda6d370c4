#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zvr {

class ConnectionStream;

// The WebSocket protocol (RFC 6455) as far as the page's own socket needs it: the handshake's accept key,
// and messages read from and written to one connection.

// SHA-1 of bytes; the handshake's only use of it.
std::array<std::uint8_t, 20> Sha1(std::string_view bytes);

// The Sec-WebSocket-Accept value answering a client's Sec-WebSocket-Key.
std::string WebSocketAccept(std::string_view key);

// Whether a Sec-WebSocket-Key is what a browser sends: 16 bytes in base64 (24 characters).
bool WebSocketKeyValid(std::string_view key);

enum class WebSocketOpcode : std::uint8_t {
    Continuation = 0,
    Text = 1,
    Binary = 2,
    Close = 8,
    Ping = 9,
    Pong = 10
};

struct WebSocketMessage {
    WebSocketOpcode Opcode = WebSocketOpcode::Text;
    std::string Payload;
};

// Why reading ended without a message: the peer went or broke the protocol (the close code to send).
struct WebSocketReadEnd {
    std::uint16_t CloseCode = 0; // 0: the connection is gone, nothing to send
};

// Reads the next whole message (fragments joined; a control frame between fragments comes out on its own).
// Frames from a client must be masked; a message longer than maxBytes, an unmasked frame or a malformed
// one end the reading with the close code to answer.
std::optional<WebSocketMessage> ReadWebSocketMessage(ConnectionStream& stream, std::size_t maxBytes,
                                                     WebSocketReadEnd& end);

// One unfragmented, unmasked frame as a server sends it: header then payload.
std::string WebSocketFrameHeader(WebSocketOpcode opcode, std::size_t payloadBytes);

} // namespace zvr
