// The main window's desktop-program parts: failures marked in the status history, word of race outcomes,
// the tab title's state, the notification setting, the no-game state and the Times view.
#include "MainFormFixture.h"

#include "app/Messages.h"
#include "app/SplashForm.h"
#include "app/WindowPage.h"
#include "net/Base64.h"
#include "net/SiteMessages.h"
#include "platform/FileSystem.h"
#include "platform/LogOnStart.h"
#include "platform/PathMap.h"
#include "platform/SystemNotifier.h"
#include "recorder/RecorderMessages.h"
#include "records/TimesJournal.h"
#include "ui/web/PageShell.h"
#include "ui/web/Snapshot.h"

#include <gmock/gmock.h>

#include <fstream>
#include <unistd.h>

#ifndef _WIN32
#include "support/SessionBus.h"
#endif

namespace zvr::test {
namespace {

namespace fs = std::filesystem;

// A race outcome as the recorder hands it to the window: the status line, then the notice.
void Tell(TfrmMain& frm, const std::string& text, TSeverity severity, TRaceNotice notice) {
    frm.ShowStatus(text, severity);
    frm.NotifyRace(notice, text);
}

class WindowExtrasTest : public MainFormTest {};

TEST_F(WindowExtrasTest, RaceOutcomesAreNotifiedAndFailuresMarkedInTheHistory) {
    TfrmMain& frm = Start();
    const std::size_t first = frm.StatusHistory.size();
    // As the recorder tells them (RecorderPassTest.RaceOutcomesAreToldWithTheirSeverityAndNotice).
    Tell(frm, texts::recorder::kPostSucceeded.Reveal(), TSeverity::Information, TRaceNotice::Posted);
    Tell(frm, texts::recorder::kPostFailed.Reveal(), TSeverity::Failure, TRaceNotice::NotPosted);
    frm.ShowStatus(texts::shell::kErrorPrefix.Reveal() + "boom.", TSeverity::Failure);
    frm.ShowStatus("Recording started", TSeverity::Information);
    const auto& notes = desktop.Notifications();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].Title, "Race posted");
    EXPECT_EQ(notes[1].Title, "Race not posted");
    EXPECT_EQ(notes[1].Text, texts::recorder::kPostFailed.Reveal());
    const std::vector<bool> marks = {false, true, true, false};
    for (std::size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(frm.edStatus->IsErrorLine(first + i), marks[i]) << frm.StatusHistory[first + i];
    }

    frm.cbNotify->SetChecked(false);
    Tell(frm, texts::recorder::kPostSucceeded.Reveal(), TSeverity::Information, TRaceNotice::Posted);
    EXPECT_EQ(desktop.Notifications().size(), 2u);
}

TEST_F(WindowExtrasTest, TitleStateTellsRecordingAndUnsentReports) {
    TfrmMain& frm = Start();
    EXPECT_EQ(frm.TitleState(), "");
    frm.SetRecordingControls(true);
    EXPECT_EQ(frm.TitleState(), "\xE2\x97\x8F Recording");
    frm.UnsentCount = [] { return 2; };
    EXPECT_EQ(frm.TitleState(), "\xE2\x97\x8F Recording, 2 not sent");
    frm.SetRecordingControls(false);
    EXPECT_EQ(frm.TitleState(), "2 not sent");
    EXPECT_EQ(BuildSnapshot(desktop)["titleState"], "2 not sent");
    Stop();
    EXPECT_FALSE(desktop.TitleState);
}

TEST_F(WindowExtrasTest, NotificationsOffIsStoredUnderItsOwnKeyOnly) {
    TfrmMain& frm = Start();
    EXPECT_TRUE(frm.cbNotify->Checked());
    Stop();
    for (const auto& [key, value] : ReadSettings()) {
        EXPECT_NE(key, "Notify");
    }
    Start().cbNotify->SetChecked(false);
    Stop();
    EXPECT_THAT(ReadSettings(), ::testing::Contains(std::pair<std::string, std::string>{"Notify", "0"}));
    EXPECT_FALSE(Start().cbNotify->Checked());
}

