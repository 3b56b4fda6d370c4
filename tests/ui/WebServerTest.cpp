#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/EventLoop.h"
#include "platform/Sockets.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "ui/web/Token.h"
#include "ui/web/WebServer.h"
#include "ui/web/WebSocketFrames.h"

namespace zvr {
namespace {
namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;

httplib::Headers Header(const std::string& name, const std::string& value) {
    return {{name, value}};
}

// A one-label window: enough state to watch events travel to the GUI thread
// and come back as a newer snapshot.
class LabelWindow {
  public:
    WebServer::State State(std::uint64_t after, std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        askedOn_.insert(std::this_thread::get_id());
        changed_.wait_for(lock, wait, [&] { return version_ > after; });
        return {version_, json{{"version", version_}, {"label", label_}}.dump()};
    }

    void Apply(const json& event, const WebServer::Reply& reply) {
        std::lock_guard lock(mutex_);
        appliedOn_ = std::this_thread::get_id();
        ++applied_;
        if (event.value("kind", "") != "click") {
            return reply({{"ok", false}, {"error", "unknown kind"}});
        }
        label_ = "clicked " + event.value("target", "");
        ++version_;
        changed_.notify_all();
        reply({{"ok", true}, {"version", version_}});
    }

    WebServer::Window Hooks() {
        return {[this](std::uint64_t after, std::chrono::milliseconds wait) { return State(after, wait); },
                [this](const json& event, WebServer::Reply reply) { Apply(event, reply); }};
    }

    std::thread::id AppliedOn() {
        std::lock_guard lock(mutex_);
        return appliedOn_;
    }
    int Applied() {
        std::lock_guard lock(mutex_);
        return applied_;
    }
    // How many threads (one per connection) have asked for the state so far.
    std::size_t AskedOn() {
        std::lock_guard lock(mutex_);
        return askedOn_.size();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t version_ = 1;
    std::string label_ = "idle";
    std::thread::id appliedOn_;
    int applied_ = 0;
    std::set<std::thread::id> askedOn_;
};

class WebServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(base / "app");
        fs::create_directories(base / "outside");
        std::ofstream(base / "app" / "rec.htm") << "<p>newest record</p>";
        std::ofstream(base / "app" / "ZVRMCM2R.INI") << "[Setup]\nPassword=c2VjcmV0\n";
        std::ofstream(base / "outside" / "secret.htm") << "outside secret";
        std::ofstream(base / "app" / "Head.txt") << "HTTP/1.0 200 OK\r\nSet-Cookie: SID=secret\r\n\r\n";
        fs::create_directories(base / "app" / "Outbox");
        std::ofstream(base / "app" / "Outbox" / "report.txt") << "NM=bob&PW=secret";
#ifndef _WIN32
        // Windows programs cannot make links without a privilege; there the escape is asked for a name that
        // is not there and must still not be served.
        fs::create_symlink(base / "outside" / "secret.htm", base / "app" / "link-out.htm");
#endif
        gui = std::thread([this] {
            guiId = std::this_thread::get_id();
            loop.Run();
        });
    }
    void TearDown() override {
        server.reset();
        loop.Post([this] { loop.Quit(); });
        gui.join();
    }

    WebServer& Start(WebServer::Options options = {}) {
        options.appDir = base / "app";
        server = std::make_unique<WebServer>(loop, window.Hooks(), options);
        server->Start();
        return *server;
    }
    httplib::Client Api() const {
        return Client(server->Port());
    }
    httplib::Client Files() const {
        return Client(server->FilesPort());
    }
    static httplib::Client Client(int port) {
        httplib::Client client("127.0.0.1", port);
        client.set_url_encode(false);
        client.set_read_timeout(60, 0);
        return client;
    }
    std::string WithToken(const std::string& path) const {
        return path + (path.find('?') == std::string::npos ? "?" : "&") + "token=" + server->Token();
    }

