#include "ui/web/ConnectionStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/ServerSockets.h"

namespace zvr {

namespace {

// How long one wait lasts before it looks whether the server is stopping. Stopping shuts the socket down,
// which ends a wait at once; the slice only bounds a system where it would not, and is long because each
// wake of an idle connection costs (under Wine a round trip to the wine server).
constexpr std::chrono::milliseconds kSlice{1000};

} // namespace

bool ConnectionStream::WaitUntil(bool receive, std::chrono::steady_clock::time_point until) const {
    for (;;) {
        if (stopping_) {
            return false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        const int slice = static_cast<int>(std::min(left, kSlice).count());
        if (receive ? platform::WaitToReceive(socket_, slice) : platform::WaitToSend(socket_, slice)) {
            return !stopping_;
        }
    }
}

bool ConnectionStream::WaitForRequest(std::chrono::milliseconds idle) const {
    return begin_ < end_ || WaitUntil(true, std::chrono::steady_clock::now() + idle);
}

bool ConnectionStream::is_readable() const {
    return begin_ < end_ || WaitUntil(true, readDeadline_);
}

bool ConnectionStream::is_writable() const {
    return WaitUntil(false, std::chrono::steady_clock::now() + writeTimeout_);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    if (begin_ == end_) {
        for (;;) {
            if (!WaitUntil(true, readDeadline_)) {
                return -1;
            }
            platform::SocketTransfer got = platform::ReceiveSome(socket_, buffer_.data(), buffer_.size());
            if (got.wouldBlock) {
                continue;
            }
            if (got.count <= 0) {
                return got.count;
            }
            begin_ = 0;
            end_ = static_cast<std::size_t>(got.count);
            break;
        }
    }
    const std::size_t n = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_.data() + begin_, n);
    begin_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    if (writesEnded_) {
        return -1;
    }
    std::size_t sent = 0;
    while (sent < size) {
        platform::SocketTransfer put = platform::SendSome(socket_, ptr + sent, size - sent);
        if (put.wouldBlock) {
            if (!is_writable()) {
                return -1;
            }
            continue;
        }
        if (put.count < 0) {
            return -1;
        }
        sent += static_cast<std::size_t>(put.count);
    }
    return static_cast<ssize_t>(sent);
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    platform::PeerAddress(socket_, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    platform::LocalAddress(socket_, ip, port);
}

socket_t ConnectionStream::socket() const {
    return static_cast<socket_t>(static_cast<std::intptr_t>(socket_));
}

} // namespace zvr