#ifndef _WIN32
// The race outcomes and the stop after a tournament race reach the desktop's notification service on the
// session bus (as the program hands the window's notices to it), whether or not a page is open; the
// Notify setting governs them as it governs the page's.
TEST_F(WindowExtrasTest, RaceOutcomesReachTheDesktopsNotificationService) {
    SessionBus bus;
    NotificationService service(bus.Address());
    platform::SystemNotifier notifier(bus.Address());
    desktop.SystemNotify = [&notifier](const std::string& title, const std::string& body) {
        notifier.Notify(title, body);
    };
    TfrmMain& frm = Start();
    const std::string refused = texts::site::kReportRefused.Reveal() + "403): not a member";
    Tell(frm, texts::recorder::kPostSucceeded.Reveal(), TSeverity::Information, TRaceNotice::Posted);
    Tell(frm, refused, TSeverity::Failure, TRaceNotice::Refused);
    Tell(frm, texts::recorder::kAutoStop.Reveal(), TSeverity::Information, TRaceNotice::RecordingStopped);
    frm.ShowStatus("Recording started", TSeverity::Information);
    frm.cbNotify->SetChecked(false);
    Tell(frm, texts::recorder::kPostSucceeded.Reveal(), TSeverity::Information, TRaceNotice::Posted);
    EXPECT_EQ(notifier.Flush(), 3);
    desktop.SystemNotify = nullptr;

    const auto notices = service.Notices();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].summary, "Race posted");
    EXPECT_EQ(notices[0].body, texts::recorder::kPostSucceeded.Reveal());
    EXPECT_EQ(notices[1].summary, "Race refused");
    EXPECT_EQ(notices[1].body, refused);
    EXPECT_EQ(notices[2].summary, "Recording stopped");
    EXPECT_EQ(notices[2].body, texts::recorder::kAutoStop.Reveal());
}

// (On Windows the entry is a value of the user's Run key, tested with the platform's tests.)
// "Start when I log on" shows whether the entry is there and writes or removes it through the box's click,
// as the page clicks it; the settings file never holds it. A failed write reaches the status line and
// leaves the box as the entry is.
TEST_F(WindowExtrasTest, StartWhenILogOnWritesAndRemovesTheLogOnEntry) {
    const fs::path autostart = root / "autostart";
    platform::LogOnStart entry(appDir / "zvrmcm2r", "zvrmcm2r", autostart);
    logOn = &entry;
    TfrmMain& frm = Start();
    ASSERT_TRUE(frm.cbLogOn->Enabled);
    EXPECT_FALSE(frm.cbLogOn->Checked());

    frm.cbLogOn->UserClick();
    EXPECT_TRUE(frm.cbLogOn->Checked());
    EXPECT_TRUE(fs::exists(autostart / "zvrmcm2r.desktop"));
    Stop();
    EXPECT_TRUE(Start().cbLogOn->Checked()); // found again at the next start
    for (const auto& [key, value] : ReadSettings()) {
        EXPECT_EQ(key.find("LogOn"), std::string::npos) << key;
    }

    form->cbLogOn->UserClick();
    EXPECT_FALSE(form->cbLogOn->Checked());
    EXPECT_FALSE(fs::exists(autostart / "zvrmcm2r.desktop"));

    // A file where the folder should be: the entry cannot be written.
    fs::remove_all(autostart);
    WriteText(autostart, "not a folder");
    form->cbLogOn->UserClick();
    EXPECT_FALSE(form->cbLogOn->Checked());
    EXPECT_EQ(form->StatusHistory.back().rfind(Line(texts::shell::kLogOnEntryFailed.Reveal()), 0), 0u)
        << form->StatusHistory.back();
}

#endif

// "Open in a window of its own" is on by default and stored only once turned off, as Notify; the program
// reads it at its start, before the window loads the settings.
TEST_F(WindowExtrasTest, AppWindowChoiceIsStoredUnderItsOwnKeyOnlyAndReadAtTheStart) {
    const platform::FileSystem files{platform::PathMap(prefix)};
    EXPECT_TRUE(Start().cbAppWindow->Checked());
    Stop();
    for (const auto& [key, value] : ReadSettings()) {
        EXPECT_NE(key, "AppWindow");
    }
    EXPECT_TRUE(AppWindowWanted(files, appDir.string()));
    Start().cbAppWindow->SetChecked(false);
    Stop();
    EXPECT_THAT(ReadSettings(), ::testing::Contains(std::pair<std::string, std::string>{"AppWindow", "0"}));
    EXPECT_FALSE(AppWindowWanted(files, appDir.string()));
    EXPECT_FALSE(Start().cbAppWindow->Checked());
}

