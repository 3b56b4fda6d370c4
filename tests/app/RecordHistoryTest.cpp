/*
 * Covers the record-history browser: which zvrrecords pages the main window lists and in what
 * order, the "n of m" counter and the paging buttons, the automatic limit that deletes the oldest
 * pages when the window starts, deleting the shown page after a confirmation, and writing the
 * record page itself. WritePages puts archived pages stamped with a day number, plus the newest
 * unstamped page, into the program folder before Start loads them. PagesOnDisk, Shown,
 * BrowserShown and EmptyView then read back the folder, the browser's location and the controls'
 * visibility to compare with form->RecordPages.
 */
#include "RecorderFixture.h"

#include <gmock/gmock.h>

namespace zvr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class RecordHistoryTest : public RecorderTest {
  protected:
    // `archived` pages archived one day apart (each holding its own name), then the newest page.
    std::vector<std::string> WritePages(int archived) {
        std::vector<std::string> names;
        for (int i = 0; i < archived; ++i) {
            // Stamps from 45000.5: the same number of digits before the point, as over the next century.
            names.push_back("zvrrecords-" + std::to_string(45000 + i) + ".5.htm");
        }
        // The unstamped page is the newest, so it comes last in the list, matching the order
        // RecordPages is expected to hold.
        names.push_back("zvrrecords.htm");
        for (const std::string& name : names) {
            // Each page holds its own name, so the contents tell which page a file is.
            WriteText(appDir / name, name);
        }
        return names;
    }
    // Sorted by name only so the result does not depend on directory order. RecordPages is ordered
    // by time, so tests compare this against a sorted copy.
    std::vector<std::string> PagesOnDisk() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(appDir)) {
            if (entry.path().filename().string().starts_with("zvrrecords")) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The browser's location is AppDir, a backslash, then the page name, so the part after the
    // last backslash is the page shown.
    std::string Shown() const {
        const std::string url = form->wbRecords->LocationURL();
        return url.substr(url.find_last_of('\\') + 1);
    }
    bool BrowserShown() const {
        return form->pnlRecordBrowser->Visible && form->lblRecCnt->Visible && form->btnDelete->Visible &&
               form->btnRecOldest->Visible && form->btnRecPrev->Visible && form->btnRecNext->Visible &&
               form->btnRecNewest->Visible;
    }
    // The state with no pages: empty list, a hidden "0 of 0" counter, the browser panel and every
    // paging and delete button hidden, and the records panel's caption saying none were found.
    bool EmptyView() const {
        return form->RecordPages.empty() && form->lblRecCnt->Caption == "0 of 0" &&
               !form->lblRecCnt->Visible && !form->pnlRecordBrowser->Visible && !form->btnDelete->Visible &&
               !form->btnRecOldest->Visible && !form->btnRecPrev->Visible && !form->btnRecNext->Visible &&
               !form->btnRecNewest->Visible && form->pnlRecords->Caption == "NO POSTED RECORDS FOUND";
    }
};

TEST_F(RecordHistoryTest, NoPagesShowTheEmptyViewAndPagingDoesNothing) {
    // A file whose name does not start with zvrrecords must not be listed.
    WriteText(appDir / "other.htm", "not a record page");
    Start();
    EXPECT_TRUE(EmptyView());
    // With no pages, paging and deleting must not navigate the browser or open a question.
    const unsigned navigations = form->wbRecords->Navigations();
    form->btnRecOldestClick(nullptr);
    form->btnRecPrevClick(nullptr);
    form->btnRecNextClick(nullptr);
    form->btnRecNewestClick(nullptr);
    form->btnDeleteClick(nullptr); // no question either
    EXPECT_TRUE(desktop.MessageBoxes().empty());
    EXPECT_EQ(form->wbRecords->Navigations(), navigations);
    EXPECT_TRUE(EmptyView());
}

TEST_F(RecordHistoryTest, PagingWalksFromOldestToNewest) {
    const auto names = WritePages(3);
    Start();
    EXPECT_EQ(form->RecordPages, names);
    EXPECT_TRUE(BrowserShown());
    EXPECT_EQ(form->lblRecCnt->Caption, "4 of 4");
    EXPECT_EQ(Shown(), "zvrrecords.htm");
    EXPECT_EQ(form->wbRecords->LocationURL(), form->AppDir + "\\zvrrecords.htm");

    struct Step {
        TButton* button;
        const char* counter;
        std::string shown;
    };
    // Starting on the newest page (4 of 4): Next stays there, Prev goes to 3, Oldest to 1, Prev at
    // the oldest stays on 1, Next goes to 2 and Newest back to 4.
    const Step steps[] = {
        {form->btnRecNext, "4 of 4", names[3]},   {form->btnRecPrev, "3 of 4", names[2]},
        {form->btnRecOldest, "1 of 4", names[0]}, {form->btnRecPrev, "1 of 4", names[0]},
        {form->btnRecNext, "2 of 4", names[1]},   {form->btnRecNewest, "4 of 4", names[3]},
    };
    for (const Step& step : steps) {
        step.button->UserClick();
        EXPECT_EQ(form->lblRecCnt->Caption, step.counter) << step.button->Name;
        EXPECT_EQ(Shown(), step.shown) << step.button->Name;
    }
}

