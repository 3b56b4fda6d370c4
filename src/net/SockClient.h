#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/SockErrors.h"
#include "net/SockTimer.h"
#include "platform/EventLoop.h"
#include "platform/Sockets.h"
#include "platform/SpareSocket.h"

namespace zvr {

// A TCP client with blocking-looking operations that never stop the GUI
// thread: the socket is non-blocking and every wait is a loop of "poll the
// socket for at most 2 ms, then one pass of the event loop", so timers and
// user input run in the middle of a request. Connect completion and the
// peer's close are noticed in those polls, that is while the component itself
// waits. TimeOut (ms, 0 = none) bounds each look-up, connect, send, file
// send, line read or capture as a whole. Failures raise ESockError or
// EAbortError.
//
// Beyond a plain Winsock client: a send that finds the buffers full waits for
// room while serving the loop (so the time-out and Cancel can end it instead
// of a busy loop); a failed connect leaves a fresh socket behind, so the next
// Connect works; a read that meets the end of the stream handles the peer's
// close itself when the close notice was skipped for waiting data. A read
// tries the socket before it waits on it (the answer is usually there);
// the first read after a send that meets a reset takes it as the close
// notice a wait would have met. The socket a close leaves for the next
// Connect is made ahead, while the program goes on (platform::SpareSocket).
class TSockClient {
  public:
    using TNotifyEvent = std::function<void(TSockClient& sender)>;
    using THandlerEvent = std::function<void(TSockClient& sender, bool& handled)>;
    using TOnHostResolved = std::function<void(TSockClient& sender)>;
    using TOnStatus = std::function<void(TSockClient& sender, const std::string& status)>;

    // Bytes one send or receive moves at most.
    static constexpr std::size_t kTransferSize = 65536;

    explicit TSockClient(platform::EventLoop& loop);
    virtual ~TSockClient();
    TSockClient(const TSockClient&) = delete;
    TSockClient& operator=(const TSockClient&) = delete;

    // Published properties.
    std::string Host;
    int Port = 0;
    int TimeOut = 0;
    int ReportLevel = 0;
    TNotifyEvent OnDisconnect;
    TNotifyEvent OnConnect;
    THandlerEvent OnInvalidHost;
    TOnHostResolved OnHostResolved;
    TOnStatus OnStatus;
    TNotifyEvent OnConnectionFailed;
    // Published by THttpClient.
    std::string Proxy;
    int ProxyPort = 0;
    TNotifyEvent OnPacketRecvd;
    TNotifyEvent OnPacketSent;

    // Listens on Port (0 = any free one, see LocalPort) and waits for one
    // incoming connection, which then becomes this component's connection.
    virtual void Accept();
    virtual void Connect();
    virtual void Disconnect();
    // Sends command as a line and returns the reply line; its leading number
    // becomes StatusCode.
    virtual std::string Transaction(const std::string& command);
    virtual void Abort();
    void Cancel();

    // Text is sent up to its first zero byte and may hold at most 65,535 bytes.
    void Write(const std::string& text);
    void Writeln(const std::string& text);
    // count 0 sends up to the first zero byte (at most 65,535 bytes).
    void SendBuffer(const char* bytes, int count);
    void SendFile(const std::string& fileName);
    // One line with its line end, or what came before the close; empty once
    // the peer has closed. A longer line than kTransferSize comes as pieces of
    // that size, the last one with the line end.
    std::string ReadLn();
    // Everything up to the peer's close (limit -1), or up to limit bytes.
    std::string CaptureString(int limit);
    void CaptureFile(const std::string& fileName);
    std::string LookupErrorMessage(int error);

    bool Connected() const { return connected_; }
    bool TimedOut() const { return timedOut_; }
    bool CancelFlag() const { return cancelFlag_; }
    // IPv4 in network byte order, 0 = none.
    std::uint32_t RemoteAddress() const { return remoteAddress_; }
    int LastError() const { return lastError_; }
    std::uint16_t StatusCode() const { return statusCode_; }
    // The last status text passed to OnStatus.
    const std::string& Status() const { return status_; }
    long long BytesSent() const { return bytesSent_; }
    long long BytesReceived() const { return bytesReceived_; }
    // The local port of the socket (after Accept started listening).
    std::uint16_t LocalPort() const;