    zvr::test::TempDir temp;
    fs::path base = temp.Path();
    platform::EventLoop loop;
    std::thread gui;
    std::thread::id guiId;
    LabelWindow window;
    std::unique_ptr<WebServer> server;
};

TEST_F(WebServerTest, AddressNamesLoopbackPortAndToken) {
    WebServer& web = Start();
    EXPECT_EQ(web.Address(), "http://127.0.0.1:" + std::to_string(web.Port()) + "/?token=" + web.Token());
    EXPECT_EQ(web.Token().size(), 32u);
    EXPECT_NE(web.Port(), web.FilesPort());
    EXPECT_EQ(web.FilesOrigin(), "http://127.0.0.1:" + std::to_string(web.FilesPort()));
}

TEST_F(WebServerTest, ApiNeedsTheTokenAndALoopbackHost) {
    WebServer& web = Start();
    const std::string port = std::to_string(web.Port());
    struct Case {
        std::string path;
        httplib::Headers headers;
        int status;
    } cases[] = {
        {WithToken("/api/state"), {}, 200},
        {"/api/state", {}, 403},
        {"/api/state?token=", {}, 403},
        {"/api/state?token=" + MakeToken(), {}, 403},
        {"/api/state?token=" + web.Token().substr(1), {}, 403},
        {"/api/state", Header("X-Zvr-Token", web.Token()), 200},
        {"/api/state", Header("X-Zvr-Token", "nope"), 403},
        {WithToken("/api/state"), Header("Host", "localhost:" + port), 200},
        {WithToken("/api/state"), Header("Host", "LOCALHOST:" + port), 200},
        {WithToken("/api/state"), Header("Host", "evil.example:" + port), 403},
        {WithToken("/api/state"), Header("Host", "127.0.0.1:1"), 403},
        {WithToken("/api/state"), Header("Host", "127.0.0.1"), 403},
        {WithToken("/api/state"), Header("Host", "x127.0.0.1:" + port), 403},
        {"/", Header("Host", "evil.example:" + port), 403}, // rebinding can't read the page either
    };
    httplib::Client api = Api();
    for (const Case& c : cases) {
        auto answer = api.Get(c.path.c_str(), c.headers);
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, c.status)
            << c.path << " " << (c.headers.empty() ? "" : c.headers.begin()->second);
        if (c.status == 403) {
            EXPECT_EQ(answer->body.find("label"), std::string::npos);
        }
    }
    auto event = api.Post("/api/event", R"({"kind":"click","target":"btn"})", "application/json");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->status, 403);
    // With the token but sent by another page (a sandboxed local page's
    // origin is "null"): refused too. The page itself may call.
    for (const char* origin : {"null", "http://evil.example", "http://127.0.0.1:1"}) {
        auto foreign = api.Post(WithToken("/api/event").c_str(), Header("Origin", origin),
                                R"({"kind":"click","target":"btn"})", "text/plain");
        ASSERT_TRUE(foreign);
        EXPECT_EQ(foreign->status, 403) << origin;
    }
    EXPECT_EQ(window.Applied(), 0);
    auto own = api.Post(WithToken("/api/event").c_str(), Header("Origin", "http://localhost:" + port),
                        R"({"kind":"click","target":"btn"})", "application/json");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200);
    EXPECT_EQ(window.Applied(), 1);
}

TEST_F(WebServerTest, ApiGrantsNoCrossOriginAccess) {
    Start();
    httplib::Client api = Api();
    auto state = api.Get(WithToken("/api/state").c_str(), {{"Origin", "http://evil.example"}});
    auto preflight =
        api.Options(WithToken("/api/event").c_str(),
                    {{"Origin", "http://evil.example"}, {"Access-Control-Request-Method", "POST"}});
    auto page = api.Get("/");
    for (auto* answer : {&state, &preflight, &page}) {
        ASSERT_TRUE(*answer);
        for (const auto& [name, value] : (*answer)->headers) {
            EXPECT_NE(name.rfind("Access-Control-", 0), 0u) << name;
        }
    }
    // The page's address carries the token: it must not travel on as a referrer.
    EXPECT_EQ(page->get_header_value("Referrer-Policy"), "no-referrer");
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"),
              std::string::npos);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<html"), std::string::npos);
    EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
    EXPECT_EQ(api.Get("/app.js")->status, 200);
    EXPECT_EQ(api.Get("/app.css")->status, 200);
    EXPECT_EQ(api.Get("/missing.js")->status, 404);
}

