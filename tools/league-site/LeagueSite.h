#pragma once

#include "league-site/DemoLeague.h"
#include "league-site/LeagueService.h"
#include "league-site/SqliteDb.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace zvr {

struct LeagueSiteOptions {
    std::filesystem::path Database = "zvr-league.db";
    std::string Host = "127.0.0.1";
    int Port = 8077; // 0: any free port
    std::string BasePath = "/";
    // A new league gets the demo members (the sample tracks it gets in any case).
    bool Demo = true;
    // One line per request: method, path (never the query, which carries passwords) and status.
    std::function<void(const std::string&)> Log;
};

// The reference league site over HTTP: every page at the base path followed by its page name, as the
// recorder is built to ask. The recorder speaks HTTP/1.0 and posts its queries raw ("K=base64&..." with CR
// LF inside long values, labelled as a form): the site reads those bodies itself rather than as a form.
// Requests are served on a pool of threads; the database is used by one of them at a time.
class LeagueSite {
  public:
    // Opens (or makes) the database and seeds a new league. Throws on a database that cannot be used.
    explicit LeagueSite(LeagueSiteOptions options);
    ~LeagueSite();
    LeagueSite(const LeagueSite&) = delete;
    LeagueSite& operator=(const LeagueSite&) = delete;

    // The demo log-on when this start made it.
    const std::optional<DemoLogOn>& DemoMade() const { return demo_; }

    // Takes the port; returns it (the free one chosen for port 0). Throws std::runtime_error when taken.
    int Bind();
    // Serves until Stop; returns at once when Bind was not called.
    void Run();
    bool Running() const;
    // Ends Run; callable from any thread.
    void Stop();

  private:
    void Route();

    LeagueSiteOptions options_;
    std::mutex mutex_;
    SqliteDb db_;
    LeagueService service_;
    std::optional<DemoLogOn> demo_;
    std::unique_ptr<httplib::Server> server_;
    bool bound_ = false;
};

} // namespace zvr
