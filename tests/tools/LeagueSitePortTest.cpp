#include "ToolsTestSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <stdexcept>

namespace zvr::test {
namespace {

LeagueSiteOptions OnPort(const std::filesystem::path& db, int port) {
    LeagueSiteOptions options;
    options.Database = db;
    options.Port = port;
    options.Demo = false;
    return options;
}

// The demo and the browser tests restart the site on the one port the recorder is built for: a restarted
// site must get the port back at once, while the connections it closed still wait out TIME_WAIT, and a second
// site must never listen beside a running one (it would take half of the requests).
TEST(LeagueSitePort, ASecondSiteIsRefusedAndARestartedOneGetsThePortBack) {
    TempDir dir;
    int port = 0;
    {
        RunningSite first(dir.Path() / "league.db", false);
        port = first.Port();
        // A served request leaves the site's side of the connection in TIME_WAIT once it closes.
        httplib::Client client("127.0.0.1", port);
        auto reply = client.Get("/");
        ASSERT_TRUE(reply);

        LeagueSite second(OnPort(dir.Path() / "second.db", port));
        EXPECT_THROW(second.Bind(), std::runtime_error);
    }
    LeagueSite restarted(OnPort(dir.Path() / "league.db", port));
    EXPECT_EQ(restarted.Bind(), port);
}

} // namespace
} // namespace zvr::test
