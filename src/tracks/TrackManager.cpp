#include "tracks/TrackManager.h"

#include "net/Base64.h"
#include "tracks/OnlineUser.h"
#include "tracks/ReplyLines.h"
#include "tracks/TrackDatabase.h"
#include "tracks/TrackEntries.h"
#include "tracks/TrackError.h"
#include "tracks/TrackInfoLookup.h"
#include "tracks/TrackMessages.h"
#include "tracks/TrackObj.h"
#include "tracks/TrackRebuild.h"
#include "tracks/TrackSharing.h"
#include "tracks/TrackTypeFolder.h"
#include "tracks/TrackWaitDialog.h"
#include "ui/MessageBox.h"

#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

namespace zvr {

TTrackManager::TTrackManager(TTrackManagerParts parts) : parts_(std::move(parts)) {}

void TTrackManager::Attach(TTrackPanelView view) {
    view_ = view;
}

TBusyScope TTrackManager::Busy() {
    return TBusyScope(parts_.Screen.Screen, parts_.SetControlsEnabled);
}

// A request meeting one that is running (a race report being posted while the loop serves this click)
// ends the operation with a line that says why, rather than passing for a failed lookup.
std::optional<std::string> TTrackManager::SiteRequest(const std::string& query) {
    if (parts_.Site.Busy()) {
        throw ETrackError(PostResultText(TPostResult{TPostOutcome::Busy, 0}) +
                          texts::tracks::kTryAgainLater.Reveal());
    }
    if (!parts_.Site.Send(query)) {
        return std::nullopt;
    }
    return parts_.Site.Reply();
}

bool TTrackManager::TypeFolder(std::string& name) {
    return GetTrackTypeFolder(view_.Type->ItemIndex(), name, parts_.ShowStatus);
}

TTrackPlaces TTrackManager::Places(const std::string& typeFolder) const {
    return TTrackPlaces(parts_.AppDir(), parts_.GameDir(), typeFolder);
}

bool TTrackManager::UpdateTrackRecord(const TTrackRec& rec) {
    std::string type;
    if (!TypeFolder(type)) {
        return false;
    }
    return TTrackDatabase(parts_.Files, Places(type).DatabaseFile()).UpdateTrackRecord(rec);
}

bool TTrackManager::RemoveTrackRecord(const TTrackRec& rec) {
    std::string type;
    if (!TypeFolder(type)) {
        return false;
    }
    return TTrackDatabase(parts_.Files, Places(type).DatabaseFile()).RemoveTrackRecord(rec);
}

void TTrackManager::LoadList() {
    LoadList(nullptr);
}

void TTrackManager::LoadList(const std::vector<TTrackRec>* stored) {
    const std::string type = TrackTypeFolderOf(view_.Type->ItemIndex());
    if (type.empty()) {
        return;
    }
    parts_.Screen.Screen.Cursor = crHourGlass;
    TListItems& items = view_.List->Items;
    Counts = TTrackCounts{};

    const TTrackFilter filter{view_.ShowInstalled->Checked(), view_.ShowBackedUp->Checked(),
                              view_.ShowDeleted->Checked()};
    TTrackDatabase::TContent content;
    if (stored == nullptr) {
        try {
            content = TTrackDatabase(parts_.Files, Places(type).DatabaseFile()).Load();
        } catch (...) {
            items.Clear();
            throw;
        }
        if (content.Skipped > 0) {
            parts_.ShowStatus(SkippedRecordsText(content.Skipped, std::string()), TSeverity::Warning);
        }
        stored = &content.Recs;
    }
    // The list made anew, keeping each entry it holds that is what the new one would be (a filter box's
    // click hides or shows a few entries of thousands; only those are drawn again). An entry whose track
    // the list no longer shows goes; anything else that stands before the next listed track stays for a
    // later one to match, and the listed track comes in new before it.
    std::vector<TListItems::TShapedEntry> shaped;
    shaped.reserve(stored->size());
    const int held = items.Count();
    int at = 0;
    Counts = order_.List(*stored, filter, [&](const std::string& key, const TTrackRec& rec) {
        for (; at < held; ++at) {
            const TTrackObj* track = items.ObjectAs<TTrackObj>(at);
            if (track != nullptr && track->Common == 0 && SameRecordBytes(track->Rec, rec) &&
                items[at] == key) {
                shaped.push_back({at++, {}});
                return;
            }
            if (track != nullptr && filter.Shows(track->Rec.TrackStatus)) {
                break;
            }
        }
        auto track = std::make_unique<TTrackObj>();
        track->Rec = rec;
        shaped.push_back({-1, {key, std::move(track)}});
    });
    items.Reshape(std::move(shaped));

    view_.InstalledCount->Caption = std::to_string(Counts.InstalledCount);
    view_.BackupCount->Caption = std::to_string(Counts.BackupCount);
    view_.DeletedCount->Caption = std::to_string(Counts.DeletedCount);
    parts_.Screen.Screen.Cursor = crDefault;
}

void TTrackManager::Rebuild(bool askSite) {
    const std::string type = TrackTypeFolderOf(view_.Type->ItemIndex());
    if (type.empty()) {
        return;
    }
    const TBusyScope busy = Busy();

    TTrackRebuild rebuild(TTrackRebuildParts{
        parts_.Files,
        [this](const std::string& trackFile, std::uint32_t crc, std::int32_t& code, char(&name)[101]) {
            return GetTrackInfo(trackFile, crc, code, name);
        },
        [this] { return std::make_unique<TTrackWaitDialog>(parts_.Screen); },
        [this] { parts_.Screen.Loop().ProcessMessages(); },
        parts_.ShowStatus,
    });
    rebuild.Rebuild(Places(type), askSite, std::move(recordsRoom_));
    // The list of what the rebuild has just written, not read back, unless the type changed meanwhile.
    LoadList(TrackTypeFolderOf(view_.Type->ItemIndex()) == type ? &rebuild.Records() : nullptr);
    recordsRoom_ = rebuild.TakeRecords();

    parts_.ShowStatus(texts::tracks::kRefreshFinished.Reveal(), TSeverity::Information);
}

bool TTrackManager::GetTrackInfo(const std::string& trackFile, std::uint32_t crc, std::int32_t& code,
                                 char (&name)[101]) {
    const TTrackMember member = parts_.Member();
    const TTrackInfoLookup lookup(
        parts_.Pages().TrackInfo, member.Name, member.Password,
        [this](const std::string& query) { return SiteRequest(query); }, parts_.ShowStatus);
    return lookup.GetTrackInfo(trackFile, crc, code, name);
}

namespace {

// Moves of a track file overwrite what is at the target, as the game's own folders hold one file per name.
// A target that stays in the way is the reason the move then fails.
bool MoveTrackFile(const platform::FileSystem& files, const std::string& source, const std::string& target,
                   std::error_code& reason) {
    if (files.FileExists(target)) {
        files.SetArchiveOnly(target);
        files.DeleteFile(target);
    }
    files.SetArchiveOnly(source);
    return files.MoveFile(source, target, reason);
}

// "Unable to move track Hill_Climb: permission denied".
std::string TrackFailureText(const std::string& failure, const TTrackRec& rec,
                             const std::error_code& reason) {
    return failure + " " + GetTrackFile(rec) + ": " + platform::ReasonText(reason);
}

// What a lookup of "Update Track Data" leaves in the entry. The site answering with a number and name
// replaces them; a lookup that fails (site out of reach, log-on refused, the site no longer knowing the
// track) keeps a number and name the track already had, so a passing failure cannot wipe what an earlier
// lookup found. A track still without a number takes what the lookup left, "N/A" included.
// "N/A" is the site's own word that the track has no number: it clears a known one. Only a lookup that
// failed keeps what was known.
void StoreLookup(TTrackRec& rec, bool named, std::int32_t code, const char (&name)[101]) {
    const bool notKnown = std::strcmp(name, "N/A") == 0;
    if (!named && !notKnown && rec.TrackCode != -1) {
        return;
    }
    rec.TrackCode = code;
    std::memcpy(rec.TrackName, name, sizeof rec.TrackName);
}

} // namespace

void TTrackManager::OpenOnlineRecords(int raceType) {
    std::string type;
    if (!TypeFolder(type)) {
        return;
    }
    for (int index : SelectedTracks(*view_.List)) {
        const TTrackRec& rec = TrackAt(*view_.List, index)->Rec;
        // The site has no records page for a track it has not numbered.
        if (rec.TrackCode == -1) {
            continue;
        }
        parts_.Shell.Open(parts_.Pages().TrackRecords + "?TRACKTYPE=" + type + "&RACETYPE=" +
                          std::to_string(raceType) + "&SELTRACK=" + std::to_string(rec.TrackCode));
    }
}

void TTrackManager::MoveTracks() {
    std::string type;
    if (!TypeFolder(type)) {
        return;
    }
    const TTrackPlaces places = Places(type);
    for (int index : SelectedTracks(*view_.List)) {
        const TTrackRec& rec = TrackAt(*view_.List, index)->Rec;
        const std::string installed = places.InstalledTrackFile(GetTrackFile(rec));
        const std::string backedUp = places.BackedUpTrackFile(GetTrackFile(rec));
        bool moved = true;
        std::error_code reason;
        if (rec.TrackStatus == tsInstalled) {
            moved = MoveTrackFile(parts_.Files, installed, backedUp, reason);
        } else if (rec.TrackStatus == tsBackedUp) {
            moved = MoveTrackFile(parts_.Files, backedUp, installed, reason);
        }
        if (!moved) {
            parts_.ShowStatus(TrackFailureText(texts::tracks::kMoveFailed.Reveal(), rec, reason),
                              TSeverity::Failure);
        }
    }
    Rebuild(false);
}

void TTrackManager::DeleteTracks() {
    std::string type;
    if (!TypeFolder(type)) {
        return;
    }
    if (view_.List->SelCount() == 0) {
        return;
    }
    const int answer =
        parts_.Screen.MessageBox("Would you like to keep the deleted track records in the database?",
                                 "Delete tracks", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer != IDYES && answer != IDNO) {
        return;
    }

    const TTrackPlaces places = Places(type);
    const std::vector<int> selected = SelectedTracks(*view_.List);
    for (int index : selected) {
        const TTrackRec& rec = TrackAt(*view_.List, index)->Rec;
        const std::string file = rec.TrackStatus == tsBackedUp ? places.BackedUpTrackFile(GetTrackFile(rec))
                                                               : places.InstalledTrackFile(GetTrackFile(rec));
        if (parts_.Files.FileExists(file)) {
            parts_.Files.SetArchiveOnly(file);
            if (std::error_code reason; !parts_.Files.DeleteFile(file, reason)) {
                parts_.ShowStatus(TrackFailureText(texts::tracks::kDeleteFailed.Reveal(), rec, reason),
                                  TSeverity::Failure);
            }
        }
    }
    if (answer == IDNO) {
        for (int index : selected) {
            RemoveTrackRecord(TrackAt(*view_.List, index)->Rec);
        }
    }
    Rebuild(false);
}

void TTrackManager::UpdateTrackData() {
    if (view_.List->SelCount() == 0) {
        return;
    }
    const TBusyScope busy = Busy();
    {
        TTrackWaitDialog dialog(parts_.Screen);
        // Entries are looked up afresh after every pass of the loop: nothing here holds on to one across it.
        for (int index = 0; index < view_.List->Items.Count(); ++index) {
            const TTrackRec& shown = TrackAt(*view_.List, index)->Rec;
            dialog.SetTitle(GetTrackName(shown) + " [" + GetTrackFile(shown) + "]");
            parts_.Screen.Loop().ProcessMessages();
            TTrackObj* track = TrackAt(*view_.List, index);
            if (track == nullptr || !view_.List->Selected(index)) {
                continue;
            }
            dialog.SetDetail("Retrieving track info ...");
            std::int32_t code = -1;
            char name[101] = {};
            const bool named = GetTrackInfo(GetTrackFile(track->Rec), track->Rec.TrackCrc, code, name);
            if ((track = TrackAt(*view_.List, index)) != nullptr) {
                StoreLookup(track->Rec, named, code, name);
            }
        }
    }
    for (int index : SelectedTracks(*view_.List)) {
        if (!UpdateTrackRecord(TrackAt(*view_.List, index)->Rec)) {
            parts_.ShowStatus(texts::tracks::kDatabaseNotUpdated.Reveal(), TSeverity::Failure);
        }
    }
    Rebuild(false);
}

namespace {

// The numbers of the common-tracks answer, every line read before any entry is marked, so that a damaged
// answer leaves the list as it was.
std::vector<std::int32_t> CommonTrackCodes(const std::vector<std::string>& lines) {
    std::vector<std::int32_t> codes;
    codes.reserve(lines.size());
    for (const std::string& line : lines) {
        codes.push_back(ParseCommonTrackLine(line));
    }
    return codes;
}

} // namespace

void TTrackManager::PublishTracks() {
    const TBusyScope busy = Busy();
    parts_.ShowStatus(texts::tracks::kPublishing.Reveal(), TSeverity::Information);

    ClearCommonMarks(*view_.List);
    // Always the national tracks, whichever type the panel shows: those are the ones members race together.
    const std::string trackList =
        PublishedTrackList(TTrackDatabase(parts_.Files, Places("NATIONAL").DatabaseFile()).Read());
    const std::string query = parts_.Pages().TrackList + "?NM=" + EncodeBase64(parts_.Member().Name) +
                              "&PW=" + EncodeBase64(parts_.Member().Password) +
                              "&TI=" + EncodeBase64(trackList);
    view_.Members->Items.Clear();

    const std::optional<std::string> answer = SiteRequest(query);
    if (!answer) {
        parts_.ShowStatus(texts::tracks::kNotPublished.Reveal(), TSeverity::Failure);
    } else {
        const std::vector<std::string> lines = SplitReplyLines(*answer);
        parts_.ShowStatus(std::to_string(lines.size()) + texts::tracks::kMembersFound.Reveal(),
                          TSeverity::Information);
        AddActiveMembers(lines, [this](std::unique_ptr<TOnlineUser> member) {
            std::string name = member->MemberName;
            view_.Members->Items.AddObject(std::move(name), std::move(member));
        });
    }
}

void TTrackManager::FindCommonTracks() {
    std::string type;
    if (!TypeFolder(type)) {
        return;
    }
    Rebuild(false);

    std::vector<std::int32_t> memberIds;
    for (int index = 0; index < view_.Members->Items.Count(); ++index) {
        if (view_.Members->Checked(index)) {
            if (const TOnlineUser* member = view_.Members->Items.ObjectAs<TOnlineUser>(index)) {
                memberIds.push_back(member->MemberId);
            }
        }
    }
    if (memberIds.empty()) {
        parts_.ShowStatus(texts::tracks::kChooseMember.Reveal(), TSeverity::Warning);
        return;
    }

    parts_.ShowStatus(texts::tracks::kRetrievingCommon.Reveal(), TSeverity::Information);
    const TBusyScope busy = Busy();
    ClearCommonMarks(*view_.List);

    const std::string query = parts_.Pages().CommonTracks + "?NM=" + EncodeBase64(parts_.Member().Name) +
                              "&PW=" + EncodeBase64(parts_.Member().Password) + "&TT=" + EncodeBase64(type) +
                              "&CTM=" + EncodeBase64(CommonMemberList(memberIds));
    const std::optional<std::string> answer = SiteRequest(query);
    if (!answer) {
        parts_.ShowStatus(texts::tracks::kCommonNotRetrieved.Reveal(), TSeverity::Failure);
    } else if (answer->empty()) {
        parts_.ShowStatus(texts::tracks::kNoCommonTracks.Reveal(), TSeverity::Information);
    } else {
        const std::vector<std::string> lines = SplitReplyLines(*answer);
        parts_.ShowStatus(std::to_string(lines.size()) + texts::tracks::kCommonFound.Reveal(),
                          TSeverity::Information);
        const std::vector<std::int32_t> codes = CommonTrackCodes(lines);
        for (std::int32_t code : codes) {
            // -1 is how the database marks a track the site has not numbered, never a track of the site's.
            if (code == -1) {
                continue;
            }
            for (int index = 0; index < view_.List->Items.Count(); ++index) {
                TTrackObj* track = TrackAt(*view_.List, index);
                if (track == nullptr || track->Rec.TrackCode != code) {
                    continue;
                }
                track->Common = 1;
                if (track->Rec.TrackStatus == tsInstalled) {
                    view_.List->Items.SetString(index, CommonTrackSortKey(track->Rec));
                }
            }
        }
        view_.List->Repaint();
    }

    view_.List->Sort();
}

} // namespace zvr
