/*
 * Wraps the Winsock calls for the server's connections, which the program carries as int
 * descriptors holding the SOCKET value. AcceptConnection makes each accepted socket
 * non-inheritable, non-blocking and free of Nagle delay; WaitToReceive and WaitToSend wait for it,
 * and ReceiveSome and SendSome move bytes, with SocketTransfer telling a would-block failure from
 * other failures.
 */
#include "platform/ServerSockets.h"

#include "platform/win32/WinText.h"

#include <cstdint>
#include <ws2tcpip.h>

namespace zvr::platform {

namespace {

SOCKET Handle(int fd) {
    return static_cast<SOCKET>(static_cast<std::intptr_t>(fd));
}

int Clamp(std::size_t size) {
    // Winsock takes an int length, so a request is capped at 2^30 bytes and a larger one moves at
    // most that much.
    return static_cast<int>(size < (1u << 30) ? size : (1u << 30));
}

bool Wait(int socket, short events, int timeoutMs) {
    WSAPOLLFD p{};
    p.fd = Handle(socket);
    p.events = events;
    // Zero means the timeout passed without the socket becoming ready.
    int n = WSAPoll(&p, 1, timeoutMs);
    return n != 0; // a failure shows in the next transfer
}

SocketTransfer Result(int n) {
    if (n != SOCKET_ERROR) {
        return SocketTransfer{n, false};
    }
    // WSAEWOULDBLOCK means the non-blocking socket had nothing to read or no room to send yet, so
    // waiting and retrying can succeed.
    return SocketTransfer{-1, WSAGetLastError() == WSAEWOULDBLOCK};
}

} // namespace

int AcceptConnection(int listening) {
    SOCKET s = accept(Handle(listening), nullptr, nullptr);
    if (s == INVALID_SOCKET) {
        return -1;
    }
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
    BOOL yes = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes), sizeof yes);
    return static_cast<int>(static_cast<std::intptr_t>(s));
}

bool WaitToReceive(int socket, int timeoutMs) {
    return Wait(socket, POLLRDNORM, timeoutMs);
}

bool WaitToSend(int socket, int timeoutMs) {
    return Wait(socket, POLLWRNORM, timeoutMs);
}

SocketTransfer ReceiveSome(int socket, char* buffer, std::size_t size) {
    return Result(recv(Handle(socket), buffer, Clamp(size), 0));
}

SocketTransfer SendSome(int socket, const char* data, std::size_t size) {
    return Result(send(Handle(socket), data, Clamp(size), 0));
}

void ShutDownSocket(int socket) {
    shutdown(Handle(socket), SD_BOTH);
}

void CloseSocket(int socket) {
    closesocket(Handle(socket));
}

bool SocketEndpoint(int socket, bool peer, std::uint32_t& address, std::uint16_t& port) {
    sockaddr_storage sa{};
    int len = sizeof sa;
    auto* at = reinterpret_cast<sockaddr*>(&sa);
    if ((peer ? getpeername(Handle(socket), at, &len) : getsockname(Handle(socket), at, &len)) != 0 ||
        sa.ss_family != AF_INET) {
        return false;
    }
    const auto& in = reinterpret_cast<const sockaddr_in&>(sa);
    // Address and port come back in host byte order; an endpoint that is not IPv4 gives false.
    address = ntohl(in.sin_addr.s_addr);
    port = ntohs(in.sin_port);
    return true;
}

} // namespace zvr::platform
