/*
 * A scripted TCP server for tests. The constructor binds a loopback listener on a port the system
 * chooses and starts Serve on a thread, which accepts connections one after another and gives
 * connection n the n-th reply, or the last one once the script runs out. Handle reads the client's
 * request as far as the reply asks, sends the segments, ends the connection the chosen way, and
 * records the bytes received, whether the client reset it, and a count of finished connections.
 * Those records are shared with the test's thread under mutex_, and changed_ wakes WaitFinished
 * whenever a connection finishes.
 */
#include "support/SockTestServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace zvr::test {

namespace {

// ASCII-only lowering, so header names match in whatever case the client wrote them.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Content-Length of a request header, 0 when it has none.
std::size_t ContentLength(const std::string& header) {
    std::string lower = Lower(header);
    // The search includes the CRLF before the name, so only a header at the start of a line
    // matches, never text in the request line.
    auto pos = lower.find("\r\ncontent-length:");
    if (pos == std::string::npos) {
        return 0;
    }
    // 17 is the length of "\r\ncontent-length:"; stoul skips the space and stops at the CR, so
    // "Content-Length: 12\r\n" gives 12.
    return std::stoul(lower.substr(pos + 17));
}

} // namespace

// Lines are joined with CRLF, then a blank line and the body; no Content-Length is added.
std::string HttpReply(const std::string& statusLine, const std::vector<std::string>& headers,
                      const std::string& body) {
    std::string text = statusLine + "\r\n";
    for (const auto& h : headers) {
        text += h + "\r\n";
    }
    return text + "\r\n" + body;
}

ServerReply OkAnswer(const std::string& body) {
    return ServerReply{ServerReply::Read::HttpRequest, {HttpReply("HTTP/1.0 200 OK", {}, body)}};
}

SockTestServer::SockTestServer(std::vector<ServerReply> replies) : replies_(std::move(replies)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick one; getsockname reads back the one it gave.
    sa.sin_port = 0;
    socklen_t len = sizeof sa;
    // A failure of socket, bind, listen or getsockname throws, so a constructed server always has
    // its port.
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        throw std::runtime_error("test server cannot listen");
    }
    port_ = ntohs(sa.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

SockTestServer::~SockTestServer() {
    // stop_ makes WaitReadable return false within one 20 ms slice, ending Serve even in the
    // middle of a connection; the listener is closed only after the thread has ended.
    stop_ = true;
    thread_.join();
    ::close(listenFd_);
}

std::string SockTestServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> SockTestServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t SockTestServer::Connections() const {
    std::lock_guard lock(mutex_);
    // One entry per accepted connection, made at accept and before its request is read.
    return requests_.size();
}

bool SockTestServer::WaitFinished(std::size_t count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    // The predicate is checked again on each notify; false means the time ran out first.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return finished_ >= count; });
}

std::vector<bool> SockTestServer::EndedByReset() const {
    std::lock_guard lock(mutex_);
    return endedByReset_;
}

// Polls in 20 ms slices so that stop_ is seen soon; a negative timeout waits until readable or
// stopping. A closed peer also counts as readable, and recv then returns 0.
bool SockTestServer::WaitReadable(int fd, int timeoutMs) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            return true;
        }
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
    }
    return false;
}

// The entry exists because Serve added it before calling Handle.
void SockTestServer::Append(std::size_t index, const char* data, std::size_t size) {
    std::lock_guard lock(mutex_);
    requests_[index].append(data, size);
}

void SockTestServer::Serve() {
    // index counts accepted connections and picks both the reply and the requests_ entry.
    for (std::size_t index = 0; !stop_; ++index) {
        if (!WaitReadable(listenFd_, -1)) {
            return;
        }
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // A failed accept uses up no reply: stepping back undoes the loop's increment.
            --index;
            continue;
        }
        {
            std::lock_guard lock(mutex_);
            requests_.emplace_back();
        }
        const ServerReply& reply =
            replies_.empty() ? ServerReply{} : replies_[std::min(index, replies_.size() - 1)];
        Handle(fd, reply, index);
    }
}

void SockTestServer::Handle(int fd, const ServerReply& reply, std::size_t index) {
    // TCP_NODELAY sends small segments at once instead of joining them.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char buffer[65536];

    // Read what the client sends first.
    std::string got;
    // Read::Nothing starts done, so nothing is read before sending.
    bool done = reply.read == ServerReply::Read::Nothing;
    while (!done && WaitReadable(fd, -1)) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        got.append(buffer, static_cast<std::size_t>(n));
        Append(index, buffer, static_cast<std::size_t>(n));
        if (reply.read == ServerReply::Read::Line) {
            // Line mode ends at the first newline anywhere in what has arrived.
            done = got.find('\n') != std::string::npos;
        } else {
            auto end = got.find("\r\n\r\n");
            // HTTP mode waits for the header's end and then for the Content-Length bytes; the
            // header passed keeps its last CRLF so a header on the last line still matches. A
            // blank line found at 100 with Content-Length 5 completes at 100 + 4 + 5 = 109 bytes.
            done = end != std::string::npos && got.size() >= end + 4 + ContentLength(got.substr(0, end + 2));
        }
    }

    for (const auto& segment : reply.segments) {
        // The pause comes before every segment, the first one included.
        if (reply.pauseMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.pauseMs));
        }
        ::send(fd, segment.data(), segment.size(), MSG_NOSIGNAL);
    }

    // Stall and Reset never wait for the client, so their connections are recorded as not reset.
    bool reset = false;
    if (reply.end == ServerReply::End::Stall) {
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    } else if (reply.end == ServerReply::End::Reset) {
        // Linger on with zero time makes the close below send a reset instead of a normal end.
        linger lg{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    } else {
        // Close half-closes the sending side first and Hold does not; both then read until the
        // client closes.
        if (reply.end == ServerReply::End::Close) {
            ::shutdown(fd, SHUT_WR);
        }
        // Wait for the client to close its side, keeping what it still sends.
        while (WaitReadable(fd, -1)) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0) {
                // Only a reset from the client is recorded; other errors just end the wait.
                reset = errno == ECONNRESET;
                break;
            }
            if (n == 0) {
                break;
            }
            Append(index, buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    {
        std::lock_guard lock(mutex_);
        // One entry per finished connection; connections are handled one at a time, so the order
        // is the order of accept.
        endedByReset_.push_back(reset);
        ++finished_;
    }
    changed_.notify_all();
}

} // namespace zvr::test
