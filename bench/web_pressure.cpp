// The window server under pressure from another local process: 300 connections that trickle a request
// header which never ends. Beside the quiet server in the same run, interleaved: the page's state request
// (the page must be answered within a second), and the stop (EXIT must end the program within a second).
// The ratios of the medians are printed at the end.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include "Interleaved.h"
#include "platform/EventLoop.h"
#include "platform/Sockets.h"
#include "ui/web/WebServer.h"

namespace {

using namespace std::chrono_literals;

constexpr int kSlowConnections = 300;

// A server with a one-value window, its GUI loop on a thread of its own.
class Server {
  public:
    // The loop thread starts before the server so the server's work on it can be served from the
    // first request on.
    Server() {
        gui_ = std::thread([this] { loop_.Run(); });
        // The state callback ignores both arguments and always answers version 1, so a state
        // request never waits.
        zvr::WebServer::Window window{[](std::uint64_t, std::chrono::milliseconds) {
                                          return zvr::WebServer::State{1, R"({"version":1})"};
                                      },
                                      [](const nlohmann::json&, const zvr::WebServer::Reply& reply) {
                                          reply({{"ok", true}, {"version", 1}});
                                      }};
        server_ = std::make_unique<zvr::WebServer>(loop_, window, zvr::WebServer::Options{});
        server_->Start();
    }
    ~Server() {
        // The server is destroyed while its loop still runs; only then is the loop told to quit
        // and its thread joined.
        server_.reset();
        loop_.Post([this] { loop_.Quit(); });
        gui_.join();
    }
    zvr::WebServer& Web() { return *server_; }

  private:
    zvr::platform::EventLoop loop_;
    std::thread gui_;
    std::unique_ptr<zvr::WebServer> server_;
};

// Connections that send the start of a request and never its end.
std::vector<std::unique_ptr<zvr::platform::TcpSocket>> HoldSlow(int port, int count) {
    const std::uint32_t loopback = *zvr::platform::ParseDottedAddress("127.0.0.1");
    // The header value is left open with no line end, so the server never sees a complete request
    // from these connections.
    const std::string start =
        "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nX-Pad: p";
    std::vector<std::unique_ptr<zvr::platform::TcpSocket>> sockets;
    for (int i = 0; i < count; ++i) {
        int error = 0;
        auto socket = zvr::platform::TcpSocket::Create(false, error);
        // A socket that cannot be created is skipped, so fewer than count connections may be held.
        if (!socket) {
            continue;
        }
        socket->Connect(loopback, static_cast<std::uint16_t>(port));
        socket->Wait(zvr::platform::Writable, 5000);
        socket->Send(start.data(), start.size());
        // The sockets stay open as long as the returned vector lives, which holds the pressure for
        // the caller's whole run.
        sockets.push_back(std::move(socket));
    }
    return sockets;
}

void StateRequest(benchmark::State& state, int slow) {
    Server server;
    // held lives to the end of the function, so every timed state request meets all the slow
    // connections.
    auto held = HoldSlow(server.Web().Port(), slow);
    httplib::Client client("127.0.0.1", server.Web().Port());
    const std::string path = "/api/state?token=" + server.Web().Token();
    for (auto _ : state) {
        auto answer = client.Get(path.c_str());
        if (!answer || answer->status != 200) {
            state.SkipWithError("no state");
            break;
        }
    }
}
void BM_StateQuiet(benchmark::State& state) {
    StateRequest(state, 0);
}
void BM_StateUnderSlowConnections(benchmark::State& state) {
    StateRequest(state, kSlowConnections);
}

// Only the Stop call is timed; building the server, opening the slow connections and tearing both
// down are paused.
void Stop(benchmark::State& state, int slow) {
    for (auto _ : state) {
        state.PauseTiming();
        auto server = std::make_unique<Server>();
        auto held = HoldSlow(server->Web().Port(), slow);
        state.ResumeTiming();
        server->Web().Stop();
        state.PauseTiming();
        server.reset();
        held.clear();
        state.ResumeTiming();
    }
}
void BM_StopQuiet(benchmark::State& state) {
    Stop(state, 0);
}
void BM_StopUnderSlowConnections(benchmark::State& state) {
    Stop(state, kSlowConnections);
}

BENCHMARK(BM_StateQuiet)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StateUnderSlowConnections)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// The stop cases fix five iterations each because every iteration builds a server and opens its
// connections again.
BENCHMARK(BM_StopQuiet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StopUnderSlowConnections)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    zvr::bench::MedianReporter reporter;
    zvr::bench::RunInterleaved(argc, argv, reporter);
    auto& t = reporter.times;
    // Each ratio divides the two medians, e.g. 2.4 ms under pressure against 0.8 ms quiet prints
    // 3.0x.
    std::printf("\nstate request under %d slow connections: %.3f ms (quiet: %.3f ms, %.1fx)\n",
                kSlowConnections, t["BM_StateUnderSlowConnections"], t["BM_StateQuiet"],
                t["BM_StateUnderSlowConnections"] / t["BM_StateQuiet"]);
    std::printf("stop under %d slow connections: %.3f ms (quiet: %.3f ms, %.1fx)\n", kSlowConnections,
                t["BM_StopUnderSlowConnections"], t["BM_StopQuiet"],
                t["BM_StopUnderSlowConnections"] / t["BM_StopQuiet"]);
    return 0;
}
