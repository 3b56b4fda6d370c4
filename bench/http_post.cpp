// One site query on loopback: a 1 KB request body posted from a file, a
// 30 KB reply read to the close. THttpClient beside curl doing the same
// request in the same run (curl's figure includes starting the process, as
// a person's script would pay it). Each benchmark reports its median over
// the repetitions.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include "net/HttpClient.h"
#include "platform/EventLoop.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRequestBytes = 1024;
constexpr std::size_t kReplyBytes = 30 * 1024;

// A local site answering the race page, and a work folder holding the
// request file and the Head.txt every reply leaves.
class LoopbackSite {
  public:
    LoopbackSite() : reply_(kReplyBytes, 'r') {
        folder_ = fs::temp_directory_path() / ("zvr-bench-http-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
        fs::current_path(folder_);
        bodyFile_ = (folder_ / "ZVR1.tmp").string();
        std::string body = "NM=QUJD&PW=cGFzcw==&DATA=";
        body.resize(kRequestBytes, 'x');
        std::ofstream(bodyFile_, std::ios::binary) << body;

        server_.Post("/race.php", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(reply_, "text/html");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LoopbackSite() {
        server_.stop();
        thread_.join();
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(folder_);
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/race.php"; }
    const std::string& BodyFile() const { return bodyFile_; }

  private:
    std::string reply_;
    fs::path folder_;
    std::string bodyFile_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

LoopbackSite& Site() {
    static LoopbackSite site;
    return site;
}

void BM_THttpClientPost(benchmark::State& state) {
    zvr::platform::EventLoop loop;
    zvr::THttpClient http(loop);
    http.OutputFileMode = true;
    const std::string url = Site().Url();
    for (auto _ : state) {
        http.Post(url, Site().BodyFile());
        if (http.Body.size() != kReplyBytes) {
            state.SkipWithError("short reply");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (kRequestBytes + kReplyBytes)));
}

void BM_CurlPost(benchmark::State& state) {
    if (std::system("command -v curl > /dev/null 2>&1") != 0) {
        state.SkipWithError("curl not installed");
        return;
    }
    const std::string command =
        "curl -s -o /dev/null --data-binary @" + Site().BodyFile() + " " + Site().Url();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (kRequestBytes + kReplyBytes)));
}

BENCHMARK(BM_THttpClientPost)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CurlPost)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
