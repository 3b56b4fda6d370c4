#pragma once

#include "platform/Sockets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace zvr::test {

// Listens on the first free port of [low, high]: other programs on the machine may hold some of them.
// Nullptr when every port is taken. The socket resets on close.
std::unique_ptr<platform::TcpSocket> ListenInRange(std::uint16_t low, std::uint16_t high,
                                                   std::uint16_t& port);

// An established TCP connection over 127.0.0.1 to a port of a range, the listener, the connecting end and the
// accepted end all kept open until Close or the end of the object. Every end resets on close, so no
// time-wait row outlives the pair to be seen by a later look at the machine's connections.
class LoopbackPair {
  public:
    ::testing::AssertionResult Open(std::uint16_t low, std::uint16_t high);
    void Close();
    std::uint16_t Port() const { return port_; }

  private:
    std::unique_ptr<platform::TcpSocket> listener_;
    std::unique_ptr<platform::TcpSocket> client_;
    std::unique_ptr<platform::TcpSocket> server_;
    std::uint16_t port_ = 0;
};

} // namespace zvr::test