// The page is ES modules loaded as they are: every module the entry imports, and the ones they import,
// must be embedded and come as JavaScript (browsers refuse a module of any other type), under a policy
// that lets the page's own origin give scripts.
TEST_F(WebServerTest, EveryPageModuleIsServedAsJavaScript) {
    Start();
    auto api = Api();
    auto page = api.Get("/");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find(R"(<script type="module" src="app.js">)"), std::string::npos);
    const std::string policy = page->get_header_value("Content-Security-Policy");
    EXPECT_NE(policy.find("default-src 'self'"), std::string::npos) << policy;
    EXPECT_EQ(policy.find("script-src"), std::string::npos) << policy;

    std::vector<std::string> modules{"app.js"};
    for (std::size_t i = 0; i < modules.size(); ++i) {
        auto answer = api.Get(("/" + modules[i]).c_str());
        ASSERT_TRUE(answer) << modules[i];
        ASSERT_EQ(answer->status, 200) << modules[i];
        EXPECT_EQ(answer->get_header_value("Content-Type").rfind("text/javascript", 0), 0u) << modules[i];
        const std::string& body = answer->body;
        const std::string from = " from './";
        for (auto at = body.find(from); at != std::string::npos; at = body.find(from, at + 1)) {
            const auto start = at + from.size();
            const std::string name = body.substr(start, body.find('\'', start) - start);
            if (std::find(modules.begin(), modules.end(), name) == modules.end()) {
                modules.push_back(name);
            }
        }
    }
    // The entry, the transport, the patches, the drawing, the keyboard and every kind of control at least.
    EXPECT_GE(modules.size(), 20u);
    EXPECT_NE(std::find(modules.begin(), modules.end(), "patch.js"), modules.end());
}

TEST_F(WebServerTest, EventRunsOnTheGuiThreadAndWakesTheLongPoll) {
    Start();
    auto poll =
        std::async(std::launch::async, [this] { return Api().Get(WithToken("/api/state?since=1").c_str()); });
    auto event = Api().Post(WithToken("/api/event").c_str(), R"({"kind":"click","target":"btnGo"})",
                            "application/json");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->status, 200);
    EXPECT_EQ(json::parse(event->body), (json{{"ok", true}, {"version", 2}}));
    EXPECT_EQ(window.AppliedOn(), guiId);

    auto polled = poll.get();
    ASSERT_TRUE(polled);
    EXPECT_EQ(json::parse(polled->body), (json{{"version", 2}, {"label", "clicked btnGo"}}));
    // Asking for an older version answers at once.
    EXPECT_EQ(json::parse(Api().Get(WithToken("/api/state?since=0").c_str())->body)["version"], 2);
}

TEST_F(WebServerTest, RefusedAndMalformedEventsAnswer400) {
    Start();
    httplib::Client api = Api();
    auto refused = api.Post(WithToken("/api/event").c_str(), R"({"kind":"fly"})", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(json::parse(refused->body)["error"], "unknown kind");
    for (const char* body : {"{", "[1,2]", ""}) {
        auto bad = api.Post(WithToken("/api/event").c_str(), body, "application/json");
        ASSERT_TRUE(bad);
        EXPECT_EQ(bad->status, 400) << body;
        EXPECT_FALSE(json::parse(bad->body)["ok"]);
    }
    EXPECT_EQ(api.Get(WithToken("/api/state?since=x").c_str())->status, 400);
    EXPECT_EQ(window.Applied(), 1);
}

TEST_F(WebServerTest, EventTheGuiThreadDoesNotTakeInTimeIsDropped) {
    WebServer::Options options;
    options.eventTimeout = 300ms;
    Start(options);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    loop.Post([released] { released.wait(); }); // the GUI thread is busy

    auto event = Api().Post(WithToken("/api/event").c_str(), R"({"kind":"click","target":"btnGo"})",
                            "application/json");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->status, 503);
    release.set_value();
    std::promise<void> drained;
    loop.Post([&] { drained.set_value(); });
    drained.get_future().wait();
    EXPECT_EQ(window.Applied(), 0); // nothing was done
}