TEST_F(RecordHistoryTest, OnePageStaysOnItself) {
    WritePages(0);
    Start();
    for (TButton* button : {form->btnRecPrev, form->btnRecNext, form->btnRecOldest, form->btnRecNewest}) {
        button->UserClick();
        EXPECT_EQ(form->lblRecCnt->Caption, "1 of 1");
        EXPECT_EQ(Shown(), "zvrrecords.htm");
    }
}

TEST_F(RecordHistoryTest, LimitKeepsTheNewestPages) {
    // 29 archived pages plus the newest make 30. A limit of 25 deletes the 5 oldest, names[0] to
    // names[4], from both the list and the folder, and the newest stays shown.
    const auto names = WritePages(29); // 30 pages
    WriteSettings("Speedy", Password, {{"AutoRecDel", "1"}, {"RecDelCnt", "25"}});
    Start();
    EXPECT_EQ(form->lblRecCnt->Caption, "25 of 25");
    EXPECT_EQ(Shown(), "zvrrecords.htm");
    const std::vector<std::string> kept(names.begin() + 5, names.end());
    EXPECT_EQ(form->RecordPages, kept);
    auto sortedKept = kept;
    std::sort(sortedKept.begin(), sortedKept.end());
    EXPECT_EQ(PagesOnDisk(), sortedKept);
}

// A limit of 0 removes every page, the newest included, leaving the empty view.
TEST_F(RecordHistoryTest, LimitZeroDeletesEveryPage) {
    WritePages(4);
    WriteSettings("Speedy", Password, {{"AutoRecDel", "1"}, {"RecDelCnt", "0"}});
    Start();
    EXPECT_TRUE(EmptyView());
    EXPECT_THAT(PagesOnDisk(), IsEmpty());
}

TEST_F(RecordHistoryTest, NegativeLimitOrNoneDeletesNothing) {
    // A limit of -1 with deletion on, and a limit of 2 with deletion off, both keep all 6 pages.
    // form.reset() lets the next Start build a fresh window, and WritePages rewrites the same six
    // names.
    for (const auto& settings :
         {std::vector<std::pair<std::string, std::string>>{{"AutoRecDel", "1"}, {"RecDelCnt", "-1"}},
          std::vector<std::pair<std::string, std::string>>{{"AutoRecDel", "0"}, {"RecDelCnt", "2"}}}) {
        const auto names = WritePages(5);
        WriteSettings("Speedy", Password, settings);
        Start();
        EXPECT_EQ(form->lblRecCnt->Caption, "6 of 6");
        EXPECT_EQ(PagesOnDisk().size(), 6u);
        form.reset();
    }
}

TEST_F(RecordHistoryTest, LimitThatIsNoNumberFailsAndLeavesTheHistory) {
    WritePages(2);
    Start();
    form->cbAutoRemRecords->SetChecked(true);
    // "1x" is not a number. Reloading throws before any page is deleted, so the list, the counter
    // and the folder still hold 3 pages.
    form->edAutoRemRecCnt->Text = "1x";
    EXPECT_THROW(form->btnReloadClick(form->btnReload), std::exception);
    EXPECT_EQ(form->RecordPages.size(), 3u);
    EXPECT_EQ(form->lblRecCnt->Caption, "3 of 3");
    EXPECT_EQ(PagesOnDisk().size(), 3u);
}

TEST_F(RecordHistoryTest, DeletingShowsThePageThatFollowed) {
    struct Case {
        int shownIndex;
        const char* counter;
        int shownAfter; // index into the original list
    };
    // Of 5 pages, deleting index 0 shows names[4] as 4 of 4. Deleting index 2 shows names[3] as 3
    // of 4. Deleting the newest, index 4, shows names[3], now last, as 4 of 4.
    for (const Case& c : {Case{0, "4 of 4", 4}, Case{2, "3 of 4", 3}, Case{4, "4 of 4", 3}}) {
        SCOPED_TRACE(c.shownIndex);
        const auto names = WritePages(4); // 5 pages
        Start();
        form->btnRecOldest->UserClick();
        for (int i = 0; i < c.shownIndex; ++i) {
            form->btnRecNext->UserClick();
        }
        // Queued before the click, so the Yes arrives inside the confirmation box's loop.
        AnswerBoxes(1, IDYES);
        form->btnDelete->UserClick();

        EXPECT_THAT(boxTexts,
                    ElementsAre("Delete current record? (This only removes the local file, go to the "
                                "website to remove your actual postings)"));
        EXPECT_FALSE(fs::exists(appDir / names[c.shownIndex]));
        EXPECT_EQ(form->lblRecCnt->Caption, c.counter);
        EXPECT_EQ(Shown(), names[c.shownAfter]);
        EXPECT_EQ(PagesOnDisk().size(), 4u);
        // Drops the window, the box texts and every file, so the next case again starts with
        // exactly five pages.
        form.reset();
        boxTexts.clear();
        for (const auto& entry : fs::directory_iterator(appDir)) {
            fs::remove(entry.path());
        }
    }
}

