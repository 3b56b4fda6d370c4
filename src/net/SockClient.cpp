#include "net/SockClient.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/HostFileStreams.h"
#include <stdexcept>

namespace zvr {

namespace {

constexpr std::size_t kMaxText = 65535;
constexpr char kHostLookupFailed[] = "Host Lookup Failed";

using platform::SocketResult;
namespace wsa = platform::wsa;

SocketResult NoSocket() {
    return SocketResult{-1, wsa::NotSocket};
}

} // namespace

// Keeps the time-out armed for one operation and disarms it on every way out.
class TSockClient::TimerGuard {
  public:
    explicit TimerGuard(TSockClient& client) : client_(client) { client_.StartTimer(); }
    ~TimerGuard() { client_.StopTimer(); }
    TimerGuard(const TimerGuard&) = delete;
    TimerGuard& operator=(const TimerGuard&) = delete;

  private:
    TSockClient& client_;
};

TSockClient::TSockClient(platform::EventLoop& loop)
    : loop_(loop), timer_(loop), transferBuffer_(kTransferSize + 16) {
    ReportStatus(8, "Create");
    timer_.SetEnabled(false);
    timer_.SetOnTimer([this](TSockTimer&) { TimerTriggered(); });
    InitWinsock();
}

TSockClient::~TSockClient() {
    destroying_ = true;
    ReportStatus(8, "Destroy");
    TSockClient::Abort();
    timer_.SetEnabled(false);
    // No OnDisconnect here: its handler may belong to an owner that is
    // already going away.
    if (socket_) {
        socket_->Close();
    }
}

void TSockClient::InitWinsock() {
    ReportStatus(8, "Initializing Winsock");
    int error = 0;
    // The first socket closes with a reset.
    socket_ = platform::TcpSocket::Create(true, error);
    if (!socket_) {
        throw ESockError("Initializaton of windows sockets failed");
    }
}

void TSockClient::ReportStatus(int level, const std::string& text) {
    if (ReportLevel < level) {
        return;
    }
    status_ = text;
    if (destroying_ || !OnStatus) {
        return;
    }
    try {
        TOnStatus handler = OnStatus;
        handler(*this, text);
    } catch (...) {
        // A failing status display must not break the transfer.
    }
}

void TSockClient::FireNotify(const TNotifyEvent& event) {
    if (event) {
        TNotifyEvent handler = event;
        handler(*this);
    }
}

std::string TSockClient::LookupErrorMessage(int error) {
    ReportStatus(8, "Looking Up Error Message");
    return zvr::LookupErrorMessage(error);
}

void TSockClient::CheckSocketError(int error, int expected) {
    lastError_ = error;
    if (error != expected && error > 10000) {
        throw ESockError(LookupErrorMessage(error));
    }
}

std::uint16_t TSockClient::LocalPort() const {
    return socket_ ? socket_->LocalPort() : 0;
}

void TSockClient::StartTimer() {
    ReportStatus(8, "Timer On");
    timedOut_ = false;
    timer_.SetInterval(TimeOut > 0 ? static_cast<unsigned>(TimeOut) : 0);
    timer_.SetEnabled(true);
}

void TSockClient::StopTimer() {
    ReportStatus(8, "Timer Off");
    timer_.SetEnabled(false);
}

void TSockClient::TimerTriggered() {
    ReportStatus(8, "Timer Triggered");
    StopTimer();
    timedOut_ = true;
    eventSeen_ = true;
    Abort();
}

void TSockClient::Cancel() {
    ReportStatus(8, "Canceling");
    cancelFlag_ = true;
}

void TSockClient::Abort() {
    ReportStatus(8, "Abort");
    Cancel();
}

void TSockClient::MessagePass(unsigned wanted, int waitMs) {
    // A pass that neither waits nor wants anything of the socket only serves the loop: a close of the
    // peer's is then met by the next read, which handles it itself. Under Wine every look at a socket is
    // a round trip to the Wine server.
    if (socket_ && (connecting_ || connected_ || listening_) && (wanted != 0 || waitMs > 0)) {
        unsigned ask = wanted;
        if (connecting_) {
            ask |= platform::Writable;
        }
        if (connected_ && !closeNotified_) {
            ask |= platform::PeerClosed;
        }
        if (listening_) {
            ask |= platform::Readable;
        }
        DispatchSocketEvents(socket_->Wait(ask, waitMs));
    } else {
        // Nothing to watch on the socket: just let posted work wake us.
        if (waitMs > 0) {
            loop_.WaitForWork(static_cast<unsigned>(waitMs));
        }
    }
    if (!loop_.ProcessMessages()) {
        // The program is ending: no timer or handler will run any more, so
        // nothing could end the wait but the peer.
        cancelFlag_ = true;
    }
}

void TSockClient::DispatchSocketEvents(unsigned ready) {
    if (!socket_) {
        return;
    }
    if (connecting_ && (ready & (platform::Writable | platform::Failed | platform::PeerClosed))) {
        connecting_ = false;
        // Writable alone is a connect that stands; only a failure or a hang-up needs the socket asked why.
        int error = (ready & (platform::Failed | platform::PeerClosed)) ? socket_->ConnectResult() : 0;
        noError_ = error == 0;
        if (noError_) {
            connected_ = true;
            FireNotify(OnConnect);
        } else {
            lastError_ = error;
        }
    }
    if (listening_ && (ready & platform::Readable)) {
        connected_ = true;
        return;
    }
    if (socket_ && connected_ && !closeNotified_ && (ready & (platform::PeerClosed | platform::Failed))) {
        closeNotified_ = true;
        if (!DataAvailable()) {
            CloseSocket();
        }
    }
}

bool TSockClient::DataAvailable() {
    ReportStatus(8, "Data Available");
    if (Pending() > 0) {
        return true;
    }
    if (!socket_) {
        return false;
    }
    // A byte of our own: the transfer buffer may hold a line being read.
    char byte = 0;
    return socket_->Peek(&byte, 1).count >= 1;
}

void TSockClient::CloseSocket() {
    ReportStatus(4, "Request Close Socket");
    DropPending();
    connected_ = false;
    connecting_ = false;
    listening_ = false;
    if (!socket_ && !spare_.Prepared()) {
        return;
    }
    if (fresh_ || !socket_) {
        // Closing it (or the spare being made to stand in) would only make another just like it.
        closeNotified_ = false;
        FireNotify(OnDisconnect);
        return;
    }
    int error = socket_->Close();
    socket_.reset();
    if (error != 0) {
        CheckSocketError(error, 0);
        return;
    }
    FireNotify(OnDisconnect);
    if (!destroying_ && !socket_) {
        // The stand-in is made while the program goes on; the next use of the socket takes it.
        spare_.Prepare();
        closeNotified_ = false;
    }
}

void TSockClient::EndOfStream() {
    // The close notification is skipped while data is waiting; once the
    // data has been read the close is handled here, so the component does
    // not stay "connected" to a peer that is gone.
    if (connected_) {
        CloseSocket();
    }
}

void TSockClient::ReplaceSocket() {
    DropPending();
    connected_ = false;
    connecting_ = false;
    listening_ = false;
    closeNotified_ = false;
    socket_.reset();
    int ignored = 0;
    socket_ = platform::TcpSocket::Create(false, ignored);
    fresh_ = socket_ != nullptr;
}

void TSockClient::EnsureSocket() {
    if (!socket_) {
        int error = 0;
        socket_ = spare_.Take(error);
        if (!socket_) {
            // A stand-in that could not be made is tried once more, now.
            socket_ = platform::TcpSocket::Create(false, error);
        }
        if (!socket_) {
            CheckSocketError(error, 0);
        }
        fresh_ = true;
        closeNotified_ = false;
    }
}

platform::TcpSocket* TSockClient::Socket() {
    if (!socket_ && spare_.Prepared()) {
        int ignored = 0;
        socket_ = spare_.Take(ignored);
        fresh_ = socket_ != nullptr;
    }
    return socket_.get();
}

void TSockClient::Disconnect() {
    ReportStatus(8, "Disconnecting");
    CloseSocket();
}

void TSockClient::ResolveHost() {
    ReportStatus(8, "Resolve Host");
    const std::string& name = Proxy.empty() ? Host : Proxy;
    if (auto address = platform::ParseDottedAddress(name)) {
        remoteAddress_ = *address;
        return;
    }
    remoteAddress_ = 0;
    bool answered = false;
    int error = 0;
    {
        TimerGuard timer(*this);
        eventSeen_ = false;
        platform::HostLookup lookup(name);
        while (!eventSeen_ && !timedOut_ && !cancelFlag_) {
            if (lookup.WaitFor(kPollMs)) {
                answered = true;
                error = lookup.Error();
                noError_ = error == 0;
                eventSeen_ = true;
                if (noError_) {
                    remoteAddress_ = lookup.Address();
                } else {
                    lastError_ = error;
                }
            }
            if (!loop_.ProcessMessages()) {
                cancelFlag_ = true;
            }
        }
    }
    if (timedOut_) {
        remoteAddress_ = 0;
        throw ESockError("Host Lookup Timed Out");
    }
    if (cancelFlag_) {
        remoteAddress_ = 0;
        throw ESockError("Host Lookup Canceled");
    }
    if (answered && error == 0) {
        if (OnHostResolved) {
            TOnHostResolved handler = OnHostResolved;
            handler(*this);
        }
        return;
    }
    throw ESockError(kHostLookupFailed);
}

void TSockClient::Connect() {
    ReportStatus(8, "Connecting");
    cancelFlag_ = false;
    if (connected_) {
        throw ESockError("Already connected");
    }
    bool firstTry = true;
    for (;;) {
        try {
            ResolveHost();
        } catch (const ESockError& e) {
            if (std::strcmp(e.what(), kHostLookupFailed) != 0) {
                throw;
            }
        }
        if (remoteAddress_ != 0) {
            break;
        }
        if (firstTry && OnInvalidHost) {
            firstTry = false;
            bool handled = false;
            THandlerEvent handler = OnInvalidHost;
            handler(*this, handled);
            if (handled) {
                continue;
            }
        }
        throw ESockError("Null Remote Address");
    }

    auto port = static_cast<std::uint16_t>((Proxy.empty() ? Port : ProxyPort) & 0xFFFF);
    DropPending();
    EnsureSocket();
    eventSeen_ = false;
    noError_ = true;
    closeNotified_ = false;
    fresh_ = false;
    sentSinceRead_ = false;
    int result = socket_->Connect(remoteAddress_, port);
    if (result != 0 && result != wsa::WouldBlock) {
        CheckSocketError(result, wsa::WouldBlock);
    }
    connecting_ = true;
    {
        TimerGuard timer(*this);
        while (!connected_ && !timedOut_ && !cancelFlag_ && noError_) {
            MessagePass(platform::Writable);
        }
    }
    if (connected_ && !timedOut_ && !cancelFlag_ && noError_) {
        return;
    }
    // A socket left half-way through a connect cannot connect again.
    ReplaceSocket();
    FireNotify(OnConnectionFailed);
    if (timedOut_) {
        throw ESockError("Connection Timed out");
    }
    if (cancelFlag_) {
        throw ESockError("Connection Canceled");
    }
    throw ESockError("Connection Failed");
}

void TSockClient::Accept() {
    ReportStatus(4, "Accepting");
    cancelFlag_ = false;
    if (connected_) {
        throw ESockError("Already connected");
    }
    EnsureSocket();
    fresh_ = false;
    if (socket_->Listen(static_cast<std::uint16_t>(Port & 0xFFFF)) != 0) {
        ReplaceSocket();
        throw ESockError("Error creating Data Connection");
    }
    listening_ = true;
    {
        TimerGuard timer(*this);
        while (!connected_ && !timedOut_ && !cancelFlag_) {
            MessagePass(platform::Readable);
        }
    }
    listening_ = false;
    if (!connected_ || timedOut_ || cancelFlag_) {
        ReplaceSocket();
        throw ESockError("Accepting Canceled");
    }
    int error = 0;
    auto accepted = socket_->Accept(error);
    if (!accepted) {
        ReplaceSocket();
        throw ESockError("Error creating Data Connection");
    }
    socket_ = std::move(accepted);
    DropPending();
    closeNotified_ = false;
}

std::string TSockClient::Transaction(const std::string& command) {
    ReportStatus(8, "Transaction");
    Writeln(command);
    std::string reply = ReadLn();
    unsigned code = 0;
    for (std::size_t i = 0; i < reply.size() && i < 5 && reply[i] >= '0' && reply[i] <= '9'; ++i) {
        code = code * 10 + static_cast<unsigned>(reply[i] - '0');
    }
    statusCode_ = static_cast<std::uint16_t>(code <= 0xFFFF ? code : 0);
    return reply;
}

void TSockClient::SendAll(const char* data, std::size_t size, bool notifyEachSend) {
    std::size_t sent = 0;
    while (sent < size && !cancelFlag_) {
        platform::TcpSocket* socket = Socket();
        SocketResult r = socket ? socket->Send(data + sent, size - sent) : NoSocket();
        if (r.count == 0) {
            break;
        }
        if (r.count < 0) {
            CheckSocketError(r.error, wsa::WouldBlock);
            // Full send buffer: wait for room, serving the loop so that the
            // time-out and Cancel can end the wait.
            MessagePass(platform::Writable);
            continue;
        }
        sent += static_cast<std::size_t>(r.count);
        bytesSent_ += r.count;
        sentSinceRead_ = true;
        if (notifyEachSend) {
            FireNotify(OnPacketSent);
            MessagePass(0, 0);
        }
    }
}

void TSockClient::SendBuffer(const char* bytes, int count) {
    ReportStatus(4, "Sending Buffer");
    {
        TimerGuard timer(*this);
        if (!cancelFlag_) {
            std::size_t size = count > 0 ? static_cast<std::size_t>(count) : ::strnlen(bytes, kMaxText);
            SendAll(bytes, size, false);
        }
    }
    if (cancelFlag_) {
        cancelFlag_ = false;
        throw EAbortError("Socket send aborted");
    }
}

std::string TSockClient::SendableText(const std::string& text) {
    if (text.size() > kMaxText) {
        throw ESockError("Text too long to send: " + std::to_string(text.size()) + " bytes");
    }
    return text.substr(0, ::strnlen(text.c_str(), text.size()));
}

void TSockClient::SendBytes(const std::string& bytes, bool notifyEachSend) {
    {
        TimerGuard timer(*this);
        if (!cancelFlag_) {
            SendAll(bytes.data(), bytes.size(), notifyEachSend);
        }
    }
    if (cancelFlag_) {
        cancelFlag_ = false;
        throw EAbortError("Socket send aborted");
    }
}

void TSockClient::Write(const std::string& text) {
    ReportStatus(8, "Write");
    if (text.size() > kMaxText) {
        throw ESockError("Text too long to send: " + std::to_string(text.size()) + " bytes");
    }
    std::memcpy(transferBuffer_.data(), text.data(), text.size());
    transferBuffer_[text.size()] = '\0';
    SendBuffer(transferBuffer_.data(), 0);
}

void TSockClient::Writeln(const std::string& text) {
    ReportStatus(8, "Writeln");
    Write(text + "\r\n");
}

void TSockClient::SendFile(const std::string& fileName) {
    ReportStatus(8, "SendFile");
    std::ifstream file = platform::OpenInputFile(platform::HostPathFromUtf8(fileName));
    if (!file) {
        throw std::runtime_error("Cannot open file \"" + fileName + "\"");
    }
    bytesSent_ = 0;
    {
        TimerGuard timer(*this);
        while (!cancelFlag_ && file) {
            file.read(transferBuffer_.data(), static_cast<std::streamsize>(kTransferSize));
            auto got = static_cast<std::size_t>(file.gcount());
            if (got == 0) {
                break;
            }
            SendAll(transferBuffer_.data(), got, true);
        }
    }
    if (cancelFlag_) {
        cancelFlag_ = false;
        throw EAbortError("Socket send aborted");
    }
}

std::string TSockClient::ReadLn() {
    ReportStatus(8, "ReadLn");
    TimerGuard timer(*this);
    std::string line;
    for (;;) {
        if (cancelFlag_) {
            cancelFlag_ = false;
            throw EAbortError("Socket readln aborted");
        }
        // A line longer than one transfer comes back in pieces: the caller decides what a piece means.
        if (line.size() >= kTransferSize) {
            return line;
        }
        if (Pending() > 0) {
            const std::size_t room = std::min(Pending(), kTransferSize - line.size());
            const void* lf = std::memchr(PendingData(), '\n', room);
            const std::size_t count =
                lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - PendingData()) + 1 : room;
            line.append(PendingData(), count);
            TakePending(count);
            if (lf) {
                return line;
            }
            continue;
        }
        const bool firstAfterSend = sentSinceRead_;
        SocketResult got = FillPending();
        if (got.count == 0) {
            EndOfStream();
            break;
        }
        if (got.count < 0) {
            if (got.error == wsa::NotConnected) {
                break;
            }
            if (firstAfterSend && got.error != wsa::WouldBlock && connected_ && !closeNotified_) {
                // The peer broke the connection off right after the request (a reset): its close notice,
                // which a wait for the answer would have met first, is handled as such a wait would.
                DispatchSocketEvents(platform::Failed);
                continue;
            }
            CheckSocketError(got.error, wsa::WouldBlock);
            MessagePass(platform::Readable);
        }
    }
    // The peer closed: a last line without its line end is still returned.
    return line;
}