TEST_F(WebServerTest, LongPollEndsWithTheCurrentStateAndStopEndsWaitingPolls) {
    WebServer::Options options;
    options.longPoll = 300ms;
    Start(options);
    auto quiet = Api().Get(WithToken("/api/state?since=1").c_str());
    ASSERT_TRUE(quiet);
    EXPECT_EQ(json::parse(quiet->body)["version"], 1);

    server.reset();
    options.longPoll = 10min;
    Start(options);
    auto poll =
        std::async(std::launch::async, [this] { return Api().Get(WithToken("/api/state?since=1").c_str()); });
    std::this_thread::sleep_for(100ms); // let the poll arrive (it may also arrive late: both end the same)
    server->Stop();
    poll.wait(); // would hang for ten minutes if the poll outlived the server
}

TEST_F(WebServerTest, LocalFilesComeSandboxedFromTheirOwnOrigin) {
    WebServer& web = Start();
    httplib::Client files = Files();
    auto page = files.Get("/local/rec.htm");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<p>newest record</p>");
    EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
    const std::string policy = page->get_header_value("Content-Security-Policy");
    EXPECT_NE(policy.find("sandbox allow-scripts"), std::string::npos);
    EXPECT_EQ(policy.find("allow-same-origin"), std::string::npos);

    struct Case {
        std::string path;
        int status;
    } cases[] = {
        {"/local/../outside/secret.htm", 404},
        {"/local/%2e%2e/outside/secret.htm", 404},
        {"/local/..%2foutside%2fsecret.htm", 404},
        {"/local//" + (base / "outside" / "secret.htm").string(), 404},
        {"/local/link-out.htm", 404},
        {"/local/ZVRMCM2R.INI", 404}, // the settings hold the password
        {"/local/Head.txt", 404},     // the last reply header can hold the site's cookie
        {"/local/head.TXT", 404},
        {"/local/Outbox/report.txt", 404}, // unsent race reports
        {"/local/sub/../Head.txt", 404},
        {"/local/", 404},
        {"/rec.htm", 404},
        {WithToken("/api/state"), 404}, // no API on this origin
        {WithToken("/"), 404},
    };
    for (const Case& c : cases) {
        auto answer = files.Get(c.path.c_str());
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, c.status) << c.path;
        EXPECT_EQ(answer->body.find("secret"), std::string::npos) << c.path;
    }
    EXPECT_EQ(files.Get("/local/rec.htm", Header("Host", "evil.example:" + std::to_string(web.FilesPort())))
                  ->status,
              403);
    EXPECT_EQ(files.Post("/local/rec.htm", "x", "text/plain")->status, 405);
}

