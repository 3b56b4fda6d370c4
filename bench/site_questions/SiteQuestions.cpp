// The track questions of a Rebuild, asked of a stand-in league site through the program's own path (the
// track-info lookup, TSiteClient::Send, THttpClient, TSockClient, with the request file, "Head.txt" and the
// event loop's waits), beside a lower bound in the same run: the same requests, byte for byte, made with
// plain blocking sockets of this system (Winsock on Windows), one connection each, no file, to the same
// site. The two sides take turns question by question, so a machine busy with other work slows both alike;
// each side's figure is its median over the rounds, and the ratio is also given as the median of the rounds'
// ratios, which a burst of load on the machine moves least. Then what each file and socket call costs on this
// system, call by call, so the difference can be put down to the calls that make it.
//
// A plain program (no Google Benchmark), so that the same source runs as the Linux build and as the
// Windows build under Wine:
//   bench_site_questions [--questions N] [--rounds R] [--calls C] [--site PORT]
//   bench_site_questions --serve      (be the stand-in site: prints "port N", serves until stdin closes)
// With --site the questions go to a stand-in site already running at 127.0.0.1:PORT (scripts/bench-site.sh
// runs the Linux one for the Windows build under Wine, so that the site's own calls do not pass through
// Wine); without it the site runs on a thread of this process.
#include "PlainCalls.h"

#include "net/SiteClient.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/TempFiles.h"
#include "tracks/TrackInfoLookup.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zvr;
using Clock = std::chrono::steady_clock;

// What the league site answers for a track it does not know: the Rebuild of a collection the league has
// not seen yet asks about every track and gets this each time.
constexpr char kAnswer[] = "N/A";
const std::string kReply = std::string("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: ") +
                           std::to_string(std::strlen(kAnswer)) + "\r\n\r\n" + kAnswer;

// Answers every request like the league site's track-info page: reads the request to the end of its body,
// sends the one-line answer and closes the connection. One connection at a time, as both clients ask.
class StandInSite {
  public:
    StandInSite() {
        bench::StartPlainSockets();
        listening_ = bench::ListenOnLoopback(port_);
        if (listening_ < 0) {
            throw std::runtime_error("the stand-in site cannot listen");
        }
        thread_ = std::thread([this] { Serve(); });
    }
    ~StandInSite() {
        bench::StopListening(listening_);
        thread_.join();
    }
    StandInSite(const StandInSite&) = delete;
    StandInSite& operator=(const StandInSite&) = delete;

    std::uint16_t Port() const { return port_; }

  private:
    void Serve() {
        for (;;) {
            const int connection = bench::AcceptPlain(listening_);
            if (connection < 0) {
                return;
            }
            if (ReadRequest(connection)) {
                bench::SendAllPlain(connection, kReply.data(), kReply.size());
            }
            bench::ClosePlain(connection);
        }
    }

    static bool ReadRequest(int connection) {
        std::string request;
        char buffer[8192];
        std::size_t wanted = std::string::npos;
        while (wanted == std::string::npos || request.size() < wanted) {
            const long n = bench::ReceivePlain(connection, buffer, sizeof buffer);
            if (n <= 0) {
                return false;
            }
            request.append(buffer, static_cast<std::size_t>(n));
            const std::size_t end = request.find("\r\n\r\n");
            if (wanted == std::string::npos && end != std::string::npos) {
                wanted = end + 4 + ContentLength(request.substr(0, end));
            }
        }
        return true;
    }

    static std::size_t ContentLength(std::string header) {
        for (char& c : header) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        const std::size_t at = header.find("\r\ncontent-length:");
        return at == std::string::npos ? 0 : std::strtoul(header.c_str() + at + 17, nullptr, 10);
    }

    int listening_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

struct Options {
    int Questions = 200;
    int Rounds = 15;
    int Calls = 200;
    int SitePort = 0;
    bool Serve = false;
};

Options ReadOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        auto number = [&] {
            if (i + 1 >= argc) {
                throw std::runtime_error(name + " wants a number");
            }
            return std::max(1, std::atoi(argv[++i]));
        };
        if (name == "--questions") {
            options.Questions = number();
        } else if (name == "--rounds") {
            options.Rounds = number();
        } else if (name == "--calls") {
            options.Calls = number();
        } else if (name == "--site") {
            options.SitePort = number();
        } else if (name == "--serve") {
            options.Serve = true;
        } else {
            throw std::runtime_error("unknown option " + name);
        }
    }
    return options;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