// The page opens in an app window sized to the form, asking the page for the form alone, where one is
// wanted and offered; in the default browser otherwise.
TEST(WindowPage, OpensAnAppWindowWhereOneIsWantedAndOfferedElseTheDefaultBrowser) {
    const std::string address = "http://127.0.0.1:5000/?token=abc";
    struct Case {
        bool wanted;
        bool offered;
        bool inAppWindow;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        FakeShell shell;
        shell.offersAppWindow = c.offered;
        EXPECT_TRUE(OpenWindowPage(shell, address, c.wanted));
        if (c.inAppWindow) {
            EXPECT_THAT(shell.appWindows, ::testing::ElementsAre(address + "&app=1 409x323"));
            EXPECT_TRUE(shell.opened.empty());
        } else {
            EXPECT_TRUE(shell.appWindows.empty()) << c.wanted << c.offered;
            EXPECT_THAT(shell.opened, ::testing::ElementsAre(address));
        }
    }
}

TEST_F(WindowExtrasTest, WithoutALogOnEntryTheBoxIsGreyed) {
    EXPECT_FALSE(Start().cbLogOn->Enabled);
}

TEST_F(WindowExtrasTest, WithoutTheGameTheTrackActionsStayOffAndHelpSaysHowTheGameIsFound) {
    RemoveRegistry();
    TfrmMain& frm = Start();
    EXPECT_EQ(frm.lblVersion->Caption, "2.0.0.8");
    for (TControl* action : std::vector<TControl*>{frm.cbTMType, frm.Button2, frm.Button4, frm.Button3}) {
        EXPECT_FALSE(action->Enabled) << action->Name;
        EXPECT_THAT(action->Hint, ::testing::StartsWith("Motocross Madness 2 was not found")) << action->Name;
    }
    // An error handled, or a track operation ending, re-enables the panel but not these.
    frm.SetControlsEnabled(Panel::Tracks, true);
    EXPECT_FALSE(frm.Button2->Enabled);
    EXPECT_TRUE(frm.cbInstCnt->Enabled);
    EXPECT_THAT(frm.Button2->Hint, ::testing::Not(::testing::HasSubstr("found on this computer. Motocross")));

    EXPECT_EQ(frm.wbHelp->LocationURL(), appDir.string() + "\\NoGame.htm");
    const std::string page = ReadText(appDir / "NoGame.htm");
    EXPECT_THAT(page, ::testing::HasSubstr("HardDriveRootPath"));
    EXPECT_THAT(page, ::testing::HasSubstr("WINEPREFIX"));
    EXPECT_THAT(page, ::testing::HasSubstr(prefix.string()));
}

TEST_F(WindowExtrasTest, LinksOpenInTheConnectedPageAndAFailedOpenReachesTheStatusLine) {
    FakeShell host; // a host without a browser opener, behind the page's shell
    host.opens = false;
    PageShell pageShell(desktop, host);
    TfrmMain frm(Options(pageShell));
    frm.Label3Click(frm.Label3);
    EXPECT_EQ(frm.StatusHistory.back(), Line("Could not open http://league.test/ in a browser."));

    desktop.PageWaitBegins();
    frm.Label3Click(frm.Label3);
    desktop.PageWaitEnds();
    ASSERT_EQ(desktop.Opens().size(), 1u);
    EXPECT_EQ(desktop.Opens().back().Text, "http://league.test/");
    EXPECT_EQ(frm.StatusHistory.back(), Line("Could not open http://league.test/ in a browser."));
}

// With a browser opened on the window, the splash waits for the page, then shows one full tick.
TEST_F(WindowExtrasTest, SplashWaitsForThePageTheBrowserWasOpenedOn) {
    desktop.PageExpected = true;
    TfrmSplash splash(desktop, shell, "http://league.test/");
    bool released = false;
    splash.OnRelease = [&] { released = true; };
    splash.Show();
    for (int tick = 0; tick < 3; ++tick) {
        splash.timerSplash->OnTimer(splash.timerSplash);
    }
    EXPECT_TRUE(splash.Visible);
    desktop.PageWaitBegins();
    splash.timerSplash->OnTimer(splash.timerSplash);
    EXPECT_TRUE(splash.Visible);
    splash.timerSplash->OnTimer(splash.timerSplash);
    EXPECT_TRUE(released);
    EXPECT_FALSE(splash.Visible);
    desktop.PageWaitEnds();

    // A page that never comes: the splash goes after ten waits all the same.
    platform::EventLoop otherLoop;
    Desktop other{otherLoop};
    other.PageExpected = true;
    TfrmSplash waiting(other, shell, "http://league.test/");
    waiting.Show();
    int ticks = 0;
    while (waiting.Visible && ticks < 20) {
        waiting.timerSplash->OnTimer(waiting.timerSplash);
        ++ticks;
    }
    EXPECT_EQ(ticks, 11);
}

