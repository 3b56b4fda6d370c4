#include "ui/web/PageSocket.h"

#include <thread>

#include "platform/ServerSockets.h"
#include "ui/web/ConnectionStream.h"

namespace zvr {

namespace {

constexpr std::uint16_t kNormalClosure = 1000;

std::string CloseBody(std::uint16_t code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

} // namespace

PageSocket::PageSocket(ConnectionStream& stream, Links links, std::uint64_t since,
                       const std::atomic<bool>& stopping)
    : stream_(stream), links_(std::move(links)), since_(since), stopping_(stopping) {}

void PageSocket::Serve() {
    std::thread pusher([this] { PushChanges(); });
    ReadMessages();
    ended_ = true;
    if (links_.wakeWaits) {
        links_.wakeWaits();
    }
    pusher.join();
}

bool PageSocket::Send(WebSocketOpcode opcode, std::string_view payload) {
    std::lock_guard lock(sending_);
    if (ended_) {
        return false;
    }
    const std::string header = WebSocketFrameHeader(opcode, payload.size());
    if (stream_.write(header.data(), header.size()) < 0 ||
        (!payload.empty() && stream_.write(payload.data(), payload.size()) < 0)) {
        // A page that takes nothing for the whole write time-out is gone or stuck: let it go, so that the
        // reading side ends too.
        End();
        return false;
    }
    return true;
}

void PageSocket::End() {
    ended_ = true;
    platform::ShutDownSocket(static_cast<int>(stream_.socket()));
}

void PageSocket::PushChanges() {
    std::uint64_t after = since_;
    const auto wait = links_.wakeWaits ? links_.wait : links_.slice;
    while (!ended_ && !stopping_) {
        std::uint64_t version = 0;
        std::string json = links_.changes(after, wait, version);
        if (ended_ || stopping_) {
            break;
        }
        // A wait that ends with nothing new sends nothing: a quiet window costs the socket nothing.
        if (version != after) {
            if (!Send(WebSocketOpcode::Text, json)) {
                break;
            }
            after = version;
        }
    }
}

void PageSocket::ReadMessages() {
    while (!ended_ && !stopping_) {
        WebSocketReadEnd end;
        std::optional<WebSocketMessage> message = ReadWebSocketMessage(stream_, links_.maxMessageBytes, end);
        if (!message) {
            if (end.CloseCode != 0) {
                Send(WebSocketOpcode::Close, CloseBody(end.CloseCode));
            }
            return;
        }
        switch (message->Opcode) {
        case WebSocketOpcode::Close:
            // The close is answered with the page's own code, as the protocol asks.
            Send(WebSocketOpcode::Close,
                 message->Payload.size() >= 2 ? message->Payload.substr(0, 2) : CloseBody(kNormalClosure));
            return;
        case WebSocketOpcode::Ping:
            Send(WebSocketOpcode::Pong, message->Payload);
            break;
        case WebSocketOpcode::Pong:
            break;
        default: {
            // {"id": N, "event": {...}} is answered {"reply": N, "ok": ..., ...} once the event is done.
            nlohmann::json request = nlohmann::json::parse(message->Payload, nullptr, false);
            nlohmann::json answer;
            if (request.is_object() && request.contains("event") && request["event"].is_object()) {
                answer = links_.apply(std::move(request["event"]));
            } else {
                answer = {{"ok", false}, {"error", "bad event"}};
            }
            answer["reply"] =
                request.is_object() && request.contains("id") ? request["id"] : nlohmann::json();
            if (!Send(WebSocketOpcode::Text, answer.dump())) {
                return;
            }
            break;
        }
        }
    }
}

} // namespace zvr
