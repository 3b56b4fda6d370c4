// One site query on loopback: a 1 KB request body posted from a file, a
// 30 KB reply read to the close. THttpClient beside libcurl in the same
// process doing the same request in the same run, both over a new HTTP/1.0
// connection per request. The repetitions of the two take turns; each
// reports its median over them, and the ratio of the medians is printed at
// the end.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <iterator>

#include "Interleaved.h"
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

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
}

void BM_LibcurlPost(benchmark::State& state) {
    CURL* curl = curl_easy_init();
    const std::string url = Site().Url();
    std::string reply;
    for (auto _ : state) {
        // The body is read from its file for every request, as THttpClient does.
        std::ifstream file(Site().BodyFile(), std::ios::binary);
        const std::string body((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        reply.clear();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
        if (curl_easy_perform(curl) != CURLE_OK || reply.size() != kReplyBytes) {
            state.SkipWithError("libcurl failed");
            break;
        }
    }
    curl_easy_cleanup(curl);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (kRequestBytes + kReplyBytes)));
}

BENCHMARK(BM_THttpClientPost)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(12)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LibcurlPost)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(12)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // The two sides' repetitions take turns, so a machine busy with other work slows both alike.
    zvr::bench::MedianReporter reporter;
    zvr::bench::RunInterleaved(argc, argv, reporter);
    const double ours = reporter.times["BM_THttpClientPost"];
    const double curl = reporter.times["BM_LibcurlPost"];
    if (ours > 0 && curl > 0) {
        std::printf("THttpClient median / libcurl median: %.2f (target <= 1.5)\n", ours / curl);
    }
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