std::string Report(const std::string& track, const std::string& kind, const std::string& time) {
    return "NM=" + EncodeBase64("SPEEDY") + "&TN=" + EncodeBase64(track) + "&TT=" + EncodeBase64("NATIONAL") +
           "&TM1=" + EncodeBase64(time) + "&TRT1=" + EncodeBase64(kind);
}

TEST_F(WindowExtrasTest, TimesViewChartsTheChosenTracksAcceptedTimesInPostingOrder) {
    TfrmMain& frm = Start();
    const fs::path journal = appDir / "ZVRTIMES.TXT";
    // Written out of order on purpose: the chart follows the dates.
    WriteText(journal, "2024-03-15 14:00:00\tNATIONAL\tHill\t1 64\n"
                       "2024-03-14 10:00:00\tNATIONAL\tHill\t1 65.5\n"
                       "2024-03-14 11:00:00\tNATIONAL\tDunes\t2 301.25\n"
                       "2024-03-16 09:00:00\tNATIONAL\tHill\t1 6");
    frm.JournalAcceptedReport(Report("Hill", "1", "63.25")); // at the fixture's 2024-03-15 14:30:05
    frm.btnTimesClick(frm.btnTimes);
    EXPECT_TRUE(frm.pnlTimes->Visible);
    EXPECT_EQ(frm.btnTimes->Caption, "&Pages");
    ASSERT_EQ(frm.cbTimesTrack->Items.Count(), 2);
    EXPECT_EQ(frm.cbTimesTrack->Text(), "Hill (NATIONAL), hot lap");
    std::vector<std::pair<std::string, double>> points;
    for (const TChartPoint& point : frm.chTimes->Points) {
        points.emplace_back(point.X, point.Y);
    }
    EXPECT_THAT(points, ::testing::ElementsAre(std::pair<std::string, double>{"2024-03-14 10:00:00", 65.5},
                                               std::pair<std::string, double>{"2024-03-15 14:00:00", 64},
                                               std::pair<std::string, double>{"2024-03-15 14:30:05", 63.25}));

    frm.cbTimesTrack->SetItemIndex(1);
    frm.cbTimesTrackChange(frm.cbTimesTrack);
    ASSERT_EQ(frm.chTimes->Points.size(), 1u);
    EXPECT_EQ(frm.chTimes->Points[0].Y, 301.25);
}

TEST(TimesJournal, ReportsGiveOneLinePerReportAndOnlyWholeLinesAreRead) {
    EXPECT_EQ(JournalDate(0), "1899-12-30 00:00:00");
    EXPECT_EQ(JournalDate(45000.5), "2023-03-15 12:00:00");
    EXPECT_EQ(JournalDate(-1.25), "1899-12-28 18:00:00");

    const std::string two = "TN=" + EncodeBase64("Hill") + "&TT=" + EncodeBase64("SX") +
                            "&TM1=" + EncodeBase64("61,5") + "&TRT1=" + EncodeBase64("2") +
                            "&TM2=" + EncodeBase64("130.75") + "&TRT2=" + EncodeBase64("3");
    const std::vector<TJournalTime> times = TimesOfReport(two, "2024-01-02 03:04:05");
    ASSERT_EQ(times.size(), 2u);
    EXPECT_EQ(times[0].RaceKind, 2);
    EXPECT_FLOAT_EQ(times[0].Time, 61.5);
    EXPECT_EQ(times[1].Track, "Hill");
    EXPECT_EQ(times[1].TrackType, "SX");
    EXPECT_TRUE(TimesOfReport("TN=" + EncodeBase64("Hill") + "&TM1=" + EncodeBase64("x") +
                                  "&TRT1=" + EncodeBase64("1"),
                              "2024-01-02 03:04:05")
                    .empty());

    const fs::path file = fs::temp_directory_path() / ("zvr-journal-" + std::to_string(::getpid()));
    fs::remove(file);
    TTimesJournal journal(file.string());
    ASSERT_TRUE(journal.Append(times));
    ASSERT_TRUE(journal.Append({}));
    {
        std::ofstream out(file, std::ios::app);
        out << "garbage line\n2024-01-03 00:00:00\tSX\tHill\t9 1\n2024-01-04 00:00:00\tSX\tHill\t1 5"; // cut
                                                                                                       // off
    }
    const std::vector<TJournalTime> read = journal.Read();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].When, "2024-01-02 03:04:05");
    EXPECT_FLOAT_EQ(read[1].Time, 130.75);
    EXPECT_FALSE(journal.Append({{"a\tb", "SX", "Hill", 1, 1}}));
    fs::remove(file);
}

} // namespace
} // namespace zvr::test
