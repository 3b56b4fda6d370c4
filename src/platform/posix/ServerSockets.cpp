/*
 * Wraps POSIX sockets for a server. Accepted connections are non-blocking and close-on-exec, with
 * Nagle's delay turned off. Callers therefore wait with WaitToReceive or WaitToSend before calling
 * ReceiveSome or SendSome. Waits, accepts and transfers retry when a signal interrupts them.
 */
#include "platform/ServerSockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zvr::platform {

namespace {

// True when the socket is ready within timeoutMs (a negative timeout waits without end, as poll
// does); false on timeout.
bool Wait(int socket, short events, int timeoutMs) {
    pollfd p{};
    p.fd = socket;
    p.events = events;
    for (;;) {
        int n = ::poll(&p, 1, timeoutMs);
        if (n >= 0) {
            return n > 0;
        }
        if (errno != EINTR) {
            return true; // the failure shows in the next transfer
        }
    }
}

// Retries call while it is interrupted. Returns the count (0 from recv meaning the peer closed),
// or -1 with the flag set when the call would block, or -1 with it clear on any other error.
template <typename Call> SocketTransfer Transfer(Call call) {
    for (;;) {
        ssize_t n = call();
        if (n >= 0) {
            return SocketTransfer{static_cast<long>(n), false};
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return SocketTransfer{-1, true};
        }
        if (errno != EINTR) {
            return SocketTransfer{-1, false};
        }
    }
}

} // namespace

int AcceptConnection(int listening) {
    for (;;) {
        int fd = ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            // Small replies go out at once; a failure to set the option is ignored.
            int yes = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            return fd;
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

bool WaitToReceive(int socket, int timeoutMs) {
    return Wait(socket, POLLIN, timeoutMs);
}

bool WaitToSend(int socket, int timeoutMs) {
    return Wait(socket, POLLOUT, timeoutMs);
}

SocketTransfer ReceiveSome(int socket, char* buffer, std::size_t size) {
    return Transfer([&] { return ::recv(socket, buffer, size, 0); });
}

SocketTransfer SendSome(int socket, const char* data, std::size_t size) {
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
    return Transfer([&] { return ::send(socket, data, size, MSG_NOSIGNAL); });
}

void ShutDownSocket(int socket) {
    ::shutdown(socket, SHUT_RDWR);
}

void CloseSocket(int socket) {
    ::close(socket);
}

// Gives the local address, or the remote one when peer is true, in host byte order. Returns false
// when the call fails or the socket is not IPv4, and then leaves the outputs untouched.
bool SocketEndpoint(int socket, bool peer, std::uint32_t& address, std::uint16_t& port) {
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    auto* at = reinterpret_cast<sockaddr*>(&sa);
    if ((peer ? ::getpeername(socket, at, &len) : ::getsockname(socket, at, &len)) != 0 ||
        sa.ss_family != AF_INET) {
        return false;
    }
    const auto& in = reinterpret_cast<const sockaddr_in&>(sa);
    address = ntohl(in.sin_addr.s_addr);
    port = ntohs(in.sin_port);
    return true;
}

} // namespace zvr::platform
