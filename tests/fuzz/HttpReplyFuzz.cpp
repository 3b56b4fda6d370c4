// An HTTP reply as the client reads it from a socket: a loopback server answers every connection with the
// input (in two pieces, so that lines also arrive split) and closes. Redirects are never followed, so the
// client talks to this server only.
#include "FuzzPrefix.h"
#include "net/HttpClient.h"
#include "platform/EventLoop.h"
#include "platform/Sockets.h"

#include <atomic>
#include <memory>
#include <thread>

namespace {

using zvr::platform::TcpSocket;

// Serves `reply` to every connection until stopped.
class ReplyServer {
  public:
    explicit ReplyServer(std::string reply) : reply_(std::move(reply)) {
        int error = 0;
        listener_ = TcpSocket::Create(false, error);
        listener_->Listen(0);
        port_ = listener_->LocalPort();
        thread_ = std::thread([this] { Serve(); });
    }
    ~ReplyServer() {
        stop_ = true;
        thread_.join();
    }
    std::uint16_t Port() const { return port_; }

  private:
    void Serve() {
        while (!stop_) {
            if ((listener_->Wait(zvr::platform::Readable, 5) & zvr::platform::Readable) == 0) {
                continue;
            }
            int error = 0;
            std::unique_ptr<TcpSocket> peer = listener_->Accept(error);
            if (!peer) {
                continue;
            }
            ReadRequest(*peer);
            const std::size_t half = reply_.size() / 2;
            SendAll(*peer, reply_.data(), half);
            SendAll(*peer, reply_.data() + half, reply_.size() - half);
            peer->Close();
        }
    }
    // The whole request is taken in before the answer, so the close that follows is a plain one.
    static void ReadRequest(TcpSocket& peer) {
        std::string request;
        char buffer[4096];
        for (;;) {
            const std::size_t end = request.find("\r\n\r\n");
            if (end != std::string::npos) {
                const std::size_t length = request.find("Content-Length: ");
                const std::size_t body =
                    length == std::string::npos ? 0 : std::stoul(request.substr(length + 16));
                if (request.size() >= end + 4 + body) {
                    return;
                }
            }
            if ((peer.Wait(zvr::platform::Readable, 1000) & zvr::platform::Readable) == 0) {
                return;
            }
            const auto got = peer.Receive(buffer, sizeof buffer);
            if (got.count <= 0) {
                return;
            }
            request.append(buffer, static_cast<std::size_t>(got.count));
        }
    }
    void SendAll(TcpSocket& peer, const char* data, std::size_t size) {
        while (size > 0 && !stop_) {
            const auto sent = peer.Send(data, size);
            if (sent.count > 0) {
                data += sent.count;
                size -= static_cast<std::size_t>(sent.count);
            } else if ((peer.Wait(zvr::platform::Writable, 100) &
                        (zvr::platform::PeerClosed | zvr::platform::Failed)) != 0) {
                return;
            }
        }
    }

    std::string reply_;
    std::unique_ptr<TcpSocket> listener_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReplyServer server(zvr::fuzz::Bytes(data, size));
    zvr::platform::EventLoop loop;
    zvr::THttpClient http(loop);
    http.TimeOut = 2000;
    http.OnRedirect = [](zvr::TSockClient&, bool& handled) { handled = true; };
    try {
        http.Get("http://127.0.0.1:" + std::to_string(server.Port()) + "/track.php?TN=1", "");
        http.Post("http://127.0.0.1:" + std::to_string(server.Port()) + "/race.php", "NM=a&PW=b");
    } catch (const std::exception&) {
        // Socket errors, time-outs and endless repeats are reported failures, not findings.
    }
    return 0;
}
