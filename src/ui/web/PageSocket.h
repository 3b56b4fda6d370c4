#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ui/web/WebSocketFrames.h"

namespace zvr {

class ConnectionStream;

// The page's own WebSocket (docs/ui-protocol.md): one connection that carries the page's events to the
// program and every change of the window back, as they happen. It does what an event request and a
// long-poll do, without a request for each: a fetch in a browser costs several milliseconds more than a
// message on a socket, and a click waits for two of them (the event there, the change back).
class PageSocket {
  public:
    struct Links {
        // Hands one event to the GUI thread and blocks until its answer (or the server's refusal).
        std::function<nlohmann::json(nlohmann::json event)> apply;
        // The window's state or changes after a version, waiting at most `wait` (as for a long-poll).
        std::function<std::string(std::uint64_t after, std::chrono::milliseconds wait,
                                  std::uint64_t& version)>
            changes;
        // Ends every wait in `changes` at once (they answer what they have). Null when the window
        // cannot: the waits are then cut into `slice`, so that a closed socket is let go within one.
        std::function<void()> wakeWaits;
        std::chrono::milliseconds slice{200};
        // How long one wait lasts when wakeWaits can end it.
        std::chrono::milliseconds wait{25000};
        std::size_t maxMessageBytes = 1 << 20;
    };

    // The handshake is done; `since` is the version the page holds (0: none). Serves the socket until the
    // page closes it, it breaks, or the server stops.
    PageSocket(ConnectionStream& stream, Links links, std::uint64_t since, const std::atomic<bool>& stopping);
    void Serve();

  private:
    // Sends the window's changes as they come, on a thread of its own.
    void PushChanges();
    // Answers the messages the page sends, on the connection's thread.
    void ReadMessages();
    bool Send(WebSocketOpcode opcode, std::string_view payload);
    // Lets the connection go: both sides of the socket end.
    void End();

    ConnectionStream& stream_;
    Links links_;
    std::uint64_t since_;
    const std::atomic<bool>& stopping_;
    std::atomic<bool> ended_{false};
    std::mutex sending_;
};

} // namespace zvr
