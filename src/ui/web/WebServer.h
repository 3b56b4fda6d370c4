#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zvr::platform {
class EventLoop;
}

namespace zvr {

class Desktop;

// The window's web front end (see docs/ui-protocol.md): an HTTP server on
// 127.0.0.1 that serves the page and its API on one port and the program's
// folder, read-only under /local/, on a second port (a separate origin,
// sandboxed, so a local page can never call the API). It runs on its own
// threads and only translates: events are posted into the GUI loop, and the
// page's state is the window side's versioned JSON snapshot, long-polled.
//
// Every API call must carry the run's token (query "token" or header
// "X-Zvr-Token") and a Host header naming 127.0.0.1 or localhost with the
// server's port; anything else gets 403.
class WebServer {
  public:
    struct State {
        std::uint64_t version = 0;
        std::string json; // the snapshot as the page receives it
    };
    using Reply = std::function<void(const nlohmann::json& answer)>;

    // How the server reaches the window.
    struct Window {
        // Called on the server's threads: the newest snapshot once its version
        // exceeds `after`, or the current one when `wait` passes first.
        std::function<State(std::uint64_t after, std::chrono::milliseconds wait)> state;
        // Called on the GUI thread only (the server posts it into the loop):
        // applies one page event and calls reply once with the answer
        // ({"ok": true, "version": V} or {"ok": false, "error": ...}), which
        // may come before it returns when a handler waits for the user.
        std::function<void(const nlohmann::json& event, Reply reply)> apply;
        // As state, but answering with only what changed since `after` when
        // that is still known (docs/ui-protocol.md); optional.
        std::function<State(std::uint64_t after, std::chrono::milliseconds wait)> changes = nullptr;
    };

    struct Options {
        std::filesystem::path appDir; // the folder served on the local-file origin
        // Never served from it: the last reply header (it can hold the site's
        // cookie), the settings (they hold the password) and the folder of
        // unsent race reports.
        std::vector<std::string> privateNames{"Head.txt", "ZVRMCM2R.INI", "Outbox"};
        unsigned short port = 0;      // 0: any free port
        unsigned short filesPort = 0; // 0: any free port
        std::chrono::milliseconds longPoll{25000};
        // How long an event may wait for the GUI thread to take it (then 503).
        std::chrono::milliseconds eventTimeout{10000};
        // How long a connection may stay idle between requests, and how long one request may take to
        // arrive whole, however it trickles in.
        std::chrono::milliseconds keepAlive{2000};
        std::chrono::milliseconds readTimeout{2000};
        // Connections open at once on the page's port: long polls hold one each, a browser keeps several
        // per page, and a few pages may be open. Beyond them the oldest connection that is not inside a
        // request makes room, or the new one is refused when every one is.
        std::size_t connections = 128;
    };

    WebServer(platform::EventLoop& loop, Window window, Options options);
    // Serves a desktop: its snapshots, published by a Publisher the server
    // owns, and ApplyEvent. Start (on the
    // GUI thread) also points the desktop's LocalRoot and LocalBase at the
    // served folder, so browser controls showing its files load them here.
    WebServer(Desktop& desktop, Options options);
    ~WebServer(); // stops the server
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds both listeners and starts serving; throws std::runtime_error
    // when a port cannot be bound.
    void Start();
    // Ends serving within a fraction of a second whatever the open connections do: waiting long polls
    // and events are answered or dropped, every connection is shut down.
    void Stop();
    // Connections open on the page's port now (beyond the cap the oldest waiting ones are let go).
    std::size_t OpenConnections() const;

    // "http://127.0.0.1:<port>/?token=<token>": the page, ready to open.
    std::string Address() const;
    // "http://127.0.0.1:<filesPort>": where the program's folder is served.
    std::string FilesOrigin() const;
    const std::string& Token() const;
    int Port() const;
    int FilesPort() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace zvr