// With names {a, b, newest}, deleting the shown newest page leaves {a, b}, and b, now the newest,
// is shown as 2 of 2.
TEST_F(RecordHistoryTest, DeletingTheNewestPageKeepsTheArchiveInOrder) {
    const auto names = WritePages(2);
    Start();
    AnswerBoxes(1, IDYES);
    form->btnDelete->UserClick();
    // The newest archived page is now the last one; the oldest does not jump to the end.
    EXPECT_EQ(form->RecordPages, (std::vector<std::string>{names[0], names[1]}));
    EXPECT_EQ(form->lblRecCnt->Caption, "2 of 2");
    EXPECT_EQ(Shown(), names[1]);
}

TEST_F(RecordHistoryTest, AnsweringNoKeepsThePage) {
    WritePages(2);
    Start();
    // No keeps all 3 pages and the counter unchanged.
    AnswerBoxes(1, IDNO);
    form->btnDelete->UserClick();
    EXPECT_EQ(PagesOnDisk().size(), 3u);
    EXPECT_EQ(form->lblRecCnt->Caption, "3 of 3");
}

TEST_F(RecordHistoryTest, DeletingRemovesTheConfirmedPageEvenIfTheHistoryReloadedMeanwhile) {
    const auto names = WritePages(2);
    Start();
    form->btnRecOldest->UserClick();
    // While the question is open a new answer arrives and the history is reloaded.
    loop.Post([&] {
        WriteText(appDir / "zvrrecords-45100.5.htm", "arrived meanwhile");
        form->LoadRecordPages();
    });
    AnswerBoxes(1, IDYES);
    form->btnDelete->UserClick();

    // Only the page shown when Delete was pressed, names[0], goes. The page that arrived meanwhile
    // and the other two stay, so 4 pages less 1 leaves 3.
    EXPECT_FALSE(fs::exists(appDir / names[0]));
    EXPECT_TRUE(fs::exists(appDir / names[1]));
    EXPECT_TRUE(fs::exists(appDir / "zvrrecords-45100.5.htm"));
    EXPECT_TRUE(fs::exists(appDir / names[2]));
    EXPECT_EQ(form->RecordPages.size(), 3u);
}

TEST_F(RecordHistoryTest, ArchivedPagesAreOrderedByTheirTime) {
    // A page archived exactly at midnight has no fraction; as text it would sort after that day's pages.
    for (const char* name : {"zvrrecords-46001.5.htm", "zvrrecords-46001.htm", "zvrrecords-46000.75.htm",
                             "zvrrecords-46001.25.htm", "zvrrecords.htm", "zvrrecords-45999.htm"}) {
        WriteText(appDir / name, name);
    }
    Start();
    // Ordered by the stamp's value: 45999 < 46000.75 < 46001 < 46001.25 < 46001.5, then the
    // unstamped newest page.
    EXPECT_THAT(form->RecordPages,
                ElementsAre("zvrrecords-45999.htm", "zvrrecords-46000.75.htm", "zvrrecords-46001.htm",
                            "zvrrecords-46001.25.htm", "zvrrecords-46001.5.htm", "zvrrecords.htm"));
}

TEST_F(RecordHistoryTest, AnswerIsWrittenWholeWhateverItsLength) {
    Start();
    // Sizes on both sides of 30720 bytes and well past it. The marked first and last bytes and an
    // embedded NUL must all come back, so the file has to equal the answer byte for byte.
    for (std::size_t size : {std::size_t{30720}, std::size_t{30721}, std::size_t{100000}}) {
        std::string answer(size, 'x');
        answer.front() = '<';
        answer.back() = '>';
        answer[size / 2] = '\0'; // bytes as they came, none special
        // The path read back is appDir/zvrrecords.htm, the newest page.
        const std::string path = form->RecordPagePath();
        EXPECT_TRUE(form->WriteRecordPage(path, answer));
        EXPECT_EQ(ReadText(appDir / "zvrrecords.htm"), answer) << size;
    }
}

TEST_F(RecordHistoryTest, ReadOnlyPageIsReplaced) {
    WriteText(appDir / "zvrrecords.htm", "old");
    // Read-only for everyone; writing must still replace the contents.
    fs::permissions(appDir / "zvrrecords.htm", fs::perms::owner_read | fs::perms::group_read);
    Start();
    EXPECT_TRUE(form->WriteRecordPage(form->RecordPagePath(), "new"));
    EXPECT_EQ(RecordPage(), "new");
}

TEST_F(RecordHistoryTest, PageThatCannotBeWrittenIsReported) {
    Start();
    // A folder at the page's path makes the write fail. WriteRecordPage returns false, and a
    // status line ends with the message and the path.
    fs::create_directory(appDir / "zvrrecords.htm"); // a folder where the page belongs
    EXPECT_FALSE(form->WriteRecordPage(form->RecordPagePath(), "answer"));
    EXPECT_TRUE(StatusShown("Unable to save the record page " + form->RecordPagePath()));
}

} // namespace
} // namespace zvr::test