// Connections another local process opens to the page's port and never finishes a request on.
class HeldConnections {
  public:
    HeldConnections(int port, int count, const std::string& start) {
        const std::uint32_t loopback = *platform::ParseDottedAddress("127.0.0.1");
        for (int i = 0; i < count; ++i) {
            int error = 0;
            std::unique_ptr<platform::TcpSocket> socket = platform::TcpSocket::Create(false, error);
            EXPECT_TRUE(socket) << error;
            if (!socket) {
                continue;
            }
            socket->Connect(loopback, static_cast<std::uint16_t>(port));
            EXPECT_NE(socket->Wait(platform::Writable, 20000) & platform::Writable, 0u);
            if (!start.empty()) {
                socket->Send(start.data(), start.size());
            }
            sockets_.push_back(std::move(socket));
        }
    }
    // How many the server has closed (shut down or refused) by now: their end (or a reset) has arrived.
    // What came before it (a refusal of the unfinished request as the server stops) is read past.
    int Closed() const {
        int closed = 0;
        for (const auto& socket : sockets_) {
            char buffer[512];
            platform::SocketResult got;
            do {
                got = socket->Receive(buffer, sizeof buffer);
            } while (got.count > 0);
            if (got.count == 0 || got.error != platform::wsa::WouldBlock) {
                ++closed;
            }
        }
        return closed;
    }
    int Count() const { return static_cast<int>(sockets_.size()); }

  private:
    std::vector<std::unique_ptr<platform::TcpSocket>> sockets_;
};

std::string UnfinishedRequest(int port) {
    return "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nX-Pad: " + std::string(100, 'p');
}

// 300 connections that trickle a request header which never ends neither keep the page's own state
// request waiting nor keep the server from stopping. The time-outs are set far beyond the test's life, so
// only the cap and the stop themselves can free the page and end the server.
TEST_F(WebServerTest, SlowConnectionsNeitherStallThePageNorHoldTheStop) {
    WebServer::Options options;
    options.keepAlive = 10min;
    options.readTimeout = 10min;
    options.longPoll = 10min;
    WebServer& web = Start(options);
    HeldConnections slow(web.Port(), 300, UnfinishedRequest(web.Port()));
    ASSERT_EQ(slow.Count(), 300);
    // Every one accepted: the server holds as many as it allows and has let the oldest go.
    ASSERT_TRUE(test::WaitFor([&] {
        return web.OpenConnections() == options.connections &&
               slow.Closed() == 300 - static_cast<int>(options.connections);
    })) << web.OpenConnections()
        << " open, " << slow.Closed() << " closed";

    // A long poll of the page, waiting inside its request the whole time.
    auto poll =
        std::async(std::launch::async, [this] { return Api().Get(WithToken("/api/state?since=1").c_str()); });
    for (int i = 0; i < 3; ++i) {
        auto state = Api().Get(WithToken("/api/state").c_str());
        ASSERT_TRUE(state) << "request " << i << ": " << httplib::to_string(state.error());
        EXPECT_EQ(state->status, 200);
        EXPECT_EQ(json::parse(state->body)["label"], "idle");
    }
    // The page's connections each took the place of one slow connection, and no more.
    EXPECT_LE(slow.Closed(), 300 - static_cast<int>(options.connections) + 4);

    auto stopped = std::async(std::launch::async, [&web] { web.Stop(); });
    ASSERT_EQ(stopped.wait_for(60s), std::future_status::ready) << "the stop waited on the connections";
    ASSERT_EQ(poll.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(test::WaitFor([&] { return slow.Closed() == 300; })) << slow.Closed();
}

// When every connection the server allows is inside a request (long polls), one more is refused at once
// rather than queued; the ones inside are kept, and a place frees up when one of them ends.
TEST_F(WebServerTest, ConnectionBeyondTheCapIsRefusedWhenEveryOneIsInsideARequest) {
    WebServer::Options options;
    options.connections = 3;
    options.longPoll = 10min;
    options.readTimeout = 10min;
    WebServer& web = Start(options);
    std::vector<std::future<httplib::Result>> polls;
    for (int i = 0; i < 3; ++i) {
        polls.push_back(std::async(std::launch::async,
                                   [this] { return Api().Get(WithToken("/api/state?since=1").c_str()); }));
    }
    // Inside their requests once the window has been asked for the state on each.
    ASSERT_TRUE(test::WaitFor([&] { return window.AskedOn() == 3; }));
    HeldConnections refused(web.Port(), 1, UnfinishedRequest(web.Port()));
    ASSERT_TRUE(test::WaitFor([&] { return refused.Closed() == 1; }));
    EXPECT_EQ(web.OpenConnections(), 3u);

    // A change answers the polls; their places are then free again.
    window.Apply({{"kind", "click"}, {"target", "btnGo"}}, [](const json&) {});
    for (auto& poll : polls) {
        auto answer = poll.get();
        ASSERT_TRUE(answer) << httplib::to_string(answer.error());
        EXPECT_EQ(json::parse(answer->body)["label"], "clicked btnGo");
    }
    ASSERT_TRUE(test::WaitFor([&] { return web.OpenConnections() == 0; }));
    auto state = Api().Get(WithToken("/api/state").c_str());
    ASSERT_TRUE(state) << httplib::to_string(state.error());
    EXPECT_EQ(state->status, 200);
}

} // namespace
} // namespace zvr

