/*
 * Runs a local HTTP server on a background thread, and one handler answers every GET and POST
 * path. The handler records each request with its posted values decoded by QueryValues. It picks
 * the status, hook and reply under one mutex, so the setters may run from the test thread at any
 * time. It then runs the hook and answers outside the lock.
 */
#include "support/FakeSite.h"

#include "net/Base64.h"

#include <httplib.h>

#include <chrono>

namespace zvr::test {

// Splits at each "&" and then each pair at its first "=". Pairs without "=" are dropped, a
// repeated key keeps its last value, and an empty body gives an empty map. For "A=eA==&B", only A
// is kept, decoded from "eA==".
std::map<std::string, std::string> QueryValues(const std::string& body) {
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        const std::string pair = body.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos) {
            values[pair.substr(0, equals)] = DecodeBase64(pair.substr(equals + 1));
        }
        start = end + 1;
    }
    return values;
}

FakeSite::FakeSite() : server_(std::make_unique<httplib::Server>()) {
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        std::function<void()> hook;
        std::string reply;
        int status = 200;
        {
            std::lock_guard lock(mutex_);
            // The guarded substr matters because an empty path would make substr(1) throw; here it
            // yields an empty Page.
            Request kept{request.method, request.path, request.path.substr(request.path.empty() ? 0 : 1),
                         request.body, QueryValues(request.body)};
            requests_.push_back(kept);
            hook = beforeReply_;
            status = status_;
            const auto own = pageReplies_.find(kept.Page);
            // A page's own replier wins over the default reply, and it runs here, under the lock.
            reply = own == pageReplies_.end() ? reply_ : own->second(kept);
        }
        // Runs unlocked so the hook may call the setters without deadlocking.
        if (hook) {
            hook();
        }
        response.status = status;
        response.set_content(reply, "text/html");
    };
    server_->Post(".*", handler);
    server_->Get(".*", handler);
    port_ = server_->bind_to_any_port("127.0.0.1");
    // Bound and listening already: connections wait in the backlog until the thread accepts them. Waiting for
    // the accept loop keeps Close from racing its start.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Polls at most 10000 times, about ten seconds, and then goes on even if the accept loop never
    // started.
    for (int waited = 0; !server_->is_running() && waited < 10000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void FakeSite::SetStatus(int status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

FakeSite::~FakeSite() {
    Close();
}

void FakeSite::Close() {
    server_->stop();
    // The thread is joined only once: afterwards it is not joinable, so the destructor's second
    // Close skips the join.
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::string FakeSite::Base() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

std::vector<FakeSite::Request> FakeSite::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<FakeSite::Request> FakeSite::Requests(const std::string& page) const {
    std::vector<Request> found;
    // Filters a copied snapshot, so the lock is not held while matching.
    for (const Request& request : Requests()) {
        if (request.Page == page) {
            found.push_back(request);
        }
    }
    return found;
}

void FakeSite::SetReply(std::string body) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(body);
}

void FakeSite::SetReply(const std::string& page, std::string body) {
    SetReplier(page, [body = std::move(body)](const Request&) { return body; });
}

void FakeSite::SetReplier(const std::string& page, Replier replier) {
    std::lock_guard lock(mutex_);
    pageReplies_[page] = std::move(replier);
}

void FakeSite::SetBeforeReply(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    beforeReply_ = std::move(hook);
}

} // namespace zvr::test
