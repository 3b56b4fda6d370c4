#include "ui/web/WebServer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <fstream>

#include "platform/HostFileStreams.h"
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include <httplib.h>

#include "platform/EventLoop.h"
#include "platform/Sockets.h"
#include "ui/Desktop.h"
#include "ui/web/AcceptLoop.h"
#include "ui/web/ConnectionStream.h"
#include "ui/web/Events.h"
#include "ui/web/LocalFiles.h"
#include "ui/web/PageAssets.h"
#include "ui/web/PageSocket.h"
#include "ui/web/Publisher.h"
#include "ui/web/Token.h"
#include "ui/web/WebSocketFrames.h"

namespace zvr {

namespace {

using HandlerResponse = httplib::Server::HandlerResponse;

constexpr const char* kHost = "127.0.0.1";
// Connections open at once on the local-file port (see AcceptLoop): only frames of the page use it.
constexpr std::size_t kFileConnections = 64;
// How often a waiting long poll or event looks whether the server is stopping.
constexpr std::chrono::milliseconds kPollSlice{200};

// The library's server, bound by the library and served by our own accept loop.
class ListeningServer : public httplib::Server {
  public:
    int ListenSocket() const { return static_cast<int>(svr_sock_); }
    // Hands the listening socket over to its new owner; the library forgets it.
    int TakeListenSocket() { return static_cast<int>(svr_sock_.exchange(INVALID_SOCKET)); }
    // Reads one request from the stream and answers it; whether the connection may carry another.
    bool ServeOne(httplib::Stream& stream, bool closeAfter,
                  const std::function<void(httplib::Request&)>& inside) {
        bool closed = false;
        const bool ok = process_request(stream, closeAfter, closed, inside);
        return ok && !closed && !closeAfter;
    }
};

bool SameText(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Refuses requests whose Host names anything but this server on loopback,
// which shuts out DNS-rebinding pages that resolve their own name to us.
bool HostAllowed(const httplib::Request& request, int port) {
    const std::string host = request.get_header_value("Host");
    const std::string suffix = ":" + std::to_string(port);
    if (host.size() <= suffix.size() ||
        host.compare(host.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    std::string_view name(host.data(), host.size() - suffix.size());
    return name == kHost || SameText(name, "localhost");
}

bool OriginAllowed(const std::string& origin, int port) {
    const std::string suffix = ":" + std::to_string(port);
    return origin == "http://" + std::string(kHost) + suffix || SameText(origin, "http://localhost" + suffix);
}

// While it lives, a page is connected to the desktop (links then open in it).
struct Presence {
    Desktop* desktop;
    explicit Presence(Desktop* d) : desktop(d) {
        if (desktop != nullptr) {
            desktop->PageWaitBegins();
        }
    }
    ~Presence() {
        if (desktop != nullptr) {
            desktop->PageWaitEnds();
        }
    }
    Presence(const Presence&) = delete;
    Presence& operator=(const Presence&) = delete;
};

// The version a page holds, from "since" (0 when not given); false when it is no number.
bool SinceGiven(const httplib::Request& request, std::uint64_t& since) {
    if (!request.has_param("since")) {
        return true;
    }
    try {
        since = std::stoull(request.get_param_value("since"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void Refuse(httplib::Response& response, int status, const char* text) {
    response.status = status;
    response.set_content(text, "text/plain; charset=utf-8");
}

std::string ReadWhole(const std::filesystem::path& file, bool& ok) {
    std::ifstream in = platform::OpenInputFile(file);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ok = !in.bad() && in.is_open();
    return body;
}

} // namespace

struct WebServer::Impl {
    Impl(platform::EventLoop& loop, Window window, Options options)
        : loop(loop), window(std::move(window)), options(std::move(options)),
          files(this->options.appDir, this->options.privateNames), token(MakeToken()) {}

    void SetUpApi();
    void SetUpFiles();
    void ServeState(const httplib::Request& request, httplib::Response& response);
    void ServeEvent(const httplib::Request& request, httplib::Response& response);
    // Hands an event to the GUI thread and waits for its answer; the HTTP status that goes with it.
    nlohmann::json HandOver(nlohmann::json event, int& status);
    void ServeSocket(const httplib::Request& request, httplib::Response& response);
    void ServeFile(const httplib::Request& request, httplib::Response& response);
    bool TokenGiven(const httplib::Request& request) const;

    platform::EventLoop& loop;
    Desktop* desktop = nullptr;
    // Serving a desktop: what publishes its snapshots for the page.
    std::unique_ptr<Publisher> publisher;
    Window window;
    Options options;
    LocalFiles files;
    std::string token;

    ListeningServer api;
    ListeningServer fileServer;
    std::unique_ptr<AcceptLoop> apiLoop;
    std::unique_ptr<AcceptLoop> fileLoop;
    int port = 0;
    int filesPort = 0;
    std::atomic<bool> stopping{false};
    bool started = false;
    // The connection each request of the page's port is read from, while it is served: the page's socket
    // takes its connection over from the HTTP library.
    std::mutex streamsMutex;
    std::unordered_map<const httplib::Request*, ConnectionStream*> streams;
};

bool WebServer::Impl::TokenGiven(const httplib::Request& request) const {
    if (request.has_header("X-Zvr-Token")) {
        return TokenMatches(token, request.get_header_value("X-Zvr-Token"));
    }
    return TokenMatches(token, request.get_param_value("token"));
}

void WebServer::Impl::SetUpApi() {
    api.set_payload_max_length(1 << 20);
    // No Access-Control-* header anywhere: other origins can neither read
    // the answers nor pass a preflight.
    api.set_default_headers({
        {"Cache-Control", "no-store"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Content-Type-Options", "nosniff"},
        // The page runs only its own script and frames only web pages (the
        // league site, the local-file origin); nobody may frame it.
        {"Content-Security-Policy",
         "default-src 'self'; img-src 'self' data:; frame-src http: https:; frame-ancestors 'none'"},
    });
    api.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (!HostAllowed(request, port)) {
            Refuse(response, 403, "Forbidden: unknown host");
            return HandlerResponse::Handled;
        }
        // Answers go out as they are: on loopback, compressing a long list's state costs far more time
        // than sending it, and the library compresses whatever the browser accepts. The request is the
        // server's own object, handed over read-only.
        const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
        if (request.path.rfind("/api/", 0) == 0) {
            if (!TokenGiven(request)) {
                Refuse(response, 403, "Forbidden: missing or wrong token");
                return HandlerResponse::Handled;
            }
            // Browsers name the calling page's origin; only the page itself may
            // call, so even a leaked token is no use to another page (a
            // sandboxed local page says "null").
            if (request.has_header("Origin") && !OriginAllowed(request.get_header_value("Origin"), port)) {
                Refuse(response, 403, "Forbidden: foreign origin");
                return HandlerResponse::Handled;
            }
        }
        return HandlerResponse::Unhandled;
    });

    api.Get("/api/state", [this](const httplib::Request& request, httplib::Response& response) {
        ServeState(request, response);
    });
    api.Post("/api/event", [this](const httplib::Request& request, httplib::Response& response) {
        ServeEvent(request, response);
    });
    api.Get("/api/socket", [this](const httplib::Request& request, httplib::Response& response) {
        ServeSocket(request, response);
    });
    api.Get(R"(/([A-Za-z0-9_.-]*))", [](const httplib::Request& request, httplib::Response& response) {
        std::string name = request.matches[1];
        const PageAsset* asset = FindPageAsset(name.empty() ? "index.html" : name);
        if (asset == nullptr) {
            return Refuse(response, 404, "Not found");
        }
        response.set_content(std::string(asset->body), std::string(asset->contentType).c_str());
    });
    api.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        Refuse(response, 500, "Internal error");
    });
}

void WebServer::Impl::ServeState(const httplib::Request& request, httplib::Response& response) {
    std::uint64_t after = 0;
    if (!SinceGiven(request, after)) {
        return Refuse(response, 400, "Bad since");
    }
    // A page waiting here is a connected page (links then open in it).
    Presence presence{desktop};
    const bool delta = request.has_param("delta") && request.has_param("since") && window.changes;
    // Waits in slices so that stopping the server never hangs on a poll. The window's own publisher is
    // told when the server stops, so its wait needs no slices: an idle page then wakes nothing until the
    // window changes or the poll's time is up.
    const auto deadline = std::chrono::steady_clock::now() + options.longPoll;
    const auto pollSlice = publisher ? options.longPoll : kPollSlice;
    State state;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const auto slice = std::clamp(left, std::chrono::milliseconds(0), pollSlice);
        state = delta ? window.changes(after, slice) : window.state(after, slice);
        if (state.version > after || left <= pollSlice || stopping) {
            break;
        }
    }
    // Moved, not copied: with a long list the whole state runs to megabytes.
    response.body = std::move(state.json);
    response.set_header("Content-Type", "application/json");
}

// One event on its way to the GUI thread and back. Shared, because the
// server may give up waiting while the task still sits in the loop.
struct PendingEvent {
    std::mutex mutex;
    std::condition_variable changed;
    bool taken = false;
    bool cancelled = false;
    bool answered = false;
    nlohmann::json answer;

    void Answer(nlohmann::json value) {
        std::lock_guard lock(mutex);
        if (answered) {
            return;
        }
        answer = std::move(value);
        answered = true;
        changed.notify_all();
    }
};

void WebServer::Impl::ServeEvent(const httplib::Request& request, httplib::Response& response) {
    nlohmann::json event = nlohmann::json::parse(request.body, nullptr, false);
    if (event.is_discarded() || !event.is_object()) {
        response.status = 400;
        response.set_content(nlohmann::json{{"ok", false}, {"error", "bad event"}}.dump(),
                             "application/json");
        return;
    }
    int status = 200;
    const nlohmann::json answer = HandOver(std::move(event), status);
    response.status = status;
    response.set_content(answer.dump(), "application/json");
}

nlohmann::json WebServer::Impl::HandOver(nlohmann::json event, int& status) {
    // The controls belong to the GUI thread: the event is only handed over.
    auto pending = std::make_shared<PendingEvent>();
    loop.Post([apply = window.apply, event = std::move(event), pending] {
        {
            std::lock_guard lock(pending->mutex);
            if (pending->cancelled) {
                return;
            }
            pending->taken = true;
            pending->changed.notify_all();
        }
        try {
            apply(event, [pending](const nlohmann::json& answer) { pending->Answer(answer); });
        } catch (const std::exception& failure) {
            pending->Answer({{"ok", false}, {"error", failure.what()}});
            throw; // still the application's error handler's to report
        }
        pending->Answer({{"ok", false}, {"error", "the event got no answer"}});
    });

    // Waits in slices so that a stopping server (whose GUI thread may be the one stopping it) never
    // waits out the whole time.
    std::unique_lock lock(pending->mutex);
    const auto giveUp = std::chrono::steady_clock::now() + options.eventTimeout;
    while (!pending->changed.wait_for(lock, kPollSlice, [&] { return pending->taken; })) {
        if (stopping || std::chrono::steady_clock::now() >= giveUp) {
            pending->cancelled = true;
            status = 503;
            return {{"ok", false}, {"error", stopping ? "stopping" : "busy"}};
        }
    }
    // A handler may run long (it processes messages meanwhile); only a
    // stopping server stops the wait.
    while (!pending->changed.wait_for(lock, kPollSlice, [&] { return pending->answered; })) {
        if (stopping) {
            status = 503;
            return {{"ok", false}, {"error", "stopping"}};
        }
    }
    status = pending->answer.value("ok", false) ? 200 : 400;
    return pending->answer;
}

void WebServer::Impl::ServeSocket(const httplib::Request& request, httplib::Response& response) {
    auto hasToken = [](const std::string& list, std::string_view wanted) {
        std::istringstream items(list);
        std::string item;
        while (std::getline(items, item, ',')) {
            const auto first = item.find_first_not_of(" \t");
            const auto last = item.find_last_not_of(" \t");
            if (first != std::string::npos && SameText(item.substr(first, last - first + 1), wanted)) {
                return true;
            }
        }
        return false;
    };
    const std::string key = request.get_header_value("Sec-WebSocket-Key");
    if (!hasToken(request.get_header_value("Upgrade"), "websocket") ||
        !hasToken(request.get_header_value("Connection"), "upgrade") ||
        request.get_header_value("Sec-WebSocket-Version") != "13" || !WebSocketKeyValid(key)) {
        response.set_header("Sec-WebSocket-Version", "13");
        return Refuse(response, 400, "Bad socket request");
    }
    std::uint64_t since = 0;
    if (!SinceGiven(request, since)) {
        return Refuse(response, 400, "Bad since");
    }
    ConnectionStream* stream = nullptr;
    {
        std::lock_guard lock(streamsMutex);
        const auto found = streams.find(&request);
        stream = found == streams.end() ? nullptr : found->second;
    }
    if (stream == nullptr) {
        return Refuse(response, 500, "Internal error");
    }
    const std::string handshake = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                                  "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
                                  WebSocketAccept(key) + "\r\n\r\n";
    if (stream->write(handshake.data(), handshake.size()) >= 0) {
        PageSocket::Links links;
        links.apply = [this](nlohmann::json event) {
            int status = 200;
            return HandOver(std::move(event), status);
        };
        links.changes = [this](std::uint64_t after, std::chrono::milliseconds wait, std::uint64_t& version) {
            State state = window.changes ? window.changes(after, wait) : window.state(after, wait);
            version = state.version;
            return std::move(state.json);
        };
        if (publisher) {
            links.wakeWaits = [this] { publisher->WakeWaits(); };
            links.wait = options.longPoll;
        }
        links.slice = kPollSlice;
        // A page on its socket is a connected page, as one waiting in a long-poll is.
        Presence presence{desktop};
        // The page's socket stays open as long as the page: it waits for the page's next message without a
        // deadline. (Its waits still wake once a second to look whether the server stops: under Wine,
        // shutting the socket down does not end a wait on it.)
        stream->ReadBy(std::chrono::steady_clock::time_point::max());
        try {
            PageSocket(*stream, std::move(links), since, stopping).Serve();
        } catch (const std::exception&) {
            // No thread for the socket's changes: the page finds its socket closed and long-polls instead.
        }
    }
    // The connection was the socket's: whatever the library still answers goes nowhere, and the
    // connection ends.
    stream->EndWrites();
}

void WebServer::Impl::SetUpFiles() {
    fileServer.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (!HostAllowed(request, filesPort)) {
            Refuse(response, 403, "Forbidden: unknown host");
            return HandlerResponse::Handled;
        }
        if (request.method != "GET" && request.method != "HEAD") {
            Refuse(response, 405, "Read only");
            return HandlerResponse::Handled;
        }
        return HandlerResponse::Unhandled;
    });
    // Every answer, refusals included, runs sandboxed without the same-origin
    // right: a page's scripts get an opaque origin of their own and can neither
    // reach the page's API nor read anything else served here.
    const std::string ancestors = "http://" + std::string(kHost) + ":" + std::to_string(port) +
                                  " http://localhost:" + std::to_string(port);
    fileServer.set_default_headers({
        {"Content-Security-Policy", "sandbox allow-scripts; frame-ancestors " + ancestors},
        {"Cache-Control", "no-store"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Content-Type-Options", "nosniff"},
    });
    fileServer.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        ServeFile(request, response);
    });
    fileServer.set_exception_handler([](const httplib::Request&, httplib::Response& response,
                                        std::exception_ptr) { Refuse(response, 500, "Internal error"); });
}

void WebServer::Impl::ServeFile(const httplib::Request& request, httplib::Response& response) {
    static constexpr std::string_view kPrefix = "/local/";
    if (request.path.rfind(kPrefix, 0) != 0) {
        return Refuse(response, 404, "Not found");
    }
    // Refused and missing look the same from outside: nothing tells a
    // prober what exists beyond the folder.
    LocalFiles::Lookup found = files.Resolve(std::string_view(request.path).substr(kPrefix.size() - 1));
    const std::string type = LocalFiles::ContentType(found.file);
    // Only what a browser shows is served; settings, logs and databases that
    // live in the same folder are not.
    if (found.status != 200 || type == "application/octet-stream") {
        return Refuse(response, 404, "Not found");
    }
    bool ok = false;
    std::string body = ReadWhole(found.file, ok);
    if (!ok) {
        return Refuse(response, 404, "Not found");
    }
    response.set_content(std::move(body), type.c_str());
}

WebServer::WebServer(platform::EventLoop& loop, Window window, Options options)
    : impl_(std::make_unique<Impl>(loop, std::move(window), std::move(options))) {}

WebServer::WebServer(Desktop& desktop, Options options)
    : WebServer(desktop.Loop(), Window{}, std::move(options)) {
    Impl& s = *impl_;
    s.desktop = &desktop;
    s.publisher = std::make_unique<Publisher>(desktop);
    Publisher& publisher = *s.publisher;
    s.window = Window{[&publisher](std::uint64_t after, std::chrono::milliseconds wait) {
                          Publisher::State state = publisher.WaitForState(after, wait);
                          return State{state.Version, std::move(state.Json)};
                      },
                      [&publisher](const nlohmann::json& event, Reply reply) {
                          ApplyEvent(publisher, event, std::move(reply));
                      },
                      [&publisher](std::uint64_t after, std::chrono::milliseconds wait) {
                          Publisher::State state = publisher.WaitForChanges(after, wait);
                          return State{state.Version, std::move(state.Json)};
                      }};
}

WebServer::~WebServer() {
    Stop();
}

void WebServer::Start() {
    Impl& s = *impl_;
    if (s.started || s.stopping) {
        throw std::logic_error("The window server starts once");
    }
    auto bind = [](ListeningServer& server, unsigned short wanted) {
        // The library's default (SO_REUSEPORT) would let another process listen on our port beside us.
        server.set_socket_options([](auto sock) { platform::UseExclusiveReusableAddress(sock); });
        // The library writes an answer's header and body apart: without this, the body of a reply on a
        // kept-alive connection waits for the browser's delayed acknowledgement of the header (about
        // 40 ms). It takes effect on the listening socket, so it is set before that is made; accepted
        // connections inherit it.
        server.set_tcp_nodelay(true);
        int bound =
            wanted == 0 ? server.bind_to_any_port(kHost) : (server.bind_to_port(kHost, wanted) ? wanted : -1);
        if (bound <= 0) {
            throw std::runtime_error("Cannot listen on " + std::string(kHost) + ":" + std::to_string(wanted));
        }
        platform::LengthenListenQueue(server.ListenSocket());
        return bound;
    };
    s.port = bind(s.api, s.options.port);
    s.filesPort = bind(s.fileServer, s.options.filesPort);
    s.SetUpApi();
    s.SetUpFiles();
    auto serve = [&s](ListeningServer& server) {
        return [&s, &server](ConnectionStream& stream, bool closeAfter, const std::function<void()>& inside) {
            const httplib::Request* served = nullptr;
            const bool more = server.ServeOne(stream, closeAfter, [&](httplib::Request& request) {
                inside();
                served = &request;
                std::lock_guard lock(s.streamsMutex);
                s.streams[served] = &stream;
            });
            if (served != nullptr) {
                std::lock_guard lock(s.streamsMutex);
                s.streams.erase(served);
            }
            // A connection taken over by the page's socket ends with it.
            return more && !stream.WritesEnded();
        };
    };
    AcceptLoop::Limits apiLimits{s.options.connections, s.options.keepAlive, s.options.readTimeout};
    AcceptLoop::Limits fileLimits{kFileConnections, s.options.keepAlive, s.options.readTimeout};
    s.apiLoop = std::make_unique<AcceptLoop>(s.api.TakeListenSocket(), apiLimits, serve(s.api));
    s.fileLoop =
        std::make_unique<AcceptLoop>(s.fileServer.TakeListenSocket(), fileLimits, serve(s.fileServer));
    s.apiLoop->Start();
    s.fileLoop->Start();
    s.started = true;
    if (s.desktop != nullptr) {
        s.desktop->LocalRoot = s.options.appDir.string();
        s.desktop->LocalBase = FilesOrigin() + "/local/";
    }
}

void WebServer::Stop() {
    Impl& s = *impl_;
    if (!s.started || s.stopping.exchange(true)) {
        return;
    }
    if (s.publisher) {
        s.publisher->StopWaiting();
    }
    s.apiLoop->Stop();
    s.fileLoop->Stop();
}

std::size_t WebServer::OpenConnections() const {
    return impl_->apiLoop ? impl_->apiLoop->OpenConnections() : 0;
}

std::string WebServer::Address() const {
    return "http://" + std::string(kHost) + ":" + std::to_string(impl_->port) + "/?token=" + impl_->token;
}

std::string WebServer::FilesOrigin() const {
    return "http://" + std::string(kHost) + ":" + std::to_string(impl_->filesPort);
}

const std::string& WebServer::Token() const {
    return impl_->token;
}
int WebServer::Port() const {
    return impl_->port;
}
int WebServer::FilesPort() const {
    return impl_->filesPort;
}

} // namespace zvr
