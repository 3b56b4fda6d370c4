#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace zvr::test {

// A league site on 127.0.0.1 (a real HTTP server on a free port) that keeps every request it receives and
// answers each page with the reply set for it, or with the default reply.
class FakeSite {
  public:
    FakeSite();
    virtual ~FakeSite();
    FakeSite(const FakeSite&) = delete;
    FakeSite& operator=(const FakeSite&) = delete;

    struct Request {
        std::string Method;
        std::string Path;
        std::string Page; // the path without its "/": "track-info", "post-race", ...
        std::string Body;
        // The posted values, each base64-decoded (split at the first "=": base64 padding is the value's).
        std::map<std::string, std::string> Values;
    };
    using Replier = std::function<std::string(const Request&)>;

    // "http://127.0.0.1:<port>/".
    std::string Base() const;
    std::vector<Request> Requests() const;
    std::vector<Request> Requests(const std::string& page) const;

    // The reply for every page without one of its own.
    void SetReply(std::string body);
    void SetReply(const std::string& page, std::string body);
    // The reply for the page computed from the request (under the site's lock: it must not call back).
    void SetReplier(const std::string& page, Replier replier);
    // The HTTP status of every answer from now on (200 unless set).
    void SetStatus(int status);
    // Runs on the server's thread before each answer.
    void SetBeforeReply(std::function<void()> hook);
    // Stops listening: every later connection is refused.
    void Close();

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::string reply_ = "<html><body>posted</body></html>";
    std::map<std::string, Replier> pageReplies_;
    std::function<void()> beforeReply_;
    int status_ = 200;
};

// The values of a posted site query (KEY=base64&...), each decoded.
std::map<std::string, std::string> QueryValues(const std::string& body);

} // namespace zvr::test
