#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zvr::test {

// What the scripted server does with one connection.
struct ServerReply {
    enum class Read { Nothing, HttpRequest, Line };
    enum class End { Close, Hold, Reset, Stall };

    Read read = Read::HttpRequest;
    // Sent one by one, with pauseMs before each, so that they arrive as
    // separate TCP segments.
    std::vector<std::string> segments;
    int pauseMs = 0;
    // Close: close after the last segment. Hold: keep the connection until
    // the client closes it or the server stops. Reset: close with a reset.
    // Stall: read nothing more and keep the connection until the server stops.
    End end = End::Close;
};

// A raw TCP server on 127.0.0.1 (port chosen by the system) that serves the
// scripted replies in order, one connection at a time, the last reply
// repeating, and records what each connection sent.
class SockTestServer {
  public:
    explicit SockTestServer(std::vector<ServerReply> replies);
    ~SockTestServer();
    SockTestServer(const SockTestServer&) = delete;
    SockTestServer& operator=(const SockTestServer&) = delete;

    std::uint16_t Port() const { return port_; }
    std::string Url(const std::string& path) const;

    // Bytes received on each connection so far.
    std::vector<std::string> Requests() const;
    std::size_t Connections() const;
    // Waits until that many connections were served to their end.
    bool WaitFinished(std::size_t count, int timeoutMs) const;
    // Per finished connection: true when the client ended it with a reset.
    std::vector<bool> EndedByReset() const;

  private:
    void Serve();
    void Handle(int fd, const ServerReply& reply, std::size_t index);
    // Waits for readability in short slices; false when stopping.
    bool WaitReadable(int fd, int timeoutMs) const;
    void Append(std::size_t index, const char* data, std::size_t size);

    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::vector<ServerReply> replies_;
    std::atomic<bool> stop_{false};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> requests_;
    std::vector<bool> endedByReset_;
    std::size_t finished_ = 0;
    std::thread thread_;
};

// "HTTP/1.0 <status>" reply text with the given header lines and body.
std::string HttpReply(const std::string& statusLine, const std::vector<std::string>& headers,
                      const std::string& body);
// A connection that reads the HTTP request and answers "HTTP/1.0 200 OK" with this body, then closes.
ServerReply OkAnswer(const std::string& body);

} // namespace zvr::test