std::size_t Over(const std::vector<double>& values, double limit) {
    return static_cast<std::size_t>(
        std::count_if(values.begin(), values.end(), [&](double v) { return v > limit; }));
}

// The track of question i: a name and checksum of its own, as a collection's tracks have.
std::string TrackName(int i) {
    return "TRACK" + std::to_string(i);
}
std::uint32_t TrackCrc(int i) {
    return static_cast<std::uint32_t>(i) * 2654435761u;
}

// The request THttpClient makes of a track question, written out by hand for the plain side; checked
// against what the site got from ours before anything is timed.
std::string PlainRequest(const std::string& query) {
    const std::size_t mark = query.find('?');
    const std::string url = query.substr(0, mark);
    const std::string body = query.substr(mark + 1);
    const std::size_t hostStart = url.find("//") + 2;
    const std::size_t pathStart = url.find('/', hostStart);
    std::string host = url.substr(hostStart, pathStart - hostStart);
    host = host.substr(0, host.find(':'));
    return "POST " + url.substr(pathStart) + " HTTP/1.0\r\nHost: " + host +
           "\r\nAccept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r\n"
           "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r\n"
           "Content-type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Listens on a loopback port of its own and hands each connection's bytes on to the site, keeping the
// first request it passed: the bytes one client put on the wire.
class RequestCopy {
  public:
    explicit RequestCopy(std::uint16_t sitePort) : sitePort_(sitePort) {
        listening_ = bench::ListenOnLoopback(port_);
        thread_ = std::thread([this] {
            const int connection = bench::AcceptPlain(listening_);
            if (connection < 0) {
                return;
            }
            char buffer[8192];
            std::string request;
            for (;;) {
                const long n = bench::ReceivePlain(connection, buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(n));
                if (const std::size_t end = request.find("\r\n\r\n"); end != std::string::npos) {
                    const std::size_t at = request.find("Content-Length: ");
                    if (at != std::string::npos &&
                        request.size() >= end + 4 + std::strtoul(request.c_str() + at + 16, nullptr, 10)) {
                        break;
                    }
                }
            }
            {
                std::lock_guard lock(mutex_);
                request_ = request;
            }
            std::string reply;
            bench::PlainSteps ignored;
            bench::AskPlain(sitePort_, request, reply, ignored);
            bench::SendAllPlain(connection, reply.data(), reply.size());
            bench::ClosePlain(connection);
        });
    }
    ~RequestCopy() {
        bench::StopListening(listening_);
        thread_.join();
    }
    std::uint16_t Port() const { return port_; }
    std::string Request() {
        std::lock_guard lock(mutex_);
        return request_;
    }

  private:
    std::uint16_t sitePort_;
    int listening_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string request_;
};

// Our side: the Rebuild's lookup over the site client, as the track manager wires them.
class OurPath {
  public:
    OurPath(const fs::path& prefix, std::uint16_t port)
        : files_(platform::PathMap(prefix)), http_(loop_),
          site_(TSiteClientParts{
              .Files = files_,
              .Clock = clock_,
              .Loop = loop_,
              .Http = http_,
              .TimeOut = [] { return kSiteRequestTimeOut; },
              .ShowStatus = [this](const std::string& text, TSeverity) { lastStatus_ = text; },
              .OpenPostingProgress = [] { return std::unique_ptr<TPostingProgress>(); },
              .PageFields = [] { return TSitePageFields{}; },
              .Navigate = [](const std::string&) {},
          }),
          lookup_(
              Page(port), "Speedy", "demo",
              [this](const std::string& query) -> std::optional<std::string> {
                  if (!site_.Send(query)) {
                      return std::nullopt;
                  }
                  return site_.Reply();
              },
              [this](const std::string& text, TSeverity) { lastStatus_ = text; }) {}

    static std::string Page(std::uint16_t port) {
        return "http://127.0.0.1:" + std::to_string(port) + "/track-info";
    }
    std::string Query(int i) const { return lookup_.TrackInfoQuery(TrackName(i), TrackCrc(i)); }

    // True when the site's answer came back as the Rebuild reads it.
    bool Ask(int i) {
        std::int32_t code = 0;
        char name[101];
        return !lookup_.GetTrackInfo(TrackName(i), TrackCrc(i), code, name) && code == -1 &&
               std::strcmp(name, kAnswer) == 0;
    }
    const std::string& LastStatus() const { return lastStatus_; }

  private:
    platform::FileSystem files_;
    platform::SystemClock clock_;
    platform::EventLoop loop_;
    THttpClient http_;
    std::string lastStatus_;
    TSiteClient site_;
    TTrackInfoLookup lookup_;
};

bool AskPlainly(std::uint16_t port, const std::string& request, bench::PlainSteps& steps) {
    std::string reply;
    return bench::AskPlain(port, request, reply, steps) && reply == kReply;
}

std::size_t RequestFilesIn(const fs::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        count += name.rfind("ZVR", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp";
    }
    return count;
}

void PrintCosts(const std::vector<bench::CallCost>& costs) {
    for (const bench::CallCost& cost : costs) {
        std::printf("  %-74s %9.1f us\n", cost.Name.c_str(), cost.Microseconds);
    }
}

int Serve() {
    StandInSite site;
    std::printf("port %u\n", static_cast<unsigned>(site.Port()));
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

int Run(const Options& options) {
    // A temporary folder and a current folder of the run's own: the request files are counted there
    // afterwards, and "Head.txt" lands in the current one.
    const fs::path work =
        fs::temp_directory_path() / ("zvr-bench-site-" + std::to_string(std::random_device{}()));
    const fs::path temp = work / "Temp";
    fs::create_directories(temp);
    bench::PointTempFolderAt(temp.string());
    const fs::path home = fs::current_path();
    fs::current_path(work);

    std::optional<StandInSite> ownSite;
    std::uint16_t port = static_cast<std::uint16_t>(options.SitePort);
    if (port == 0) {
        ownSite.emplace();
        port = ownSite->Port();
    }

    const std::string tempFolder = platform::GetTempPath();
    std::printf("site questions on %s: %d rounds of %d track questions per side, taking turns; stand-in site "
                "%s at 127.0.0.1:%u; temporary folder %s\n",
                bench::SystemName().c_str(), options.Rounds, options.Questions,
                ownSite ? "in this process" : "outside it", static_cast<unsigned>(port), tempFolder.c_str());

    OurPath ours(work, port);
    // The plain side's bytes are ours byte for byte: one question of each through a copying relay.
    {
        std::string oursSent;
        std::string plainSent;
        {
            RequestCopy relay(port);
            OurPath relayed(work, relay.Port());
            if (!relayed.Ask(0)) {
                std::fprintf(stderr, "our question through the relay failed: %s\n",
                             relayed.LastStatus().c_str());
                return 1;
            }
            oursSent = relay.Request();
        }
        {
            RequestCopy relay(port);
            bench::PlainSteps ignored;
            if (!AskPlainly(relay.Port(), PlainRequest(ours.Query(0)), ignored)) {
                std::fprintf(stderr, "the plain question through the relay failed\n");
                return 1;
            }
            plainSent = relay.Request();
        }
        if (oursSent.empty() || oursSent != plainSent) {
            std::fprintf(stderr, "the two sides' requests differ:\n--- ours\n%s\n--- plain\n%s\n",
                         oursSent.c_str(), plainSent.c_str());
            return 1;
        }
    }

    std::vector<std::string> requests;
    for (int i = 0; i < options.Questions; ++i) {
        requests.push_back(PlainRequest(ours.Query(i)));
    }
    using Ms = std::chrono::duration<double, std::milli>;
    auto askOurs = [&](int i) {
        bench::MarkTrace("ZVRMARKOURS");
        const auto start = Clock::now();
        if (!ours.Ask(i)) {
            throw std::runtime_error("our question " + std::to_string(i) + " failed: " + ours.LastStatus());
        }
        return Ms(Clock::now() - start).count();
    };
    bench::PlainSteps steps;
    auto askPlain = [&](int i) {
        bench::MarkTrace("ZVRMARKPLAIN");
        const auto start = Clock::now();
        if (!AskPlainly(port, requests[static_cast<std::size_t>(i)], steps)) {
            throw std::runtime_error("plain question " + std::to_string(i) + " failed");
        }
        return Ms(Clock::now() - start).count();
    };

    // Warm both paths up (the first connections, the code paged in), then the rounds. The sides take
    // turns question by question, the one to go first changing every round.
    for (int i = 0; i < std::min(20, options.Questions); ++i) {
        askOurs(i);
        askPlain(i);
    }
    steps = bench::PlainSteps{};
    std::vector<double> oursMs;
    std::vector<double> plainMs;
    std::vector<double> ratios;
    // Every question's own time: their medians are what a question typically takes, which the bursts of
    // other work on a shared machine (that lengthen some questions many times over) move least.
    std::vector<double> oursEach;
    std::vector<double> plainEach;
    for (int round = 0; round < options.Rounds; ++round) {
        double o = 0;
        double p = 0;
        for (int i = 0; i < options.Questions; ++i) {
            if (round % 2 == 0) {
                oursEach.push_back(askOurs(i));
                plainEach.push_back(askPlain(i));
            } else {
                plainEach.push_back(askPlain(i));
                oursEach.push_back(askOurs(i));
            }
            o += oursEach.back();
            p += plainEach.back();
        }
        o /= options.Questions;
        p /= options.Questions;
        oursMs.push_back(o);
        plainMs.push_back(p);
        ratios.push_back(o / p);
        std::printf("  round %d: ours %.3f ms, bound %.3f ms per question (%.2fx)\n", round + 1, o, p, o / p);
        std::fflush(stdout);
    }
    bench::MarkTrace("ZVRMARKEND");
    const double o = Median(oursMs);
    const double p = Median(plainMs);
    std::printf("per question, median of the rounds:\n");
    std::printf("  ours  (track lookup -> TSiteClient -> THttpClient)   %8.3f ms\n", o);
    std::printf("  bound (plain blocking sockets, no file)              %8.3f ms\n", p);
    std::printf("  ratio ours / bound                                   %8.2f   (median of the rounds' "
                "ratios %.2f; target <= 1.5)\n",
                o / p, Median(ratios));
    const double oTypical = Median(oursEach);
    const double pTypical = Median(plainEach);
    std::printf("  typical question (median of all):  ours %.3f ms, bound %.3f ms, ratio %.2f\n", oTypical,
                pTypical, oTypical / pTypical);
    std::printf("  slow questions (9 in 10 are quicker): ours %.3f ms, bound %.3f ms; over 1.5 ms: ours %zu, "
                "bound %zu of %zu\n",
                Percentile(oursEach, 0.9), Percentile(plainEach, 0.9), Over(oursEach, 1.5),
                Over(plainEach, 1.5), oursEach.size());
    std::printf("  a Rebuild asking about 10,003 tracks: ours %.1f s, bound %.1f s\n", o * 10.003,
                p * 10.003);
    const double asked = static_cast<double>(options.Rounds) * options.Questions;
    std::printf("the bound's question, step by step (mean):\n");
    std::printf(
        "  socket %.1f us, connect %.1f us, send %.1f us, receive to the close %.1f us, close %.1f us\n",
        steps.Socket / asked * 1e6, steps.Connect / asked * 1e6, steps.Send / asked * 1e6,
        steps.Receive / asked * 1e6, steps.Close / asked * 1e6);

    std::printf("file calls on this system (mean per call over %d runs, in %s):\n", options.Calls,
                tempFolder.c_str());
    PrintCosts(bench::TimeFileCalls(tempFolder, options.Calls));
    std::printf("socket calls of a non-blocking client (mean per question over %d runs):\n", options.Calls);
    PrintCosts(bench::TimeSocketCalls(port, options.Calls));
    {
        const auto start = Clock::now();
        for (int i = 0; i < options.Calls; ++i) {
            std::thread([] {}).join();
        }
        std::printf("  %-74s %9.1f us\n", "thread start + join",
                    std::chrono::duration<double, std::micro>(Clock::now() - start).count() / options.Calls);
    }
    const std::size_t left = RequestFilesIn(temp);
    std::printf("request files left in the temporary folder: %zu\n", left);

    fs::current_path(home);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return left == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Options options = ReadOptions(argc, argv);
        return options.Serve ? Serve() : Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_site_questions: %s\n", e.what());
        return 2;
    }
}
