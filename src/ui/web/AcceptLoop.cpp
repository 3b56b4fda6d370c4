#include "ui/web/AcceptLoop.h"

#include <algorithm>
#include <bit>
#include <memory>

#include "platform/ServerSockets.h"
#include "platform/Sockets.h"
#include "ui/web/ConnectionStream.h"

namespace zvr {

namespace {

// How long the acceptor waits for a connection before it looks whether the loop is stopping. Stop wakes
// it at once with a connection of its own; the slice only bounds a wake that could not connect.
constexpr int kAcceptSliceMs = 1000;

// Connects to the listening socket, so that an acceptor waiting on it wakes now.
void WakeAcceptor(int listening) {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    if (!platform::SocketEndpoint(listening, false, address, port)) {
        return;
    }
    if (address == 0) {
        address = 0x7F000001; // listening on every address: loopback reaches it
    }
    int error = 0;
    const std::unique_ptr<platform::TcpSocket> socket = platform::TcpSocket::Create(false, error);
    if (!socket) {
        return;
    }
    // The socket calls take the address's four bytes in network order.
    const std::uint32_t network =
        std::endian::native == std::endian::big
            ? address
            : (address >> 24) | ((address >> 8) & 0xFF00) | ((address << 8) & 0xFF0000) | (address << 24);
    const int started = socket->Connect(network, port);
    if (started == 0 || started == platform::wsa::WouldBlock) {
        socket->Wait(platform::Writable, kAcceptSliceMs);
    }
}
// The library's own bound on requests per connection.
constexpr int kRequestsPerConnection = 100;

} // namespace

struct AcceptLoop::Connection {
    int socket = -1;
    std::uint64_t order = 0;
    bool inside = false;  // a request's header has been read and its answer is not yet sent
    bool evicted = false; // shut down to make room
    bool ended = false;
    std::thread thread;
};

AcceptLoop::AcceptLoop(int listening, Limits limits, ServeRequest serve)
    : listening_(listening), limits_(limits), serve_(std::move(serve)) {}

AcceptLoop::~AcceptLoop() {
    Stop();
    if (listening_ != -1) {
        platform::CloseSocket(listening_);
    }
}

void AcceptLoop::Start() {
    acceptor_ = std::thread([this] { Accept(); });
}

void AcceptLoop::Accept() {
    while (!stopping_) {
        if (!platform::WaitToReceive(listening_, kAcceptSliceMs) || stopping_) {
            continue;
        }
        const int socket = platform::AcceptConnection(listening_);
        if (socket != -1) {
            Admit(socket);
        }
    }
}

void AcceptLoop::Admit(int socket) {
    std::lock_guard lock(mutex_);
    Reap();
    std::size_t open = 0;
    Connection* oldestWaiting = nullptr;
    for (const auto& connection : connections_) {
        if (connection->ended || connection->evicted) {
            continue;
        }
        ++open;
        if (!connection->inside && (oldestWaiting == nullptr || connection->order < oldestWaiting->order)) {
            oldestWaiting = connection.get();
        }
    }
    if (open >= limits_.connections) {
        if (oldestWaiting == nullptr) {
            platform::CloseSocket(socket);
            return;
        }
        oldestWaiting->evicted = true;
        platform::ShutDownSocket(oldestWaiting->socket);
    }
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    connection->order = ++admitted_;
    Connection& admitted = *connection;
    connections_.push_back(std::move(connection));
    admitted.thread = std::thread([this, &admitted] { Serve(admitted); });
}

void AcceptLoop::Serve(Connection& connection) {
    ConnectionStream stream(connection.socket, stopping_, limits_.writeTimeout);
    auto setInside = [&](bool inside) {
        std::lock_guard lock(mutex_);
        connection.inside = inside;
    };
    for (int served = 0; served < kRequestsPerConnection && !stopping_; ++served) {
        // The first request is due at once; later ones may follow after an idle pause.
        if (served > 0 && !stream.WaitForRequest(limits_.keepAlive)) {
            break;
        }
        stream.ReadBy(std::chrono::steady_clock::now() + limits_.readTimeout);
        const bool last = served + 1 == kRequestsPerConnection;
        const bool more = serve_(stream, last, [&] { setInside(true); });
        setInside(false);
        if (!more) {
            break;
        }
    }
    std::lock_guard lock(mutex_);
    platform::ShutDownSocket(connection.socket);
    platform::CloseSocket(connection.socket);
    connection.ended = true;
}

void AcceptLoop::Reap() {
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (!(*it)->ended) {
            ++it;
            continue;
        }
        (*it)->thread.join();
        it = connections_.erase(it);
    }
}

void AcceptLoop::Stop() {
    if (stopping_.exchange(true)) {
        return;
    }
    if (acceptor_.joinable()) {
        WakeAcceptor(listening_);
        acceptor_.join();
    }
    platform::ShutDownSocket(listening_);
    platform::CloseSocket(listening_);
    listening_ = -1;
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard lock(mutex_);
        for (const auto& connection : connections_) {
            if (!connection->ended) {
                platform::ShutDownSocket(connection->socket);
            }
        }
        connections.swap(connections_);
    }
    for (const auto& connection : connections) {
        connection->thread.join();
    }
}

std::size_t AcceptLoop::OpenConnections() {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(connections_.begin(), connections_.end(),
                                                  [](const auto& c) { return !c->ended && !c->evicted; }));
}

} // namespace zvr