void TSockClient::TakePending(std::size_t count) {
    receivedAt_ += count;
    if (receivedAt_ == received_.size()) {
        DropPending();
    }
}

void TSockClient::DropPending() {
    received_.clear();
    receivedAt_ = 0;
}

SocketResult TSockClient::FillPending() {
    sentSinceRead_ = false;
    platform::TcpSocket* socket = Socket();
    if (!socket) {
        return NoSocket();
    }
    char* buffer = transferBuffer_.data();
    SocketResult got = socket->Receive(buffer, kTransferSize);
    if (got.count > 0) {
        if (receivedAt_ > 0) {
            received_.erase(0, receivedAt_);
            receivedAt_ = 0;
        }
        received_.append(buffer, static_cast<std::size_t>(got.count));
    }
    return got;
}

std::string TSockClient::CaptureString(int limit) {
    ReportStatus(8, "Capture String");
    std::string result;
    CaptureChunks(
        [&] {
            if (limit < 0) {
                return kTransferSize;
            }
            const std::size_t wanted = static_cast<std::size_t>(limit);
            return result.size() < wanted ? std::min(kTransferSize, wanted - result.size()) : std::size_t{0};
        },
        [&](const char* data, std::size_t count) { result.append(data, count); });
    return result;
}

void TSockClient::CaptureFile(const std::string& fileName) {
    ReportStatus(8, "CaptureFile");
    std::ofstream file = platform::OpenOutputFile(platform::HostPathFromUtf8(fileName));
    if (!file) {
        throw std::runtime_error("Cannot create file \"" + fileName + "\"");
    }
    CaptureChunks([] { return kTransferSize; },
                  [&](const char* data, std::size_t count) {
                      file.write(data, static_cast<std::streamsize>(count));
                      if (!file) {
                          throw std::runtime_error("Cannot write file \"" + fileName + "\"");
                      }
                  });
}

