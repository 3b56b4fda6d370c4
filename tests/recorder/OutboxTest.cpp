#include "recorder/Outbox.h"

#include "net/Base64.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zvr {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

std::string Body(const std::string& track, const std::string& time, const std::string& tourCode) {
    return "NM=" + EncodeBase64("SPEEDY") + "&TN=" + EncodeBase64(track) + "&TM1=" + EncodeBase64(time) +
           "&TC=" + EncodeBase64(tourCode) + "&GS=" + EncodeBase64("0,0");
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class OutboxTest : public ::testing::Test {
  protected:
    std::string Folder(const char* name) const { return (dir_.Path() / name).string(); }

    test::TempDir dir_;
    platform::FileSystem files_{platform::PathMap(dir_.Path())};
    std::vector<std::string> folders_{Folder("app/Outbox"), Folder("data/Outbox")};
    TOutbox outbox_{files_, [this] { return folders_; }};
};

// What a report keeps beside it survives a restart: its state, when it was raced, the status and the site's
// answer; the list shows its track, time and tournament code from the body.
TEST_F(OutboxTest, AReportKeepsItsStateBesideIt) {
    fs::create_directories(dir_.Path() / "app");
    const std::string name =
        outbox_.Add(Body("TRACK", "61.5", "CUP7"), 45366.25, TReportState::Sending, "src");
    EXPECT_EQ(name, "000000000001.rpt");
    TWaitingReport report = outbox_.Report(name);
    EXPECT_EQ(report.State, TReportState::Sending);
    EXPECT_DOUBLE_EQ(report.Raced, 45366.25);
    EXPECT_EQ(report.Track, "TRACK");
    EXPECT_EQ(report.Time, "61.5");
    EXPECT_EQ(report.TourCode, "CUP7");
    EXPECT_EQ(report.Source, "src");
    EXPECT_FALSE(report.HasReply);

    outbox_.SetState(name, TReportState::Refused, 403, "<html>no</html>");
    TOutbox again(files_, [this] { return folders_; });
    report = again.Report(name);
    EXPECT_EQ(report.State, TReportState::Refused);
    EXPECT_EQ(report.Status, 403);
    EXPECT_DOUBLE_EQ(report.Raced, 45366.25);
    EXPECT_EQ(report.Source, "src");
    ASSERT_TRUE(report.HasReply);
    EXPECT_EQ(files_.ReadFile(again.ReplyPath(name)), "<html>no</html>");

    again.Remove(name);
    EXPECT_TRUE(fs::is_empty(dir_.Path() / "app" / "Outbox"));
}

// Reports an older copy kept have no state file: refused when its refusing page is beside it, otherwise
// uncertain, so none is sent again by itself.
TEST_F(OutboxTest, ReportsKeptWithoutAStateAreUncertainOrRefused) {
    fs::create_directories(dir_.Path() / "app" / "Outbox");
    Write(dir_.Path() / "app" / "Outbox" / "000000000001.rpt", Body("A", "60", ""));
    Write(dir_.Path() / "app" / "Outbox" / "000000000002.rpt", Body("B", "61", ""));
    Write(dir_.Path() / "app" / "Outbox" / "000000000002.refused.htm", "<html>refused</html>");
    EXPECT_EQ(outbox_.Report("000000000001.rpt").State, TReportState::Uncertain);
    EXPECT_EQ(outbox_.Report("000000000002.rpt").State, TReportState::Refused);
    EXPECT_EQ(files_.ReadFile(outbox_.ReplyPath("000000000002.rpt")), "<html>refused</html>");
    EXPECT_EQ(outbox_.Add(Body("C", "62", ""), 1, TReportState::NotSent), "000000000003.rpt");
}

// A folder that cannot keep a report hands it to the next; numbers run over both, so name order stays race
// order, and the side file goes where it can.
TEST_F(OutboxTest, AReportTheFirstFolderCannotKeepGoesToTheNext) {
    fs::create_directories(dir_.Path() / "app");
    EXPECT_EQ(outbox_.Add(Body("A", "60", ""), 1, TReportState::NotSent), "000000000001.rpt");
    fs::remove_all(dir_.Path() / "app");
    fs::create_directories(dir_.Path() / "app");
    Write(dir_.Path() / "app" / "Outbox", "a file where the folder would be");
    EXPECT_EQ(outbox_.Add(Body("B", "61", ""), 2, TReportState::NotSent), "000000000001.rpt");
    EXPECT_EQ(outbox_.FolderOf("000000000001.rpt"), Folder("data/Outbox"));
    EXPECT_EQ(outbox_.Add(Body("C", "62", ""), 3, TReportState::NotSent), "000000000002.rpt");
    EXPECT_THAT(outbox_.Names(), ElementsAre("000000000001.rpt", "000000000002.rpt"));
    EXPECT_TRUE(outbox_.WriteSideFile("recording.run", ""));
    EXPECT_EQ(outbox_.SideFile("recording.run"), Folder("data/Outbox") + "\\recording.run");

    folders_ = {Folder("app/Outbox")};
    EXPECT_THROW(outbox_.Add(Body("D", "63", ""), 4, TReportState::NotSent), platform::EFileError);
    EXPECT_FALSE(outbox_.WriteSideFile("recording.run", ""));
}

} // namespace
} // namespace zvr
