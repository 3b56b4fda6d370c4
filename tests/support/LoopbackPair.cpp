/*
 * Opens a TCP connection to itself over 127.0.0.1. It listens on the first free port of a range,
 * connects without blocking, waits for the connection to stand, and then accepts it. Each failed
 * step is reported as a gtest assertion result.
 */
#include "support/LoopbackPair.h"

namespace zvr::test {

using platform::TcpSocket;

std::unique_ptr<TcpSocket> ListenInRange(std::uint16_t low, std::uint16_t high, std::uint16_t& port) {
    // The counter is unsigned, so a range ending at 65535 still stops instead of wrapping a 16-bit
    // counter.
    for (unsigned candidate = low; candidate <= high; ++candidate) {
        int error = 0;
        auto socket = TcpSocket::Create(true, error);
        // A socket whose Listen fails is dropped here, and the next port is tried.
        if (socket && socket->Listen(static_cast<std::uint16_t>(candidate)) == 0) {
            port = static_cast<std::uint16_t>(candidate);
            return socket;
        }
    }
    return nullptr;
}

::testing::AssertionResult LoopbackPair::Open(std::uint16_t low, std::uint16_t high) {
    // Reopening starts from nothing and drops any earlier pair.
    Close();
    listener_ = ListenInRange(low, high, port_);
    if (!listener_) {
        return ::testing::AssertionFailure() << "no free port in " << low << ".." << high;
    }
    int error = 0;
    client_ = TcpSocket::Create(true, error);
    if (!client_) {
        return ::testing::AssertionFailure() << "no socket: " << error;
    }
    const int connect = client_->Connect(*platform::ParseDottedAddress("127.0.0.1"), port_);
    // WouldBlock means the connect is still under way; the wait below settles it.
    if (connect != 0 && connect != platform::wsa::WouldBlock) {
        return ::testing::AssertionFailure() << "connect to " << port_ << ": " << connect;
    }
    if (!(client_->Wait(platform::Writable, 10000) & platform::Writable) || client_->ConnectResult() != 0) {
        return ::testing::AssertionFailure() << "connect to " << port_ << " did not stand";
    }
    // A readable listener has a connection waiting, so Accept has one to take.
    if (!(listener_->Wait(platform::Readable, 10000) & platform::Readable)) {
        return ::testing::AssertionFailure() << "nothing to accept on " << port_;
    }
    server_ = listener_->Accept(error);
    if (!server_) {
        return ::testing::AssertionFailure() << "accept on " << port_ << ": " << error;
    }
    return ::testing::AssertionSuccess();
}

void LoopbackPair::Close() {
    // The connecting end first: its row is the one whose remote port lies in the range.
    client_.reset();
    server_.reset();
    listener_.reset();
}

} // namespace zvr::test
