/*
 * Maps POSIX socket calls onto a Winsock-shaped interface. errno values are translated into wsa
 * codes, and TcpSocket wraps one nonblocking, close-on-exec IPv4 TCP descriptor. Connect starts a
 * connection without waiting for it. Failures that Winsock would only report later are held in
 * deferredConnectError_, so that Wait reports the socket as writable and failed and ConnectResult
 * returns the code. Send, Receive, Peek and Accept retry when a signal interrupts them. Addresses
 * are passed and returned in network byte order, and ports in host order.
 */
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zvr::platform {

// EAGAIN and EWOULDBLOCK are tested before the switch because they may be one value, which would
// make two case labels collide. Zero stays 0, and any errno not listed, such as ENOENT, becomes
// wsa::InvalidArgument.
int WinsockErrorFromErrno(int error) {
    if (error == EAGAIN || error == EWOULDBLOCK) {
        return wsa::WouldBlock;
    }
    switch (error) {
    case 0:
        return 0;
    case EINTR:
        return wsa::Interrupted;
    case EBADF:
        return wsa::BadFile;
    case EACCES:
    // EPERM is reported the same way as EACCES.
    case EPERM:
        return wsa::AccessDenied;
    case EFAULT:
        return wsa::Fault;
    case EMFILE:
    case ENFILE:
        return wsa::TooManyFiles;
    case EINPROGRESS:
        return wsa::InProgress;
    case EALREADY:
        return wsa::Already;
    case ENOTSOCK:
        return wsa::NotSocket;
    case EDESTADDRREQ:
        return 10039;
    case EMSGSIZE:
        return wsa::MessageSize;
    case EPROTOTYPE:
        return 10041;
    case ENOPROTOOPT:
        return 10042;
    case EPROTONOSUPPORT:
        return wsa::ProtocolNotSupported;
    case ESOCKTNOSUPPORT:
        return 10044;
    case EOPNOTSUPP:
        return wsa::OperationNotSupported;
    case EPFNOSUPPORT:
        return 10046;
    case EAFNOSUPPORT:
        return wsa::AddressFamilyNotSupported;
    case EADDRINUSE:
        return wsa::AddressInUse;
    case EADDRNOTAVAIL:
        return wsa::AddressNotAvailable;
    case ENETDOWN:
        return wsa::NetworkDown;
    case ENETUNREACH:
        return wsa::NetworkUnreachable;
    case ENETRESET:
        return wsa::NetworkReset;
    case ECONNABORTED:
        return wsa::ConnectionAborted;
    case ECONNRESET:
        return wsa::ConnectionReset;
    // Running out of memory is reported as running out of buffer space.
    case ENOBUFS:
    case ENOMEM:
        return wsa::NoBufferSpace;
    case EISCONN:
        return wsa::IsConnected;
    case ENOTCONN:
        return wsa::NotConnected;
    case ESHUTDOWN:
    // EPIPE, a send on a connection the peer has shut, is reported as wsa::Shutdown.
    case EPIPE:
        return wsa::Shutdown;
    case ETOOMANYREFS:
        return 10059;
    case ETIMEDOUT:
        return wsa::TimedOut;
    case ECONNREFUSED:
        return wsa::ConnectionRefused;
    case ELOOP:
        return 10062;
    case ENAMETOOLONG:
        return wsa::NameTooLong;
    case EHOSTDOWN:
        return wsa::HostDown;
    case EHOSTUNREACH:
        return wsa::HostUnreachable;
    default:
        return wsa::InvalidArgument;
    }
}

namespace {

// Reads errno at the moment of the call, so it must run before anything else that may change
// errno.
int LastError() {
    return WinsockErrorFromErrno(errno);
}

// Failures that Winsock only reports through the connect notification.
bool IsAsynchronousConnectFailure(int error) {
    // Only these errno values are deferred by Connect; any other immediate connect failure is
    // returned at once.
    return error == ECONNREFUSED || error == ETIMEDOUT || error == ENETUNREACH || error == EHOSTUNREACH ||
           error == ECONNRESET;
}

// The address is stored as given, so callers pass it already in network byte order, while the port
// is converted from host order with htons.
sockaddr_in MakeAddress(std::uint32_t address, std::uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = address;
    return sa;
}

// Repeats the call while it fails with EINTR. A count of zero or more returns with error 0, which
// includes 0 from recv at an orderly close. Any other failure returns -1 with the translated code;
// for example, EAGAIN on the nonblocking socket becomes wsa::WouldBlock.
template <typename Call> SocketResult Transfer(Call call) {
    for (;;) {
        ssize_t n = call();
        if (n >= 0) {
            return SocketResult{static_cast<long>(n), 0};
        }
        if (errno != EINTR) {
            return SocketResult{-1, LastError()};
        }
    }
}

// EAI_SYSTEM means the cause is in errno, so it goes through LastError, and any EAI code not
// listed becomes wsa::NoRecovery.
int LookupError(int eai) {
    switch (eai) {
    case EAI_NONAME:
        return wsa::HostNotFound;
    case EAI_AGAIN:
        return wsa::TryAgain;
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        return wsa::NoData;
    case EAI_MEMORY:
        return wsa::NoBufferSpace;
    case EAI_SYSTEM:
        return LastError();
    default:
        return wsa::NoRecovery;
    }
}

// The setsockopt result is ignored, so a failure leaves the socket with its default coalescing of
// small writes.
void SetNoDelay(int fd) {
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

} // namespace

// Sets error on every path: 0 with a socket, or the translated code with nullptr.
std::unique_ptr<TcpSocket> TcpSocket::Create(bool resetOnClose, int& error) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        error = LastError();
        return nullptr;
    }
    // Requests go out in several writes (header, blank line, body): without this each write after the
    // first waits for the peer's delayed acknowledgement.
    SetNoDelay(fd);
    // Lingering for zero seconds makes close send a reset and drop unsent data instead of the
    // normal closing exchange. If the option cannot be set, the descriptor is closed so that it
    // does not leak.
    if (resetOnClose) {
        linger lg{};
        lg.l_onoff = 1;
        lg.l_linger = 0;
        if (::setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg) != 0) {
            error = LastError();
            ::close(fd);
            return nullptr;
        }
    }
    error = 0;
    return std::unique_ptr<TcpSocket>(new TcpSocket(fd));
}