namespace zvr {
namespace {

// The page's side of its socket, written with the system's sockets: the handshake, masked frames out,
// the server's frames in. Every wait is bounded by a minute, long past anything the test waits for.
class SocketClient {
  public:
    explicit SocketClient(int port) {
        int error = 0;
        socket_ = platform::TcpSocket::Create(true, error);
        if (socket_ == nullptr) {
            return;
        }
        const int started =
            socket_->Connect(*platform::ParseDottedAddress("127.0.0.1"), static_cast<std::uint16_t>(port));
        if (started == platform::wsa::WouldBlock) {
            socket_->Wait(platform::Writable, 60000);
        }
    }

    void Send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const platform::SocketResult put = socket_->Send(bytes.data() + sent, bytes.size() - sent);
            if (put.count < 0) {
                if (put.error == platform::wsa::WouldBlock && socket_->Wait(platform::Writable, 60000) != 0) {
                    continue;
                }
                return;
            }
            sent += static_cast<std::size_t>(put.count);
        }
    }

    // Sends the upgrade request for path with extra header lines; returns the answer's head.
    std::string Upgrade(int port, const std::string& path, const std::string& extra = "",
                        const std::string& key = "dGhlIHNhbXBsZSBub25jZQ==") {
        Send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
             "\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\nSec-WebSocket-Version: 13\r\n" +
             (key.empty() ? "" : "Sec-WebSocket-Key: " + key + "\r\n") + extra + "\r\n");
        std::string head;
        while (head.find("\r\n\r\n") == std::string::npos) {
            char c = 0;
            if (!Read(&c, 1)) {
                break;
            }
            head += c;
        }
        return head;
    }

    // A frame as the page sends it: final, masked.
    void SendFrame(int opcode, const std::string& payload, bool masked = true) {
        std::string frame = WebSocketFrameHeader(static_cast<WebSocketOpcode>(opcode), payload.size());
        const unsigned char mask[4] = {0x12, 0x34, 0x56, 0x78};
        if (masked) {
            frame[1] = static_cast<char>(frame[1] | 0x80);
            frame.append(reinterpret_cast<const char*>(mask), 4);
        }
        for (std::size_t i = 0; i < payload.size(); ++i) {
            frame += masked ? static_cast<char>(payload[i] ^ mask[i % 4]) : payload[i];
        }
        Send(frame);
    }

    struct Frame {
        int opcode = -1; // -1: the connection ended
        std::string payload;
    };
    Frame ReadFrame() {
        unsigned char head[2];
        if (!Read(reinterpret_cast<char*>(head), 2)) {
            return {};
        }
        std::uint64_t length = head[1] & 0x7F;
        if (length >= 126) {
            unsigned char more[8];
            const std::size_t bytes = length == 126 ? 2 : 8;
            if (!Read(reinterpret_cast<char*>(more), bytes)) {
                return {};
            }
            length = 0;
            for (std::size_t i = 0; i < bytes; ++i) {
                length = (length << 8) | more[i];
            }
        }
        Frame frame{head[0] & 0x0F, std::string(static_cast<std::size_t>(length), '\0')};
        if ((head[1] & 0x80) != 0 || !Read(frame.payload.data(), frame.payload.size())) {
            return {};
        }
        return frame;
    }
    json ReadJson() {
        const Frame frame = ReadFrame();
        return frame.opcode == 1 ? json::parse(frame.payload, nullptr, false) : json();
    }

  private:
    bool Read(char* into, std::size_t count) {
        std::size_t got = 0;
        while (got < count) {
            if (socket_->Wait(platform::Readable, 60000) == 0) {
                return false;
            }
            const platform::SocketResult r = socket_->Receive(into + got, count - got);
            if (r.count <= 0) {
                if (r.count < 0 && r.error == platform::wsa::WouldBlock) {
                    continue;
                }
                return false;
            }
            got += static_cast<std::size_t>(r.count);
        }
        return true;
    }

    std::unique_ptr<platform::TcpSocket> socket_;
};

