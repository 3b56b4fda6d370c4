/*
 * Helpers for tests that talk to the league site. RunningSite binds the site to a free loopback
 * port, runs it on its own thread and waits until it reports running; its destructor stops it and
 * joins that thread. SiteBody builds the recorder's field encoding, ProgramPost posts through the
 * program's own HTTP client, and Get uses cpp-httplib.
 */
#include "ToolsTestSupport.h"

#include "net/Base64.h"
#include "net/HttpClient.h"
#include "platform/EventLoop.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <random>
#include <stdexcept>

namespace zvr::test {

namespace fs = std::filesystem;

namespace {

// Port 0 lets Bind pick a free port, whose number the constructor keeps.
LeagueSiteOptions SiteOptions(const fs::path& dbFile, bool demo) {
    LeagueSiteOptions options;
    options.Database = dbFile;
    options.Port = 0;
    options.Demo = demo;
    return options;
}

} // namespace

// The members are built in declaration order, so Bind has run and port_ is known before the thread
// starts Run.
RunningSite::RunningSite(const fs::path& dbFile, bool demo)
    : site_(SiteOptions(dbFile, demo)), port_(site_.Bind()), thread_([this] { site_.Run(); }) {
    // Stop does nothing before the server runs: wait for it (generously, the machine may be loaded).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // If the deadline passes, the constructor still returns and the test goes on against a site
    // that may not be up.
    while (!site_.Running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

RunningSite::~RunningSite() {
    site_.Stop();
    thread_.join();
}

std::string RunningSite::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string SiteBody(const Fields& fields) {
    std::string body;
    for (const auto& [key, value] : fields) {
        // Only the values are Base64-encoded; the keys go out as given, and no "&" comes before
        // the first pair.
        body += (body.empty() ? "" : "&") + key + "=" + EncodeBase64(value);
    }
    return body;
}

Reply ProgramPost(const std::string& url, const std::string& body) {
    TempDir dir;
    const fs::path bodyFile = dir.Path() / "ZVR1.tmp";
    std::ofstream(bodyFile, std::ios::binary) << body;
    platform::EventLoop loop;
    THttpClient http(loop);
    http.OutputFileMode = true;
    http.Header = (dir.Path() / "Head.txt").string();
    http.Post(url, bodyFile.string());
    // Only the status code and the body are returned to the caller.
    return {http.StatusCode(), http.Body};
}

Reply Get(int port, const std::string& target, bool urlEncode) {
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(urlEncode);
    client.set_read_timeout(60, 0);
    const auto result = client.Get(target.c_str());
    // A transport failure, such as no connection or a timeout, throws and names the target; an
    // HTTP error status is still returned as a Reply.
    if (!result) {
        throw std::runtime_error("GET " + target + " failed");
    }
    return {result->status, result->body};
}

} // namespace zvr::test
