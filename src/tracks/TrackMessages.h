#pragma once

#include "net/HeldText.h"

#include <cstddef>
#include <string>

// The track manager's own status messages. Their wording is held base64-encoded in the program and revealed
// where it is shown.
namespace zvr::texts::tracks {

// Followed by the file's name: a track file whose name the database cannot hold.
inline constexpr auto kNameTooLong =
    HeldText{"Track file not recorded, its name is longer than 100 characters: "};

// After the count of records the track database could not read (SkippedRecordsText).
inline constexpr auto kRecordsSkipped = HeldText{" left out of the list"};
// Then, once a rebuild has kept them aside, the side file.
inline constexpr auto kRecordsKeptIn = HeldText{", their bytes are kept in "};

// The track list's own lines, in the order the actions use them.
inline constexpr auto kRebuildStarted = HeldText{"Rebuilding track list started"};
inline constexpr auto kRefreshFinished = HeldText{"Refreshing track list finished"};
inline constexpr auto kChooseTrackType = HeldText{"Must select nationals or supercross first"};
// Followed by the track file's name, ": " and why the file system refused.
inline constexpr auto kMoveFailed = HeldText{"Unable to move track"};
inline constexpr auto kDeleteFailed = HeldText{"Unable to delete track"};
inline constexpr auto kDatabaseNotUpdated = HeldText{"Unable to update the track database"};
// Followed by the folder.
inline constexpr auto kBackupFolderNotMade = HeldText{"Unable to create the backup folder "};

// Looking up a track on the league site.
inline constexpr auto kInfoNotPosted =
    HeldText{"Unable to retrieve track info from server - problem posting!"};
inline constexpr auto kInfoBadData = HeldText{"Unable to retrieve track info from server, bad data!"};
inline constexpr auto kInfoNoDetail = HeldText{"Unable to retrieve track detail - verify logon credentials!"};

// Sharing the track list with other members.
inline constexpr auto kPublishing = HeldText{"Publishing your track list and retrieving active members"};
inline constexpr auto kNotPublished = HeldText{"Unable to post tracks to site"};
// After the count.
inline constexpr auto kMembersFound = HeldText{" active members found"};
inline constexpr auto kChooseMember = HeldText{"Must select check at least one member"};
inline constexpr auto kRetrievingCommon = HeldText{"Retrieving common track list"};
inline constexpr auto kCommonNotRetrieved = HeldText{"Unable to retrieve common tracks"};
inline constexpr auto kNoCommonTracks = HeldText{"No common tracks were found"};
// After the count.
inline constexpr auto kCommonFound = HeldText{" common tracks were found"};
// After the busy line.
inline constexpr auto kTryAgainLater = HeldText{", try again when it has ended"};

// Replies of the site the track manager cannot read; they end the operation as its error line.
// Followed by the line, quoted.
inline constexpr auto kMemberLineUnreadable =
    HeldText{"The server sent a member line without its separators: "};
// "The server sent " + the text, quoted + what it was to be.
inline constexpr auto kServerSent = HeldText{"The server sent "};
inline constexpr auto kNotAMemberNumber = HeldText{" as a member number, which is not an integer"};
inline constexpr auto kNotACommonTrackNumber = HeldText{" as a common track number, which is not an integer"};
inline constexpr auto kNotATrackNumber = HeldText{" as a track number, which is not an integer"};

} // namespace zvr::texts::tracks

namespace zvr {

// "2 unreadable track records left out of the list", and once they are kept aside
// ", their bytes are kept in C:\...\NATIONAL.DAT.damaged".
inline std::string SkippedRecordsText(std::size_t count, const std::string& keptAs) {
    std::string text = std::to_string(count) +
                       (count == 1 ? " unreadable track record" : " unreadable track records") +
                       texts::tracks::kRecordsSkipped.Reveal();
    if (!keptAs.empty())
        text += texts::tracks::kRecordsKeptIn.Reveal() + keptAs;
    return text;
}

} // namespace zvr
