/*
 * Builds each league site address by appending a page name, as revealed from its held form, to one
 * base address; only the record page name is kept without the base.
 */
#include "app/SiteAddresses.h"

#include "BuildConfig.h"
#include "net/HeldText.h"

namespace zvr {

namespace {
constexpr HeldText kBase{ZVR_SITE_BASE_TEXT};
constexpr HeldText kHelpPage{"help"};
constexpr HeldText kRecorderHomePage{"recorder"};
constexpr HeldText kRaceReportPage{"report"};
constexpr HeldText kTournamentInfoPage{"tournament"};
constexpr HeldText kMemberInfoPage{"member"};
constexpr HeldText kRecordingStoppedPage{"stopped"};
constexpr HeldText kCommonTracksPage{"common-tracks"};
constexpr HeldText kTrackListPage{"track-list"};
constexpr HeldText kTrackInfoPage{"track-info"};
constexpr HeldText kTrackRecordsPage{"track-records"};
constexpr HeldText kRecordPageName{"zvrrecords.htm"};
} // namespace

TSiteAddresses DecodeSiteAddresses(const std::string& baseOverride) {
    TSiteAddresses site;
    // Page names are joined with no separator, so the base, whether built in or given, must end
    // where a page name can follow directly.
    site.Base = baseOverride.empty() ? kBase.Reveal() : baseOverride;
    site.HelpPage = site.Base + kHelpPage.Reveal();
    site.RecorderHomePage = site.Base + kRecorderHomePage.Reveal();
    site.RaceReportPage = site.Base + kRaceReportPage.Reveal();
    site.TournamentInfoPage = site.Base + kTournamentInfoPage.Reveal();
    site.MemberInfoPage = site.Base + kMemberInfoPage.Reveal();
    site.RecordingStoppedPage = site.Base + kRecordingStoppedPage.Reveal();
    site.CommonTracksPage = site.Base + kCommonTracksPage.Reveal();
    site.TrackListPage = site.Base + kTrackListPage.Reveal();
    site.TrackInfoPage = site.Base + kTrackInfoPage.Reveal();
    site.TrackRecordsPage = site.Base + kTrackRecordsPage.Reveal();
    // RecordPageName stays a bare file name, not an address.
    site.RecordPageName = kRecordPageName.Reveal();
    return site;
}

} // namespace zvr
