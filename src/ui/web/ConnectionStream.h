#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>

#include <httplib.h>

namespace zvr {

// One accepted connection as the HTTP library reads and writes it. Reads share one deadline (set per
// request), so a request trickled in a byte at a time still ends; every wait is cut into short slices
// that look at `stopping`, so a stopping server never waits on a peer.
class ConnectionStream : public httplib::Stream {
  public:
    ConnectionStream(int socket, const std::atomic<bool>& stopping, std::chrono::milliseconds writeTimeout)
        : socket_(socket), stopping_(stopping), writeTimeout_(writeTimeout) {}

    // Reads from now on must be done by `deadline`.
    void ReadBy(std::chrono::steady_clock::time_point deadline) { readDeadline_ = deadline; }
    // Waits until the next request begins (a byte is there or buffered) for at most `idle`.
    bool WaitForRequest(std::chrono::milliseconds idle) const;
    // From now on every write fails: the connection was taken over (an upgraded socket) and has ended, so
    // nothing the HTTP library still wants to answer may reach the peer.
    void EndWrites() { writesEnded_ = true; }
    bool WritesEnded() const { return writesEnded_; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override;

  private:
    // Waits in slices until the socket can receive (or send) or `until` passes.
    bool WaitUntil(bool receive, std::chrono::steady_clock::time_point until) const;

    int socket_;
    const std::atomic<bool>& stopping_;
    std::chrono::milliseconds writeTimeout_;
    std::chrono::steady_clock::time_point readDeadline_ = std::chrono::steady_clock::now();
    // The library reads a request's header a byte at a time: it is taken from the socket in blocks.
    std::array<char, 4096> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool writesEnded_ = false;
};

} // namespace zvr
