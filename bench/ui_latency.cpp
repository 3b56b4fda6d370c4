// Latency of the window's web front end: from a click posted by a client to
// the changed snapshot arriving at another client that long-polls, both over
// loopback, as the page sees it. The median should stay under 50 ms.
#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/EventLoop.h"
#include "ui/Button.h"
#include "ui/Desktop.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/web/WebServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each click handler run raises the count and writes it into the label's caption, so every posted
// click changes what the form shows and gives the waiting poller a new snapshot to return.
void BM_ClickToPolledState(benchmark::State& state) {
    zvr::platform::EventLoop loop;
    zvr::Desktop desktop(loop);
    zvr::TForm form(desktop, "frmBench");
    form.SetBounds(0, 0, 200, 100);
    auto* button = form.Add<zvr::TButton>("btnGo", &form);
    button->SetBounds(8, 8, 75, 25);
    auto* label = form.Add<zvr::TLabel>("lblCount", &form);
    label->SetBounds(8, 40, 100, 16);
    int clicks = 0;
    button->OnClick = [&](zvr::TObject*) { label->Caption = std::to_string(++clicks); };
    desktop.MainForm = &form;
    form.Show();
    desktop.Publish();

    zvr::WebServer server(desktop, {});
    server.Start();
    // The GUI loop runs on its own thread so the click and the poll can be served while this
    // thread blocks on the two clients.
    std::thread gui([&] { loop.Run(); });

    const std::string token = "token=" + server.Token();
    httplib::Client poller("127.0.0.1", server.Port());
    httplib::Client clicker("127.0.0.1", server.Port());
    // A 60-second read time-out keeps the client from cutting off a long poll that is still
    // waiting for a change.
    poller.set_read_timeout(60, 0);
    clicker.set_read_timeout(60, 0);
    // The first request has no since, so it answers at once; its version is the one the first
    // timed poll waits past.
    auto current = nlohmann::json::parse(poller.Get(("/api/state?" + token).c_str())->body);
    std::uint64_t version = current["version"];

    std::vector<double> samples;
    for (auto _ : state) {
        // The poll runs on its own thread because its Get blocks until a snapshot newer than
        // version arrives, and that has to be pending before the click is posted.
        auto poll = std::async(std::launch::async, [&] {
            return poller.Get(("/api/state?since=" + std::to_string(version) + "&" + token).c_str());
        });
        // Let the poll settle into its wait; this part is not timed.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        // Timing starts at the click and ends when the poll returns, so a sample spans the click's
        // handling, the snapshot change and its delivery.
        const auto start = Clock::now();
        auto answer = clicker.Post(("/api/event?" + token).c_str(), R"({"kind":"click","target":"btnGo"})",
                                   "application/json");
        auto polled = poll.get();
        const auto end = Clock::now();
        if (!answer || answer->status != 200 || !polled) {
            state.SkipWithError("request failed");
            break;
        }
        // Taking the polled version means the next poll waits for the next click rather than
        // returning the snapshot already seen.
        version = nlohmann::json::parse(polled->body)["version"];
        const double seconds = std::chrono::duration<double>(end - start).count();
        samples.push_back(seconds);
        // With UseManualTime this span is the reported iteration time, leaving out the 3 ms settle
        // and the thread start.
        state.SetIterationTime(seconds);
    }

    if (!samples.empty()) {
        std::sort(samples.begin(), samples.end());
        // Both figures index the sorted samples: with 200 samples the median is samples[100] and
        // the 90th percentile samples[180].
        state.counters["median_ms"] = samples[samples.size() / 2] * 1000;
        state.counters["p90_ms"] = samples[samples.size() * 9 / 10] * 1000;
    }
    server.Stop();
    // Quit is posted so it runs on the GUI thread; the join then waits for the loop to return.
    loop.Post([&] { loop.Quit(); });
    gui.join();
}

BENCHMARK(BM_ClickToPolledState)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
