#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zvr {

class ConnectionStream;

// The window server's own accept loop in front of the HTTP library, which has neither a cap on
// connections nor a way to end the ones it serves: another local process that opens hundreds of
// connections, or feeds one a byte a second, would otherwise hold the page's requests behind them and
// keep the program from ending.
//
// Every connection is served on a thread of its own, up to `connections` at once. One more evicts the
// oldest connection that is not inside a request (idle between requests, or still sending its request),
// so the page's new connection is always let in; when every one is inside a request, the new one is
// refused at once. A request must arrive whole within `readTimeout` of its first wait, however it
// trickles. Stop ends the loop and every connection at once.
class AcceptLoop {
  public:
    struct Limits {
        std::size_t connections = 128;
        std::chrono::milliseconds keepAlive{2000};    // idle time between requests on one connection
        std::chrono::milliseconds readTimeout{2000};  // for the whole of one request
        std::chrono::milliseconds writeTimeout{5000}; // for each wait to send
    };
    // Serves one request read from the stream. closeAfter: the answer must close the connection. Calls
    // `inside` once the request's header is read (from then on the connection is not evicted). Returns
    // whether the connection may carry another request.
    using ServeRequest =
        std::function<bool(ConnectionStream& stream, bool closeAfter, const std::function<void()>& inside)>;

    // Takes over the listening socket (already bound and listening).
    AcceptLoop(int listening, Limits limits, ServeRequest serve);
    ~AcceptLoop(); // stops
    AcceptLoop(const AcceptLoop&) = delete;
    AcceptLoop& operator=(const AcceptLoop&) = delete;

    void Start();
    // Closes the listening socket, shuts every connection down and waits for their threads, which end
    // within a wait slice however their peers behave.
    void Stop();

    // How many connections are open now (for tests).
    std::size_t OpenConnections();

  private:
    struct Connection;
    void Accept();
    void Admit(int socket);
    void Serve(Connection& connection);
    // Joins the threads of connections that have ended (under the lock).
    void Reap();

    int listening_;
    const Limits limits_;
    const ServeRequest serve_;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::list<std::unique_ptr<Connection>> connections_;
    std::uint64_t admitted_ = 0;
};

} // namespace zvr
