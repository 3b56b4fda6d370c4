#pragma once

#include "league-site/LeagueSite.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zvr::test {

// The league site serving on a free loopback port from a thread of its own, with its database in `dbFile`.
class RunningSite {
  public:
    explicit RunningSite(const std::filesystem::path& dbFile, bool demo = true);
    ~RunningSite();
    RunningSite(const RunningSite&) = delete;
    RunningSite& operator=(const RunningSite&) = delete;

    LeagueSite& Site() { return site_; }
    int Port() const { return port_; }
    // "http://127.0.0.1:port" + path.
    std::string Url(const std::string& path) const;

  private:
    LeagueSite site_;
    int port_;
    std::thread thread_;
};

// A query's part after "?" as the recorder builds it: KEY=base64(value) joined with "&".
using Fields = std::vector<std::pair<std::string, std::string>>;
std::string SiteBody(const Fields& fields);

// What the site answered.
struct Reply {
    int Status = 0;
    std::string Body;
};

// Posts a body exactly as the recorder's site request does: through the program's own HTTP client, one
// HTTP/1.0 request on a fresh connection, the body taken from a temporary file.
Reply ProgramPost(const std::string& url, const std::string& body);

// A GET with cpp-httplib's client. With urlEncode it escapes the target as a browser would ("+" as %2B,
// line breaks as %0D%0A); without, the target goes out as given.
Reply Get(int port, const std::string& target, bool urlEncode = true);

} // namespace zvr::test
