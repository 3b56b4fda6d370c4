/*
 * Implements the track-panel fixtures. TrackSite serves track-info from a per-file table behind a
 * mutex, with "N/A" for any file not in it. TrackPanelTest lays out the game's track folders and a
 * private working folder, starts the form, and points it at the site with profile Bob and password
 * "secret". After that, the helpers write track files and the binary per-type database (fixed-size
 * records laid end to end), read them back, and drive the list and its popup menu as a user would.
 * AnswerNextBox and RunAsEvent go through the form's event loop so that the work runs where the
 * application's own events run.
 */
#include "TrackPanelFixture.h"

#include "app/SiteAddresses.h"
#include "net/Base64.h"
#include "net/FileChecksum.h"
#include "tracks/TrackObj.h"

namespace zvr::test {

namespace fs = std::filesystem;

namespace {

// The type folder spelled as the form's file layer sees it. It is used to set and read the file
// dates and CRCs that AddTrack stores.
std::string GameFolderOf(const std::string& type) {
    return "C:\\Games\\MCM2\\TERAFORM\\" + type;
}

} // namespace

TrackSite::TrackSite() {
    // An empty default body for every page without a replier of its own.
    SetReply("");
    SetReplier("track-info", [this](const Request& request) {
        // The lock guards the table, since the table is filled by SetTrackInfo and read by this
        // replier.
        std::lock_guard lock(mutex_);
        const auto file = request.Values.find("TRACKFILE");
        // A request without TRACKFILE looks up the empty key, which finds nothing unless a test
        // set it, and so gets "N/A".
        const auto known = trackInfo_.find(file == request.Values.end() ? "" : file->second);
        return known == trackInfo_.end() ? std::string("N/A") : known->second;
    });
}

void TrackSite::SetTrackInfo(const std::string& trackFile, const std::string& reply) {
    std::lock_guard lock(mutex_);
    // A later call for the same file replaces the earlier reply.
    trackInfo_[trackFile] = reply;
}

TrackPanelTest::TrackPanelTest() {
    world.MakeTrackFolders();
    fs::create_directories(root / "cwd");
    // The working folder is entered before Start so that files the form writes to its current
    // folder, such as "Head.txt", land in the test's own folder.
    workDir_.emplace(root / "cwd");
    Start();
    // The form fields are set only after Start, once the form exists.
    form->Site = DecodeSiteAddresses(site.Base());
    // Generous: a loaded machine running the sanitizers must not turn a slow answer into a failed lookup.
    form->SiteRequestTimeOut = 20000;
    form->cbProfiles->SetItemIndex(form->cbProfiles->Items.IndexOf("Bob"));
    form->edMemPass->Text = "secret";
    // Taken last, so lines written during start-up and by the profile and password setup are not
    // counted as new.
    statusAtStart_ = form->StatusHistory.size();
}

TrackPanelTest::~TrackPanelTest() {
    Stop();
}

std::vector<std::string> TrackPanelTest::NewStatusLines() const {
    // Assumes the history never shrinks below its length at start-up; otherwise the begin iterator
    // would pass the end.
    return {form->StatusHistory.begin() + static_cast<std::ptrdiff_t>(statusAtStart_),
            form->StatusHistory.end()};
}

fs::path TrackPanelTest::TypeFolder(const std::string& type) const {
    return game / "TERAFORM" / type;
}

void TrackPanelTest::WriteTrackFile(const std::string& type, const std::string& relative,
                                    const std::string& content) {
    const fs::path file = TypeFolder(type) / relative;
    fs::create_directories(file.parent_path());
    WriteText(file, content);
}

TTrackRec TrackPanelTest::AddTrack(const std::string& type, const std::string& trackFile, std::int32_t code,
                                   const std::string& name, std::int32_t status) {
    TTrackRec rec{};
    SetTrackFile(rec, trackFile);
    SetTrackName(rec, name);
    rec.TrackCode = code;
    rec.TrackStatus = status;
    // The body names the track and its type, for example "track inst of NATIONAL", 22 bytes, which
    // becomes TrackSize.
    const std::string content = "track " + trackFile + " of " + type;
    rec.TrackSize = static_cast<std::int32_t>(content.size());
    // Every track its own date, a few days apart, so that no two files could pass for one another.
    rec.TrackDate = 44000.0 + 3 * ++datesUsed + 0.25;
    if (status == tsInstalled || status == tsBackedUp) {
        const std::string relative = (status == tsBackedUp ? "ZVRBACK/" : "") + trackFile + ".ENV";
        WriteTrackFile(type, relative, content);
        const std::string path =
            GameFolderOf(type) + (status == tsBackedUp ? "\\ZVRBACK\\" : "\\") + trackFile + ".ENV";
        form->Files.SetFileAge(path, rec.TrackDate);
        // The date is read back through the file layer, so the record holds exactly what the form
        // will see when it compares dates.
        rec.TrackDate = form->Files.FileAge(path).value();
        rec.TrackCrc = FileCrc32(form->Files, path, [](const std::string&, TSeverity) {});
    } else {
        // A deleted track has no file to checksum, so it gets a CRC unique within the test.
        rec.TrackCrc = 0x1000u + static_cast<std::uint32_t>(datesUsed);
    }
    std::vector<TTrackRec> recs = ReadDatabase(type);
    recs.push_back(rec);
    // Read-modify-write: the record is appended after every record already stored for the type.
    WriteDatabase(type, recs);
    return rec;
}

void TrackPanelTest::WriteDatabase(const std::string& type, const std::vector<TTrackRec>& recs) const {
    std::string bytes;
    for (const TTrackRec& rec : recs) {
        const TTrackRec::Bytes block = rec.ToBytes();
        bytes.append(reinterpret_cast<const char*>(block.data()), block.size());
    }
    // The records are laid end to end with no header, so an empty vector writes an empty database.
    WriteText(appDir / (type + ".DAT"), bytes);
}

std::vector<TTrackRec> TrackPanelTest::ReadDatabase(const std::string& type) const {
    std::vector<TTrackRec> recs;
    // No database yet holds no records.
    if (!fs::exists(appDir / (type + ".DAT"))) {
        return recs;
    }
    const std::string bytes = ReadText(appDir / (type + ".DAT"));
    // A trailing piece shorter than one record is not read.
    for (std::size_t at = 0; at + TTrackRec::Size <= bytes.size(); at += TTrackRec::Size) {
        recs.push_back(TTrackRec::FromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data() + at)));
    }
    return recs;
}