std::string Status(const std::string& head) {
    return head.substr(0, head.find("\r\n"));
}

TEST_F(WebServerTest, PageSocketNeedsTheTokenItsOwnOriginAndAHandshake) {
    WebServer& web = Start();
    const int port = web.Port();
    const std::string socketPath = WithToken("/api/socket");
    const struct {
        std::string path;
        std::string extra;
        std::string key;
        const char* status;
    } cases[] = {
        {"/api/socket", "", "dGhlIHNhbXBsZSBub25jZQ==", "HTTP/1.1 403 Forbidden"},
        {socketPath, "Origin: http://evil.example\r\n", "dGhlIHNhbXBsZSBub25jZQ==", "HTTP/1.1 403 Forbidden"},
        {socketPath, "Origin: null\r\n", "dGhlIHNhbXBsZSBub25jZQ==", "HTTP/1.1 403 Forbidden"},
        {socketPath, "", "", "HTTP/1.1 400 Bad Request"},
        {socketPath, "", "short==", "HTTP/1.1 400 Bad Request"},
        {WithToken("/api/socket?since=x"), "", "dGhlIHNhbXBsZSBub25jZQ==", "HTTP/1.1 400 Bad Request"},
        {socketPath, "Origin: http://127.0.0.1:" + std::to_string(port) + "\r\n",
         "dGhlIHNhbXBsZSBub25jZQ==", "HTTP/1.1 101 Switching Protocols"},
    };
    for (const auto& c : cases) {
        SocketClient client(port);
        const std::string head = client.Upgrade(port, c.path, c.extra, c.key);
        EXPECT_EQ(Status(head), c.status) << c.path << " " << c.extra << " " << c.key;
        if (Status(head) == "HTTP/1.1 101 Switching Protocols") {
            EXPECT_NE(head.find("\r\nSec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"),
                      std::string::npos)
                << head;
        }
    }
    // A request without the upgrade is an error, not a socket.
    auto plain = Api().Get(WithToken("/api/socket").c_str());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 400);
}