// Closes only a descriptor that Close has not already released, because Close sets fd_ to -1.
TcpSocket::~TcpSocket() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// fd_ is cleared before close is called, so a second Close returns wsa::NotSocket and the
// destructor does nothing, even when close itself failed.
int TcpSocket::Close() {
    if (fd_ < 0) {
        return wsa::NotSocket;
    }
    int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close reports EINTR.
    if (::close(fd) != 0 && errno != EINTR) {
        return LastError();
    }
    return 0;
}

// Returns 0 when the connection completes at once. wsa::WouldBlock means the outcome comes later
// through Wait and ConnectResult. Clearing the deferred code first keeps an earlier attempt's
// failure from carrying over.
int TcpSocket::Connect(std::uint32_t address, std::uint16_t port) {
    deferredConnectError_ = 0;
    sockaddr_in sa = MakeAddress(address, port);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) {
        return 0;
    }
    int error = errno;
    // A connect interrupted by a signal goes on completing asynchronously, so EINTR counts as in
    // progress.
    if (error == EINPROGRESS || error == EAGAIN || error == EINTR) {
        return wsa::WouldBlock;
    }
    // For example, an immediate ECONNREFUSED is stored as wsa::ConnectionRefused and the caller
    // still gets wsa::WouldBlock, learning the failure after waiting.
    if (IsAsynchronousConnectFailure(error)) {
        deferredConnectError_ = WinsockErrorFromErrno(error);
        return wsa::WouldBlock;
    }
    return WinsockErrorFromErrno(error);
}

// Gives a connection's outcome once Wait has seen it writable or failed. A deferred code comes
// first, then the socket's pending error from SO_ERROR.
int TcpSocket::ConnectResult() {
    if (deferredConnectError_ != 0) {
        return deferredConnectError_;
    }
    int soError = 0;
    socklen_t len = sizeof soError;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) {
        return LastError();
    }
    if (soError != 0) {
        return WinsockErrorFromErrno(soError);
    }
    // getpeername succeeds only on a connected socket, so one with no pending error that is still
    // not connected reports ENOTCONN as wsa::NotConnected.
    sockaddr_in peer{};
    socklen_t peerLen = sizeof peer;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) {
        return LastError();
    }
    return 0;
}

