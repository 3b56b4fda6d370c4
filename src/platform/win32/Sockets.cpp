#include "platform/Sockets.h"

#include "platform/win32/WinText.h"

#include <cstdint>
#include <ws2tcpip.h>

namespace zvr::platform {

// Winsock speaks the program's error numbers already. A SOCKET is kept in the int fd_: socket handles
// have only 32 significant bits, and INVALID_SOCKET comes back as -1.
namespace {

// Winsock must be started once per process before its first call; it stays up until the process ends.
struct WinsockStartup {
    WinsockStartup() {
        WSADATA data{};
        WSAStartup(MAKEWORD(2, 2), &data);
    }
};
const WinsockStartup winsock;

SOCKET Handle(int fd) {
    return static_cast<SOCKET>(static_cast<std::intptr_t>(fd));
}

int FdOf(SOCKET socket) {
    return static_cast<int>(static_cast<std::intptr_t>(socket));
}

int LastError() {
    return WSAGetLastError();
}

sockaddr_in MakeAddress(std::uint32_t address, std::uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = address;
    return sa;
}

SocketResult Result(int n) {
    if (n == SOCKET_ERROR) {
        return SocketResult{-1, LastError()};
    }
    return SocketResult{n, 0};
}

int Clamp(std::size_t size) {
    return static_cast<int>(std::min<std::size_t>(size, 1u << 30));
}

bool MakeNonBlocking(SOCKET s) {
    u_long on = 1;
    return ioctlsocket(s, FIONBIO, &on) == 0;
}

} // namespace

std::unique_ptr<TcpSocket> TcpSocket::Create(bool resetOnClose, int& error) {
    SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) {
        error = LastError();
        return nullptr;
    }
    if (!MakeNonBlocking(s)) {
        error = LastError();
        closesocket(s);
        return nullptr;
    }
    if (resetOnClose) {
        linger lg{};
        lg.l_onoff = 1;
        lg.l_linger = 0;
        if (setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&lg), sizeof lg) != 0) {
            error = LastError();
            closesocket(s);
            return nullptr;
        }
    }
    error = 0;
    return std::unique_ptr<TcpSocket>(new TcpSocket(FdOf(s)));
}

TcpSocket::~TcpSocket() {
    if (fd_ != -1) {
        closesocket(Handle(fd_));
    }
}

int TcpSocket::Close() {
    if (fd_ == -1) {
        return wsa::NotSocket;
    }
    SOCKET s = Handle(fd_);
    fd_ = -1;
    return closesocket(s) == 0 ? 0 : LastError();
}

int TcpSocket::Connect(std::uint32_t address, std::uint16_t port) {
    deferredConnectError_ = 0;
    sockaddr_in sa = MakeAddress(address, port);
    if (connect(Handle(fd_), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) {
        return 0;
    }
    return LastError();
}

int TcpSocket::ConnectResult() {
    if (deferredConnectError_ != 0) {
        return deferredConnectError_;
    }
    int soError = 0;
    int len = sizeof soError;
    if (getsockopt(Handle(fd_), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &len) != 0) {
        return LastError();
    }
    if (soError != 0) {
        return soError;
    }
    sockaddr_in peer{};
    int peerLen = sizeof peer;
    if (getpeername(Handle(fd_), reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) {
        return LastError();
    }
    return 0;
}

unsigned TcpSocket::Wait(unsigned wanted, int timeoutMs) const {
    WSAPOLLFD p{};
    p.fd = Handle(fd_);
    if (wanted & (Readable | PeerClosed)) {
        p.events |= POLLRDNORM;
    }
    if (wanted & Writable) {
        p.events |= POLLWRNORM;
    }
    if (WSAPoll(&p, 1, timeoutMs) <= 0) {
        return 0;
    }
    unsigned ready = 0;
    if (p.revents & POLLRDNORM) {
        ready |= wanted & Readable;
        // Winsock has no separate notice for a peer that only closed its sending side: the stream's
        // end is waiting when a look at it finds nothing. A caller that asked for data reads it next and
        // meets the end there, so it is spared the look (under Wine a round trip to the Wine server).
        if ((wanted & PeerClosed) && !(wanted & Readable)) {
            char byte = 0;
            if (recv(p.fd, &byte, 1, MSG_PEEK) == 0) {
                ready |= PeerClosed | (wanted & Readable);
            }
        }
    }
    if (p.revents & POLLWRNORM) {
        ready |= Writable;
    }
    if (p.revents & POLLHUP) {
        ready |= PeerClosed;
    }
    if (p.revents & (POLLERR | POLLNVAL)) {
        ready |= Failed;
    }
    return ready;
}

SocketResult TcpSocket::Send(const char* data, std::size_t size) {
    return Result(send(Handle(fd_), data, Clamp(size), 0));
}

SocketResult TcpSocket::Receive(char* buffer, std::size_t size) {
    return Result(recv(Handle(fd_), buffer, Clamp(size), 0));
}

SocketResult TcpSocket::Peek(char* buffer, std::size_t size) {
    return Result(recv(Handle(fd_), buffer, Clamp(size), MSG_PEEK));
}

int TcpSocket::Listen(std::uint16_t port) {
    sockaddr_in sa = MakeAddress(htonl(INADDR_ANY), port);
    if (bind(Handle(fd_), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        return LastError();
    }
    if (listen(Handle(fd_), 8) != 0) {
        return LastError();
    }
    return 0;
}

std::unique_ptr<TcpSocket> TcpSocket::Accept(int& error) {
    // An accepted socket inherits the listening socket's non-blocking mode.
    SOCKET s = accept(Handle(fd_), nullptr, nullptr);
    if (s == INVALID_SOCKET) {
        error = LastError();
        return nullptr;
    }
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    error = 0;
    return std::unique_ptr<TcpSocket>(new TcpSocket(FdOf(s)));
}

std::uint16_t TcpSocket::LocalPort() const {
    sockaddr_in sa{};
    int len = sizeof sa;
    if (getsockname(Handle(fd_), reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        return 0;
    }
    return ntohs(sa.sin_port);
}

std::optional<std::uint32_t> ParseDottedAddress(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    unsigned long address = inet_addr(text.c_str());
    // INADDR_NONE is also the broadcast address, which is the only text that may give it.
    if (address == INADDR_NONE && text != "255.255.255.255") {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(address);
}

int LookUpHost(const std::string& name, std::uint32_t& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // getaddrinfo's failures are Winsock numbers (11001 host not found, ...).
    int rc = getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (rc != 0) {
        return rc;
    }
    int error = wsa::NoData;
    for (addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET && ai->ai_addr != nullptr) {
            address = reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr;
            error = 0;
            break;
        }
    }
    freeaddrinfo(found);
    return error;
}

void UseExclusiveReusableAddress(int socketHandle) {
    // Windows lets a port be bound again while old connections wait out TIME_WAIT; SO_REUSEADDR would
    // let a second process share it. Exclusive use is what keeps that second one out.
    int yes = 1;
    setsockopt(Handle(socketHandle), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
               sizeof yes);
}

void LengthenListenQueue(int socketHandle) {
    // Winsock takes a second listen on a listening socket as a no-op, so the library's own queue length
    // stands; the call is kept so that both systems take the same path.
    listen(Handle(socketHandle), SOMAXCONN);
}

} // namespace zvr::platform
