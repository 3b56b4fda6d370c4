/*
 * Checks that DecodeSiteAddresses makes each page address by adding a non-empty path to the given
 * base, that the record page name ends in ".htm", and that an empty input falls back to a loopback
 * base on port 8077.
 */
#include "app/SiteAddresses.h"

#include <gtest/gtest.h>

#include <string>

namespace zvr {
namespace {

TEST(TSiteAddresses, PagesFollowTheBaseAddress) {
    const TSiteAddresses site = DecodeSiteAddresses("http://league.test:8080/zvr/");
    EXPECT_EQ(site.Base, "http://league.test:8080/zvr/");
    for (const std::string* page :
         {&site.HelpPage, &site.RecorderHomePage, &site.RaceReportPage, &site.TournamentInfoPage,
          &site.MemberInfoPage, &site.RecordingStoppedPage, &site.CommonTracksPage, &site.TrackListPage,
          &site.TrackInfoPage, &site.TrackRecordsPage}) {
        // rfind at position 0 returns 0 only when the page starts with the base.
        EXPECT_EQ(page->rfind(site.Base, 0), 0u) << *page;
        EXPECT_GT(page->size(), site.Base.size()) << *page;
    }
    EXPECT_EQ(site.TrackInfoPage, "http://league.test:8080/zvr/track-info");
    EXPECT_EQ(site.RecordPageName.substr(site.RecordPageName.size() - 4), ".htm");
    EXPECT_EQ(DecodeSiteAddresses("").Base, "http://127.0.0.1:8077/");
}

} // namespace
} // namespace zvr