// Polls this one descriptor for the flags in wanted and returns the ready ones as the same flags;
// a timeout and a poll failure both give 0. With a deferred connect error, asking for Writable
// returns Writable | Failed at once without polling.
unsigned TcpSocket::Wait(unsigned wanted, int timeoutMs) const {
    if (deferredConnectError_ != 0 && (wanted & Writable)) {
        return Writable | Failed;
    }
    pollfd p{};
    p.fd = fd_;
    if (wanted & Readable) {
        p.events |= POLLIN;
    }
    if (wanted & Writable) {
        p.events |= POLLOUT;
    }
    // POLLRDHUP is Linux-specific: it reports that the peer has shut down its writing side.
    if (wanted & PeerClosed) {
        p.events |= POLLRDHUP;
    }
    if (::poll(&p, 1, timeoutMs) <= 0) {
        return 0;
    }
    unsigned ready = 0;
    if (p.revents & POLLIN) {
        ready |= Readable;
    }
    if (p.revents & POLLOUT) {
        ready |= Writable;
    }
    // poll reports POLLHUP, POLLERR and POLLNVAL even when they were not requested, so PeerClosed
    // and Failed can appear although wanted did not hold them.
    if (p.revents & (POLLRDHUP | POLLHUP)) {
        ready |= PeerClosed;
    }
    if (p.revents & (POLLERR | POLLNVAL)) {
        ready |= Failed;
    }
    return ready;
}

// MSG_NOSIGNAL makes a send on a broken connection fail with EPIPE (wsa::Shutdown) instead of
// raising SIGPIPE, whose default action ends the process.
SocketResult TcpSocket::Send(const char* data, std::size_t size) {
    return Transfer([&] { return ::send(fd_, data, size, MSG_NOSIGNAL); });
}

SocketResult TcpSocket::Receive(char* buffer, std::size_t size) {
    return Transfer([&] { return ::recv(fd_, buffer, size, 0); });
}

// MSG_PEEK leaves the bytes queued, so the next Receive returns them again.
SocketResult TcpSocket::Peek(char* buffer, std::size_t size) {
    return Transfer([&] { return ::recv(fd_, buffer, size, MSG_PEEK); });
}

// Binds on every local IPv4 interface; port 0 lets the kernel pick a port, which LocalPort then
// reads. The backlog of 8 can be raised later by LengthenListenQueue.
int TcpSocket::Listen(std::uint16_t port) {
    sockaddr_in sa = MakeAddress(htonl(INADDR_ANY), port);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        return LastError();
    }
    if (::listen(fd_, 8) != 0) {
        return LastError();
    }
    return 0;
}

// Accepted sockets get the same nonblocking, close-on-exec and no-delay settings as Create's, but
// no linger option. With the queue empty, EAGAIN gives wsa::WouldBlock and nullptr.
std::unique_ptr<TcpSocket> TcpSocket::Accept(int& error) {
    for (;;) {
        int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            SetNoDelay(fd);
            error = 0;
            return std::unique_ptr<TcpSocket>(new TcpSocket(fd));
        }
        if (errno != EINTR) {
            error = LastError();
            return nullptr;
        }
    }
}

// Returns 0 when the address cannot be read, the same value an unbound socket reports.
std::uint16_t TcpSocket::LocalPort() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        return 0;
    }
    return ntohs(sa.sin_port);
}

// Accepts whatever inet_aton accepts, which includes short forms such as "127.1" and hex or octal
// parts. The result is in network byte order.
std::optional<std::uint32_t> ParseDottedAddress(const std::string& text) {
    in_addr addr{};
    if (text.empty() || ::inet_aton(text.c_str(), &addr) == 0) {
        return std::nullopt;
    }
    return addr.s_addr;
}

// Writes address only on success, taking the first AF_INET entry in network byte order. A list
// with no IPv4 entry gives wsa::NoData and leaves address untouched.
int LookUpHost(const std::string& name, std::uint32_t& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (rc != 0) {
        return LookupError(rc);
    }
    int error = wsa::NoData;
    for (addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET && ai->ai_addr != nullptr) {
            address = reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr;
            error = 0;
            break;
        }
    }
    ::freeaddrinfo(found);
    return error;
}

// SO_REUSEADDR lets a listening socket bind a port still held by connections waiting out their
// close. It affects only a later bind, and its result is ignored.
void UseExclusiveReusableAddress(int socketHandle) {
    int yes = 1;
    ::setsockopt(socketHandle, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

// Raises the queue from Listen's 8 to SOMAXCONN; the call's result is ignored.
void LengthenListenQueue(int socketHandle) {
    // Listening again on a listening socket only sets the new queue length.
    ::listen(socketHandle, SOMAXCONN);
}

} // namespace zvr::platform