TEST_F(WebServerTest, PageSocketPushesTheStateAndCarriesEventsBothWays) {
    WebServer& web = Start();
    SocketClient page(web.Port());
    ASSERT_EQ(Status(page.Upgrade(web.Port(), WithToken("/api/socket?since=0"))),
              "HTTP/1.1 101 Switching Protocols");
    EXPECT_EQ(page.ReadJson(), (json{{"version", 1}, {"label", "idle"}}));

    page.SendFrame(1, R"({"id":7,"event":{"kind":"click","target":"btnGo"}})");
    // The answer and the new state may come in either order.
    std::vector<json> got{page.ReadJson(), page.ReadJson()};
    std::sort(got.begin(), got.end(),
              [](const json& a, const json& b) { return a.contains("reply") < b.contains("reply"); });
    EXPECT_EQ(got[0], (json{{"version", 2}, {"label", "clicked btnGo"}}));
    EXPECT_EQ(got[1], (json{{"reply", 7}, {"ok", true}, {"version", 2}}));
    EXPECT_EQ(window.AppliedOn(), guiId);

    // Refused and malformed messages are answered and leave the socket open; a ping is answered in kind.
    page.SendFrame(1, R"({"id":8,"event":{"kind":"hover"}})");
    EXPECT_EQ(page.ReadJson(), (json{{"reply", 8}, {"ok", false}, {"error", "unknown kind"}}));
    page.SendFrame(1, "not json");
    EXPECT_EQ(page.ReadJson(), (json{{"reply", nullptr}, {"ok", false}, {"error", "bad event"}}));
    page.SendFrame(9, "still there?");
    const SocketClient::Frame pong = page.ReadFrame();
    EXPECT_EQ(pong.opcode, 10);
    EXPECT_EQ(pong.payload, "still there?");
    EXPECT_EQ(window.Applied(), 2);

    // A page that already holds the newest version gets nothing until it changes.
    SocketClient current(web.Port());
    ASSERT_EQ(Status(current.Upgrade(web.Port(), WithToken("/api/socket?since=2"))),
              "HTTP/1.1 101 Switching Protocols");
    page.SendFrame(1, R"({"id":9,"event":{"kind":"click","target":"btnStop"}})");
    const json stopped{{"version", 3}, {"label", "clicked btnStop"}};
    EXPECT_EQ(current.ReadJson(), stopped);
    // The page that sent it gets the same change beside its answer.
    const std::vector<json> both{page.ReadJson(), page.ReadJson()};
    EXPECT_EQ(std::count(both.begin(), both.end(), stopped), 1);
    EXPECT_EQ(std::count(both.begin(), both.end(), json{{"reply", 9}, {"ok", true}, {"version", 3}}), 1);

    page.SendFrame(8, std::string("\x03\xe8", 2));
    const SocketClient::Frame closed = page.ReadFrame();
    EXPECT_EQ(closed.opcode, 8);
    EXPECT_EQ(closed.payload, std::string("\x03\xe8", 2));
}

// What breaks the protocol ends the socket with the code that says why; the stop ends the ones still open.
TEST_F(WebServerTest, PageSocketEndsOnABrokenFrameAndAtTheStop) {
    WebServer::Options options;
    options.longPoll = 10min;
    WebServer& web = Start(options);
    const struct {
        std::string frame;
        std::string code;
    } cases[] = {
        {std::string("\x81\x02hi", 4), "\x03\xea"},                                // not masked: 1002
        {std::string("\x82\x81\x00\x00\x00\x00x", 7), "\x03\xeb"},                 // binary: 1003
        {std::string("\x81\xff\x00\x00\x00\x00\x10\x00\x00\x00", 10), "\x03\xf1"}, // 256 MiB announced: 1009
        {std::string("\x80\x80\x00\x00\x00\x00", 6), "\x03\xea"}, // a continuation of nothing: 1002
    };
    for (const auto& c : cases) {
        SocketClient page(web.Port());
        ASSERT_EQ(Status(page.Upgrade(web.Port(), WithToken("/api/socket?since=1"))),
                  "HTTP/1.1 101 Switching Protocols");
        page.Send(c.frame);
        const SocketClient::Frame closed = page.ReadFrame();
        EXPECT_EQ(closed.opcode, 8);
        EXPECT_EQ(closed.payload, c.code);
        EXPECT_EQ(page.ReadFrame().opcode, -1) << "the connection stays open";
    }

    SocketClient waiting(web.Port());
    ASSERT_EQ(Status(waiting.Upgrade(web.Port(), WithToken("/api/socket?since=1"))),
              "HTTP/1.1 101 Switching Protocols");
    auto stopped = std::async(std::launch::async, [&web] { web.Stop(); });
    ASSERT_EQ(stopped.wait_for(60s), std::future_status::ready) << "the stop waited on the socket";
    EXPECT_EQ(waiting.ReadFrame().opcode, -1);
}

} // namespace
} // namespace zvr