std::optional<TTrackRec> TrackPanelTest::FindStored(const std::string& type,
                                                    const std::string& trackFile) const {
    for (const TTrackRec& rec : ReadDatabase(type)) {
        if (GetTrackFile(rec) == trackFile) {
            return rec;
        }
    }
    return std::nullopt;
}

void TrackPanelTest::ChooseType(int index) {
    form->cbTMType->UserSelect(index);
}

std::vector<std::string> TrackPanelTest::Keys() const {
    std::vector<std::string> keys;
    for (int index = 0; index < form->lbTrackList->Items.Count(); ++index) {
        keys.push_back(form->lbTrackList->Items[index]);
    }
    return keys;
}

std::vector<std::string> TrackPanelTest::ListedFiles() const {
    std::vector<std::string> files;
    for (int index = 0; index < form->lbTrackList->Items.Count(); ++index) {
        files.push_back(GetTrackFile(form->lbTrackList->Items.ObjectAs<TTrackObj>(index)->Rec));
    }
    return files;
}

int TrackPanelTest::IndexOf(const std::string& trackFile) const {
    const std::vector<std::string> files = ListedFiles();
    for (std::size_t index = 0; index < files.size(); ++index) {
        if (files[index] == trackFile) {
            return static_cast<int>(index);
        }
    }
    ADD_FAILURE() << trackFile << " is not listed";
    return -1;
}

void TrackPanelTest::RightClick(int index, TShiftState shift) {
    const TRect rect = form->lbTrackList->ItemRect(index);
    // The point lies 10 pixels in from the entry's left edge, halfway down its height.
    RightClickAt(rect.Left + 10, rect.Top + rect.Height() / 2, shift);
}

void TrackPanelTest::RightClickAt(int x, int y, TShiftState shift) {
    // The right button is added to the shift state because the list expects the pressed button
    // among the flags too.
    form->lbTrackList->MouseDown(mbRight, shift | ssRight, x, y);
}

std::vector<std::string> TrackPanelTest::MenuCaptions() const {
    std::vector<std::string> captions;
    const TMenuItem& items = form->pumTrackMgr->Items;
    for (int index = 0; index < items.Count(); ++index) {
        captions.push_back(items.Items(index)->Caption);
    }
    return captions;
}

TMenuItem* TrackPanelTest::MenuItem(const std::string& caption) const {
    const TMenuItem& items = form->pumTrackMgr->Items;
    for (int index = 0; index < items.Count(); ++index) {
        if (items.Items(index)->Caption == caption) {
            return items.Items(index);
        }
    }
    ADD_FAILURE() << "no menu item " << caption;
    // A caption not found records a failure and gives nullptr.
    return nullptr;
}

void TrackPanelTest::RunAsEvent(std::function<void()> action) {
    // The action is posted and the loop pumped at once, so the action runs as an event before this
    // returns.
    loop.Post(std::move(action));
    loop.ProcessMessages();
}

void TrackPanelTest::AnswerNextBox(int button) {
    // Runs only when the loop is pumped while the box is open, so it must be called before the
    // click that opens the box. The ASSERT leaves only this closure.
    loop.Post([this, button] {
        ASSERT_FALSE(desktop.MessageBoxes().empty()) << "no message box is open";
        const TMessageBoxState& box = *desktop.MessageBoxes().back();
        // A copy of the box's state is kept before answering, so the tests can check its text,
        // caption and flags after it has closed.
        answeredBox = box;
        desktop.Answer(box.Id, button);
    });
}

} // namespace zvr::test
