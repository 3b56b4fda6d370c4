#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zvr::platform {

// The few calls a server of our own makes on the sockets it accepts, on handles as the HTTP library keeps
// them (a Winsock SOCKET fits the int: its handles have 32 significant bits). Accepted connections are
// non-blocking; the waits below are where a thread sits.

// Takes one waiting connection from a listening socket, non-blocking and not inherited by child processes;
// -1 when none is waiting or the socket is closed.
int AcceptConnection(int listening);

// Waits at most timeoutMs for data (or the stream's end, or a failure) on the socket.
bool WaitToReceive(int socket, int timeoutMs);
// Waits at most timeoutMs for room to send (or a failure) on the socket.
bool WaitToSend(int socket, int timeoutMs);

// What a receive or send did: the bytes moved; 0 from a receive is the peer's end; -1 a failure;
// wouldBlock when nothing could be moved now.
struct SocketTransfer {
    long count = 0;
    bool wouldBlock = false;
};
SocketTransfer ReceiveSome(int socket, char* buffer, std::size_t size);
SocketTransfer SendSome(int socket, const char* data, std::size_t size);

// Ends both directions at once: a thread waiting on or moving data through the socket returns.
void ShutDownSocket(int socket);
void CloseSocket(int socket);

// The dotted address and port of the peer and of our own end; empty and 0 when unknown.
void PeerAddress(int socket, std::string& address, int& port);
void LocalAddress(int socket, std::string& address, int& port);
// Each system's own look at one end of the connection (the peer's, or ours) for the two above: its IPv4
// address and port in host order; false when it is unknown or not IPv4.
bool SocketEndpoint(int socket, bool peer, std::uint32_t& address, std::uint16_t& port);

} // namespace zvr::platform
