/*
 * Formats one end of a socket, peer or local, as a dotted IPv4 address and port.
 */
#include "platform/ServerSockets.h"

namespace zvr::platform {

namespace {

void Describe(int socket, bool peer, std::string& address, int& port) {
    // Cleared first, so an unknown end leaves empty text and port 0.
    address.clear();
    port = 0;
    std::uint32_t ip = 0;
    std::uint16_t number = 0;
    if (!SocketEndpoint(socket, peer, ip, number)) {
        return;
    }
    // The address is in host order, so the top byte prints first: 0x7F000001 gives 127.0.0.1.
    address = std::to_string(ip >> 24) + "." + std::to_string(ip >> 16 & 0xFF) + "." +
              std::to_string(ip >> 8 & 0xFF) + "." + std::to_string(ip & 0xFF);
    port = number;
}

} // namespace

void PeerAddress(int socket, std::string& address, int& port) {
    Describe(socket, true, address, port);
}

void LocalAddress(int socket, std::string& address, int& port) {
    Describe(socket, false, address, port);
}

} // namespace zvr::platform
