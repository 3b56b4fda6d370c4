#include "app/MainForm.h"

#include "app/TrackEntries.h"
#include "net/Base64.h"
#include "tracks/OnlineUser.h"
#include "tracks/ReplyLines.h"
#include "tracks/TrackDatabase.h"
#include "tracks/TrackList.h"
#include "tracks/TrackSharing.h"
#include "ui/Desktop.h"

#include <memory>

// The right half of the Tracks panel: publishing the installed national tracks and finding the tracks the
// chosen members also have.
namespace zvr {

namespace {

// The numbers of the common-tracks answer, every line read before any entry is marked, so that a damaged
// answer leaves the list as it was.
std::vector<std::int32_t> CommonTrackCodes(const std::vector<std::string>& lines) {
    std::vector<std::int32_t> codes;
    codes.reserve(lines.size());
    for (const std::string& line : lines)
        codes.push_back(ParseCommonTrackLine(line));
    return codes;
}

} // namespace

void TfrmMain::Button4Click(TObject*) {
    const TBusyScope busy = TracksBusy();
    ShowStatus("Publishing your track list and retrieving active members");

    ClearCommonMarks(*lbTrackList);
    // Always the national tracks, whichever type the panel shows: those are the ones members race together.
    const std::string trackList =
        PublishedTrackList(TTrackDatabase(Files, TrackPlaces("NATIONAL").DatabaseFile()).Read());
    const std::string query = Site.TrackListPage + "?NM=" + EncodeBase64(cbProfiles->Text()) +
                              "&PW=" + EncodeBase64(edMemPass->Text) + "&TI=" + EncodeBase64(trackList);
    cblOnlineMem->Items.Clear();

    const std::optional<std::string> answer = TrackSiteRequest(*this, query);
    if (!answer) {
        ShowStatus("Unable to post tracks to site");
    } else {
        const std::vector<std::string> lines = SplitReplyLines(*answer);
        ShowStatus(std::to_string(lines.size()) + " active members found");
        AddActiveMembers(lines, [this](std::unique_ptr<TOnlineUser> member) {
            std::string name = member->MemberName;
            cblOnlineMem->Items.AddObject(std::move(name), std::move(member));
        });
    }
}

void TfrmMain::Button3Click(TObject*) {
    std::string type;
    if (!GetTrackTypeFolder(type))
        return;
    RebuildTrackList(false);

    std::vector<std::int32_t> memberIds;
    for (int index = 0; index < cblOnlineMem->Items.Count(); ++index)
        if (cblOnlineMem->Checked(index))
            if (const TOnlineUser* member = cblOnlineMem->Items.ObjectAs<TOnlineUser>(index))
                memberIds.push_back(member->MemberId);
    if (memberIds.empty()) {
        ShowStatus("Must select check at least one member");
        return;
    }

    ShowStatus("Retrieving common track list");
    const TBusyScope busy = TracksBusy();
    ClearCommonMarks(*lbTrackList);

    const std::string query = Site.CommonTracksPage + "?NM=" + EncodeBase64(cbProfiles->Text()) +
                              "&PW=" + EncodeBase64(edMemPass->Text) + "&TT=" + EncodeBase64(type) +
                              "&CTM=" + EncodeBase64(CommonMemberList(memberIds));
    const std::optional<std::string> answer = TrackSiteRequest(*this, query);
    if (!answer) {
        ShowStatus("Unable to retrieve common tracks");
    } else if (answer->empty()) {
        ShowStatus("No common tracks were found");
    } else {
        const std::vector<std::string> lines = SplitReplyLines(*answer);
        ShowStatus(std::to_string(lines.size()) + " common tracks were found");
        const std::vector<std::int32_t> codes = CommonTrackCodes(lines);
        for (std::int32_t code : codes) {
            // -1 is how the database marks a track the site has not numbered, never a track of the site's.
            if (code == -1)
                continue;
            for (int index = 0; index < lbTrackList->Items.Count(); ++index) {
                TTrackObj* track = TrackAt(*lbTrackList, index);
                if (track == nullptr || track->Rec.TrackCode != code)
                    continue;
                track->Common = 1;
                if (track->Rec.TrackStatus == tsInstalled)
                    lbTrackList->Items.SetString(index, CommonTrackSortKey(track->Rec));
            }
        }
        lbTrackList->Repaint();
    }

    lbTrackList->Sort();
}

} // namespace zvr
