#pragma once

#include "MainFormFixture.h"
#include "support/FakeSite.h"
#include "support/ScopedWorkDir.h"
#include "tracks/TrackRec.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zvr::test {

// The league site's track pages: track-info answers from a table by track file ("N/A" for the rest),
// track-list and common-tracks with a set body, every other page with nothing.
class TrackSite : public FakeSite {
  public:
    TrackSite();
    void SetTrackInfo(const std::string& trackFile, const std::string& reply);
    void SetTrackListReply(const std::string& reply) { SetReply("track-list", reply); }
    void SetCommonReply(const std::string& reply) { SetReply("common-tracks", reply); }

  private:
    std::mutex mutex_;
    std::map<std::string, std::string> trackInfo_;
};

// The main window over a game with the track folders TERAFORM\NATIONAL and TERAFORM\SX, talking to a
// TrackSite, with the profile Bob and the password "secret" entered. The test runs in a folder of its own,
// where the site requests leave their "Head.txt".
class TrackPanelTest : public MainFormTest {
  protected:
    TrackPanelTest();
    ~TrackPanelTest() override;

    // The status lines added since the form was started.
    std::vector<std::string> NewStatusLines() const;

    // A track whose file lies where its status says (installed, in ZVRBACK, or nowhere for tsDeleted) with
    // the date the record holds; the record is appended to the type's database.
    TTrackRec AddTrack(const std::string& type, const std::string& trackFile, std::int32_t code,
                       const std::string& name, std::int32_t status);
    // A track file of the game, without a record; relative to the type folder ("A.ENV", "ZVRBACK/A.ENV").
    void WriteTrackFile(const std::string& type, const std::string& relative, const std::string& content);
    std::filesystem::path TypeFolder(const std::string& type) const;

    void WriteDatabase(const std::string& type, const std::vector<TTrackRec>& recs) const;
    std::vector<TTrackRec> ReadDatabase(const std::string& type) const;
    std::optional<TTrackRec> FindStored(const std::string& type, const std::string& trackFile) const;

    // Chooses the type as the user does (0 Nationals, 1 Supercross), which loads the list.
    void ChooseType(int index);
    // The entries of lbTrackList in list order: their sort keys, and the track files of their records.
    std::vector<std::string> Keys() const;
    std::vector<std::string> ListedFiles() const;
    int IndexOf(const std::string& trackFile) const;
    // A right click on the entry (a point in its middle), or at a client point of the list.
    void RightClick(int index, TShiftState shift = 0);
    void RightClickAt(int x, int y, TShiftState shift = 0);
    // The captions of the popup menu's items, in order.
    std::vector<std::string> MenuCaptions() const;
    TMenuItem* MenuItem(const std::string& caption) const;
    // Runs the action through the event loop, as the user's events are run, so that a failure reaches the
    // application's error handler.
    void RunAsEvent(std::function<void()> action);
    // Answers the next message box with this button once it is open, and keeps what it showed.
    void AnswerNextBox(int button);

    TrackSite site;
    TMessageBoxState answeredBox;
    int datesUsed = 0;

  private:
    std::optional<ScopedWorkDir> workDir_;
    std::size_t statusAtStart_ = 0;
};

} // namespace zvr::test
