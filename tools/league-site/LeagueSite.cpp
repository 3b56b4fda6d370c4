/*
 * Runs LeagueService behind an httplib server. The constructor prepares the schema, seeds the
 * tracks and, in demo mode, the members, then Route registers one exact-path handler per page.
 * Each route handler that calls the service holds mutex_, which keeps the calls serialised over
 * the one connection, as the service requires. Bind picks or checks the port, and Run serves only
 * after a successful Bind, until Stop.
 */
#include "league-site/LeagueSite.h"

#include "league-site/LeagueSchema.h"

#include <httplib.h>

#include "platform/Sockets.h"

#include <regex>
#include <stdexcept>

namespace zvr {

namespace {

// The recorder limits a query's body to 31,999 bytes; anything far beyond is not from it.
constexpr std::size_t kMaxBody = 256 * 1024;

// httplib routes are regular expressions, so every special character is escaped with "$&"
// reinserting it. For example, "/track.php" becomes "/track\.php", and the '.' no longer matches
// any character.
std::string ExactPattern(const std::string& path) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(path, special, R"(\$&)");
}

void Answer(httplib::Response& res, const SiteAnswer& answer) {
    res.status = answer.Status;
    res.set_content(answer.Body, answer.ContentType.c_str());
}

// "http://host:port" as the client reached us. The recorder's Host line carries no port.
std::string Origin(const httplib::Request& req) {
    std::string host = req.get_header_value("Host");
    if (host.empty()) {
        host = req.local_addr;
    }
    if (host.find(':') == std::string::npos || host.back() == ']') {
        host += ":" + std::to_string(req.local_port);
    }
    return "http://" + host;
}

} // namespace

LeagueSite::LeagueSite(LeagueSiteOptions options)
    : options_(std::move(options)), db_(options_.Database), service_(db_, MakeSitePaths(options_.BasePath)),
      server_(std::make_unique<httplib::Server>()) {
    // The schema must exist before the seeding inserts rows.
    PrepareLeagueSchema(db_);
    SeedLeagueTracks(db_);
    if (options_.Demo) {
        demo_ = SeedDemoMembers(db_);
    }
    Route();
}

LeagueSite::~LeagueSite() {
    Stop();
}

void LeagueSite::Route() {
    httplib::Server& server = *server_;
    const SitePaths& paths = service_.Paths();
    // The request size limit matches kMaxBody, which the POST readers also enforce on the bytes
    // they gather.
    server.set_payload_max_length(kMaxBody);
    // A restarted site must get its port back at once, and a second site must not share it.
    server.set_socket_options([](auto sock) { zvr::platform::UseExclusiveReusableAddress(sock); });
    // The member pages carry the password in their address: it must not leave in a Referer.
    server.set_default_headers({{"Referrer-Policy", "no-referrer"}, {"X-Content-Type-Options", "nosniff"}});

    using Page = SiteAnswer (LeagueService::*)(std::string_view);
    // The lambda captures server by reference and is used only while Route runs. Each handler it
    // registers keeps this and the member-function pointer.
    const auto get = [&](const std::string& path, Page page) {
        server.Get(ExactPattern(path), [this, page](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            Answer(res, (service_.*page)(req.target));
        });
    };
    // Home takes no address, so it is registered directly rather than through get.
    server.Get(ExactPattern(paths.Home), [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        Answer(res, service_.Home());
    });
    get(paths.Help, &LeagueService::Help);
    get(paths.RecorderHome, &LeagueService::RecorderHome);
    get(paths.MemberInfo, &LeagueService::MemberInfo);
    get(paths.TournamentInfo, &LeagueService::TournamentInfo);
    get(paths.RecordingStopped, &LeagueService::RecordingStopped);
    get(paths.TrackRecords, &LeagueService::TrackRecords);

    // Read through a content reader: a body labelled as a form would otherwise be parsed as one (and
    // refused beyond 8 KB) before we see it.
    using Post = std::function<SiteAnswer(std::string_view body, const httplib::Request& req)>;
    // The reader stops once the gathered body passes kMaxBody, and such a request gets TooLarge.
    // The lock is taken only after the body has been read, so a slow upload does not hold up other
    // requests.
    const auto post = [&](const std::string& path, Post answer) {
        server.Post(ExactPattern(path), [this, answer](const httplib::Request& req, httplib::Response& res,
                                                       const httplib::ContentReader& reader) {
            std::string body;
            const bool whole = reader([&body](const char* data, std::size_t size) {
                body.append(data, size);
                return body.size() <= kMaxBody;
            });
            std::lock_guard lock(mutex_);
            Answer(res, whole ? answer(body, req) : service_.TooLarge());
        });
    };
    post(paths.RaceReport, [this](std::string_view body, const httplib::Request& req) {
        return service_.RaceReport(body, Origin(req));
    });
    post(paths.TrackInfo,
         [this](std::string_view body, const httplib::Request&) { return service_.TrackInfo(body); });
    post(paths.TrackList,
         [this](std::string_view body, const httplib::Request&) { return service_.TrackList(body); });
    post(paths.CommonTracks,
         [this](std::string_view body, const httplib::Request&) { return service_.CommonTracks(body); });

    // A handler that already wrote a body, such as a service 404, keeps it. Otherwise the NotFound
    // page is filled in and the original status is put back, so a 405 stays a 405.
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([this](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            const int status = res.status;
            std::lock_guard lock(mutex_);
            Answer(res, service_.NotFound());
            res.status = status;
            return httplib::Server::HandlerResponse::Handled;
        }));
    // The error is logged with the method and path, and the reply is ServerError's fixed page,
    // which needs no database.
    server.set_exception_handler(
        [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
            std::string what = "unknown error";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            if (options_.Log) {
                options_.Log("error in " + req.method + " " + req.path + ": " + what);
            }
            Answer(res, service_.ServerError());
        });
    if (options_.Log) {
        server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            options_.Log(req.method + " " + req.path + " " + std::to_string(res.status));
        });
    }
}

// Port 0 lets the system choose a free port and returns it. A failed bind on either path throws,
// and the message names the port asked for.
int LeagueSite::Bind() {
    int port = options_.Port;
    if (port == 0) {
        port = server_->bind_to_any_port(options_.Host);
    } else if (!server_->bind_to_port(options_.Host, port)) {
        port = -1;
    }
    if (port <= 0) {
        throw std::runtime_error("Cannot listen on " + options_.Host + ":" + std::to_string(options_.Port));
    }
    bound_ = true;
    return port;
}

// Blocks while serving until Stop is called. It does nothing when Bind has not succeeded.
void LeagueSite::Run() {
    if (bound_) {
        server_->listen_after_bind();
    }
}

bool LeagueSite::Running() const {
    return server_->is_running();
}

void LeagueSite::Stop() {
    server_->stop();
}

} // namespace zvr
