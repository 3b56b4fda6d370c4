#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zvr::platform {

// Error numbers as Winsock reports them. Every function below speaks these,
// whatever the host's own numbers are, so callers are written once.
namespace wsa {
inline constexpr int Interrupted = 10004;
inline constexpr int BadFile = 10009;
inline constexpr int AccessDenied = 10013;
inline constexpr int Fault = 10014;
inline constexpr int InvalidArgument = 10022;
inline constexpr int TooManyFiles = 10024;
inline constexpr int WouldBlock = 10035;
inline constexpr int InProgress = 10036;
inline constexpr int Already = 10037;
inline constexpr int NotSocket = 10038;
inline constexpr int MessageSize = 10040;
inline constexpr int ProtocolNotSupported = 10043;
inline constexpr int OperationNotSupported = 10045;
inline constexpr int AddressFamilyNotSupported = 10047;
inline constexpr int AddressInUse = 10048;
inline constexpr int AddressNotAvailable = 10049;
inline constexpr int NetworkDown = 10050;
inline constexpr int NetworkUnreachable = 10051;
inline constexpr int NetworkReset = 10052;
inline constexpr int ConnectionAborted = 10053;
inline constexpr int ConnectionReset = 10054;
inline constexpr int NoBufferSpace = 10055;
inline constexpr int IsConnected = 10056;
inline constexpr int NotConnected = 10057;
inline constexpr int Shutdown = 10058;
inline constexpr int TimedOut = 10060;
inline constexpr int ConnectionRefused = 10061;
inline constexpr int NameTooLong = 10063;
inline constexpr int HostDown = 10064;
inline constexpr int HostUnreachable = 10065;
inline constexpr int HostNotFound = 11001;
inline constexpr int TryAgain = 11002;
inline constexpr int NoRecovery = 11003;
inline constexpr int NoData = 11004;
} // namespace wsa

// Maps a host errno value to its Winsock number (unknown ones to 10022).
int WinsockErrorFromErrno(int error);

// What a send or receive did: count is the number of bytes moved (0 for a
// receive means the peer closed), or -1 with the Winsock error in error.
struct SocketResult {
    long count = 0;
    int error = 0;
};

// Readiness reported by TcpSocket::Wait.
enum SocketReady : unsigned {
    Readable = 1,   // data waiting, or the end of the stream
    Writable = 2,   // room to send; also a finished connect
    PeerClosed = 4, // the peer closed its side (or both sides are down)
    Failed = 8,     // an error is pending on the socket
};

// A non-blocking IPv4 TCP socket in Winsock's shape. Addresses are IPv4 in
// network byte order, as inet_addr returns them; ports are in host order.
// Closing never raises SIGPIPE or blocks.
class TcpSocket {
  public:
    // Returns nullptr and sets error when no socket can be made. resetOnClose
    // sets SO_LINGER on with a time of 0, so closing resets the connection.
    static std::unique_ptr<TcpSocket> Create(bool resetOnClose, int& error);

    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // 0 or a Winsock error. The object is unusable afterwards.
    int Close();

    // 0 when connected at once, wsa::WouldBlock while the connect goes on, or
    // a Winsock error. As with Winsock, a refusal is never reported here but
    // by ConnectResult once Wait says the socket is writable.
    int Connect(std::uint32_t address, std::uint16_t port);
    // The outcome of the last connect: 0 when it stands, else its error.
    int ConnectResult();

    // Waits at most timeoutMs (0 = just look) for any of the wanted
    // SocketReady flags and returns the flags that hold. A hang-up or an
    // error is reported whatever was asked; a peer that only closed its
    // sending side is noticed when PeerClosed is asked for (asked together
    // with Readable, its end may come as Readable alone, for the read that
    // follows to meet).
    unsigned Wait(unsigned wanted, int timeoutMs) const;

    SocketResult Send(const char* data, std::size_t size);
    SocketResult Receive(char* buffer, std::size_t size);
    // As Receive, but the bytes stay queued.
    SocketResult Peek(char* buffer, std::size_t size);

    // Passive side: binds to port (0 = any free port) on all interfaces and
    // listens. Accept takes one waiting connection (Wait reports Readable).
    int Listen(std::uint16_t port);
    std::unique_ptr<TcpSocket> Accept(int& error);
    std::uint16_t LocalPort() const;

  private:
    explicit TcpSocket(int fd) : fd_(fd) {}

    int fd_;
    // A refusal the host reported synchronously, kept for ConnectResult.
    int deferredConnectError_ = 0;
};

// Parses a dotted IPv4 address with inet_addr's rules ("127.0.0.1",
// "127.1", "0x7f.1"); nullopt for anything else, an empty text included.
std::optional<std::uint32_t> ParseDottedAddress(const std::string& text);

// For listening sockets made by a library (the HTTP servers): lets a port be bound again while old
// connections on it wait out TIME_WAIT, without letting a second process bind the same port at the same time
// (which SO_REUSEPORT, the HTTP library's default, would allow, splitting the requests between the two).
void UseExclusiveReusableAddress(int socketHandle);

// For a listening socket made by a library with a short queue of waiting connections: lengthens it to the
// system's limit, so that a burst of connections from elsewhere does not make the next ones wait a second
// for the connect to be tried again.
void LengthenListenQueue(int socketHandle);

// Looks a host name up and waits for the answer, each system its own way: 0 and the first IPv4 address
// found, or a Winsock error (11001 host not found, ...). HostLookup runs it on a worker thread.
int LookUpHost(const std::string& name, std::uint32_t& address);

// Looks a host name up on a worker thread so the GUI thread never blocks.
// The caller polls Done or waits in short slices. Dropping the object while
// the look-up runs is allowed: the worker finishes on its own.
class HostLookup {
  public:
    explicit HostLookup(const std::string& name);
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    // True once the answer is in; waits at most maxMs for it.
    bool WaitFor(unsigned maxMs) const;
    bool Done() const;
    // Valid once Done: 0 or a Winsock error (11001 host not found, ...).
    int Error() const;
    // Valid once Done without error: the first IPv4 address found.
    std::uint32_t Address() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace zvr::platform