void TSockClient::CaptureChunks(const std::function<std::size_t()>& room,
                                const std::function<void(const char*, std::size_t)>& take) {
    bytesReceived_ = 0;
    sentSinceRead_ = false;
    {
        TimerGuard timer(*this);
        char* buffer = transferBuffer_.data();
        // The time-out counts from the last chunk received: it is armed again before each wait, and only
        // when something came since it was last armed.
        bool receivedSinceArmed = false;
        auto lastPass = std::chrono::steady_clock::now();
        for (std::size_t wanted = room(); !cancelFlag_ && wanted > 0; wanted = room()) {
            SocketResult r;
            if (Pending() > 0) {
                // Bytes that came with the last header line.
                r.count = static_cast<long>(std::min(wanted, Pending()));
                take(PendingData(), static_cast<std::size_t>(r.count));
                TakePending(static_cast<std::size_t>(r.count));
            } else {
                platform::TcpSocket* socket = Socket();
                r = socket ? socket->Receive(buffer, wanted) : NoSocket();
                if (r.count > 0) {
                    take(buffer, static_cast<std::size_t>(r.count));
                }
            }
            if (r.count == 0) {
                EndOfStream();
                break;
            }
            if (r.count > 0) {
                bytesReceived_ += r.count;
                FireNotify(OnPacketRecvd);
                receivedSinceArmed = true;
                // More may be waiting already: read on, giving the loop a pass only now and then.
                if (std::chrono::steady_clock::now() - lastPass < kBusyPassInterval) {
                    continue;
                }
                StartTimer();
                receivedSinceArmed = false;
                MessagePass(platform::Readable, 0);
                lastPass = std::chrono::steady_clock::now();
                continue;
            }
            lastError_ = r.error;
            // The close was already handled and the socket replaced.
            if (r.error == wsa::NotConnected) {
                break;
            }
            CheckSocketError(r.error, wsa::WouldBlock);
            if (receivedSinceArmed) {
                StartTimer();
                receivedSinceArmed = false;
            }
            MessagePass(platform::Readable);
            lastPass = std::chrono::steady_clock::now();
        }
    }
    if (cancelFlag_) {
        cancelFlag_ = false;
        throw EAbortError("Socket capture aborted");
    }
}

} // namespace zvr