  protected:
    void ReportStatus(int level, const std::string& text);
    void SetStatusCode(std::uint16_t code) { statusCode_ = code; }
    void SetEventSeen() { eventSeen_ = true; }
    platform::EventLoop& Loop() { return loop_; }
    // Calls the handler, if any, through a copy so it may replace itself.
    void FireNotify(const TNotifyEvent& event);

    // Raises the error's message unless it is the expected one (or 10000 or below).
    void CheckSocketError(int error, int expected);
    // text as Write sends it: at most 65,535 bytes (more is an error), cut at its first zero byte.
    static std::string SendableText(const std::string& text);
    // Sends bytes as they are in as few sends as the socket takes, waiting for room while serving the
    // loop; with notifyEachSend, OnPacketSent and a loop pass follow every send. Cancel ends it with
    // EAbortError, as with SendBuffer. Reports only the time-out's status texts: the caller names the
    // step.
    void SendBytes(const std::string& bytes, bool notifyEachSend);
    void SetBytesSent(long long count) { bytesSent_ = count; }
    bool DataAvailable();
    void CloseSocket();
    void ResolveHost();
    void StartTimer();
    void StopTimer();

  private:
    class TimerGuard;

    void InitWinsock();
    void TimerTriggered();
    // One step of every wait: poll the socket for at most waitMs for what
    // the wait wants (and for the notifications), then one pass of the
    // event loop.
    static constexpr int kPollMs = 2;
    void MessagePass(unsigned wanted, int waitMs = kPollMs);
    void DispatchSocketEvents(unsigned ready);
    // A read met the end of the stream: the peer has closed.
    void EndOfStream();
    // Leaves an unconnected socket ready for the next Connect, quietly.
    void ReplaceSocket();
    void EnsureSocket();
    // The socket to send or receive on: a stand-in still being made is taken (waited for) here.
    platform::TcpSocket* Socket();
    // Sends all bytes, waiting for room while serving the event loop.
    // Stops early when cancelled; throws on socket errors.
    void SendAll(const char* data, std::size_t size, bool notifyEachSend);
    // The receive loop of both captures: asks room() how much to read next (0 ends the capture) and hands
    // every chunk to take(), until the peer closes or the capture is cancelled.
    void CaptureChunks(const std::function<std::size_t()>& room,
                       const std::function<void(const char*, std::size_t)>& take);
    // Bytes received from the socket but not yet handed out: lines are read from here, and a capture
    // takes them before reading the socket again.
    std::size_t Pending() const { return received_.size() - receivedAt_; }
    const char* PendingData() const { return received_.data() + receivedAt_; }
    void TakePending(std::size_t count);
    void DropPending();
    // Reads what the socket holds (at most one transfer) behind the pending bytes.
    platform::SocketResult FillPending();
    // During a transfer that never has to wait, the loop still gets a pass this often.
    static constexpr auto kBusyPassInterval = std::chrono::milliseconds(10);

    platform::EventLoop& loop_;
    TSockTimer timer_;
    std::unique_ptr<platform::TcpSocket> socket_;
    // A closed connection's stand-in, made ahead of the next use while socket_ is empty.
    platform::SpareSocket spare_;
    std::vector<char> transferBuffer_;
    std::string received_;
    std::size_t receivedAt_ = 0;

    bool cancelFlag_ = false;
    bool timedOut_ = false;
    bool noError_ = true;
    bool eventSeen_ = false;
    bool connected_ = false;
    bool connecting_ = false;
    bool listening_ = false;
    // The peer's close has been handled once for this connection.
    bool closeNotified_ = false;
    bool destroying_ = false;
    // The socket is one made to stand in for a closed one and has not been used since.
    bool fresh_ = false;
    // Bytes went out and nothing was read since.
    bool sentSinceRead_ = false;

    std::uint32_t remoteAddress_ = 0;
    int lastError_ = 0;
    std::uint16_t statusCode_ = 0;
    std::string status_;
    long long bytesSent_ = 0;
    long long bytesReceived_ = 0;
};

} // namespace zvr
