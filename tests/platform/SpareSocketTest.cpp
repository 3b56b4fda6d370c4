#include "platform/SpareSocket.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zvr::platform {
namespace {

// A socket handed out works as one just made: it connects to a listener on this machine, and what it
// sends arrives.
void ExpectConnects(TcpSocket& socket, TcpSocket& listener, const std::string& text) {
    const std::uint32_t loopback = ParseDottedAddress("127.0.0.1").value();
    const int rc = socket.Connect(loopback, listener.LocalPort());
    ASSERT_TRUE(rc == 0 || rc == wsa::WouldBlock) << rc;
    while ((socket.Wait(Writable, 1000) & (Writable | Failed)) == 0) {
    }
    ASSERT_EQ(socket.ConnectResult(), 0);
    while ((listener.Wait(Readable, 1000) & Readable) == 0) {
    }
    int error = -1;
    std::unique_ptr<TcpSocket> accepted = listener.Accept(error);
    ASSERT_NE(accepted, nullptr) << error;
    ASSERT_EQ(socket.Send(text.data(), text.size()).count, static_cast<long>(text.size()));
    std::string got;
    char buffer[64];
    while (got.size() < text.size()) {
        accepted->Wait(Readable, 1000);
        const SocketResult r = accepted->Receive(buffer, sizeof buffer);
        if (r.count > 0) {
            got.append(buffer, static_cast<std::size_t>(r.count));
        } else {
            ASSERT_EQ(r.error, wsa::WouldBlock) << "the peer closed or failed";
        }
    }
    EXPECT_EQ(got, text);
}

// Whether asked ahead or not, every Take hands out a socket of its own that works, and a prepared one
// is handed out once: a second Take without a Prepare makes another.
TEST(SpareSocketTest, EveryTakeHandsOutAWorkingSocketOfItsOwn) {
    int error = -1;
    std::unique_ptr<TcpSocket> listener = TcpSocket::Create(false, error);
    ASSERT_NE(listener, nullptr) << error;
    ASSERT_EQ(listener->Listen(0), 0);

    SpareSocket spare;
    EXPECT_FALSE(spare.Prepared());
    std::vector<std::unique_ptr<TcpSocket>> kept;
    // Taken without a Prepare, after one, after two in a row, and many times over (each one handed over
    // by the worker that made it, where there is one).
    const std::vector<int> prepares{0, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    for (std::size_t i = 0; i < prepares.size(); ++i) {
        SCOPED_TRACE(i);
        for (int p = 0; p < prepares[i]; ++p) {
            spare.Prepare();
            EXPECT_TRUE(spare.Prepared());
        }
        error = -1;
        std::unique_ptr<TcpSocket> socket = spare.Take(error);
        ASSERT_NE(socket, nullptr) << error;
        EXPECT_EQ(error, 0);
        EXPECT_FALSE(spare.Prepared());
        ExpectConnects(*socket, *listener, "request " + std::to_string(i));
        // Kept open: every socket handed out is one of its own, not one still in use.
        kept.push_back(std::move(socket));
    }
}

// A spare never taken goes with its holder, also while it may still be being made.
TEST(SpareSocketTest, ASpareNeverTakenGoesWithItsHolder) {
    for (int i = 0; i < 20; ++i) {
        SpareSocket spare;
        spare.Prepare();
        EXPECT_TRUE(spare.Prepared());
    }
    SpareSocket unused;
    EXPECT_FALSE(unused.Prepared());
}

} // namespace
} // namespace zvr::platform
