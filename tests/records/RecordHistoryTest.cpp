/*
 * Tests TRecordHistory against real files: loading and ordering the record pages in a folder,
 * pruning to a keep limit, browsing, deleting after a question, and archiving or writing the
 * newest page. The fixture lets the history see the path C:\ZVR as a host folder: a folder under a
 * random temp root on other systems, or the real C:/ZVR on Windows. Its callbacks record what the
 * history would show: status lines, the counter, the navigated paths, browser visibility and the
 * questions asked. Page, Read and Folder act on the host files directly, so each test can stage
 * files and then check what the history did.
 */
#include "records/RecordHistory.h"
#include "records/RecordHistoryMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/FakeClock.h"
#include "support/TempDir.h"

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace zvr {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// The history over real pages in C:\ZVR of a throw-away prefix (on Windows, which has no prefix, the real
// C:\ZVR made for the test); what it shows is recorded.
class RecordHistoryTest : public ::testing::Test {
  protected:
#ifdef _WIN32
    // On Windows the fixed folder is created for each test and removed again in the destructor, so
    // no test sees another's pages.
    RecordHistoryTest() {
        test::MakeFixedTestFolder("C:/ZVR");
    }
    ~RecordHistoryTest() override {
        test::RemoveFixedTestFolder("C:/ZVR");
    }

    fs::path Host(const std::string& name) const {
        return fs::path("C:/ZVR") / name;
    }
#else
    // root_ is a member initialised before this body runs, so Host can already build the folder
    // path from it.
    RecordHistoryTest() {
        fs::create_directories(Host(""));
    }
    ~RecordHistoryTest() override {
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path Host(const std::string& name) const {
        return root_ / "drive_c" / "ZVR" / name;
    }
#endif
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the history reads the folder.
    void Page(const std::string& name, const std::string& text = "<html></html>") const {
        std::ofstream(Host(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Host(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A set compares contents regardless of the order the directory lists them in.
    std::set<std::string> Folder() const {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(Host(""))) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    // The counter and the page, as the panel shows them.
    std::string Shown() const {
        // For example, "4 of 4 C:\ZVR\zvrrecords.htm" is the counter followed by the last path
        // navigated to.
        return counter_ + " " + (shown_.empty() ? "" : shown_.back());
    }

    TRecordHistoryParts Parts() {
        return TRecordHistoryParts{
            .Files = files_,
            .Clock = clock_,
            .Locale = locale_,
            .Folder = [] { return std::string("C:\\ZVR"); },
            .PageName = [] { return std::string("zvrrecords.htm"); },
            .KeepLimit = [this] { return keep_(); },
            .ShowStatus = [this](const std::string& line, TSeverity) { status_.push_back(line); },
            .SetCounter = [this](const std::string& counter) { counter_ = counter; },
            .Navigate = [this](const std::string& path) { shown_.push_back(path); },
            .ShowBrowser = [this](bool shown) { browser_ = shown; },
            .Confirm =
                [this](const std::string& question) {
                    // The duringQuestion_ hook runs while the question is open, which lets a test
                    // change the folder between the question and the answer.
                    questions_.push_back(question);
                    if (duringQuestion_) {
                        duringQuestion_();
                    }
                    return answer_;
                },
        };
    }

    // A random suffix keeps separate runs from sharing a root. root_ is declared before files_ so
    // the path map is built over an initialised path.
    fs::path root_ = fs::temp_directory_path() / ("zvr-records-" + std::to_string(std::random_device()()));
    platform::FileSystem files_{platform::PathMap(root_)};
    test::FakeClock clock_{45366.5};
    platform::LocaleInfo locale_;
    // With no limit, Load removes nothing; the listing test keeps all four pages this way.
    std::function<std::optional<std::int32_t>()> keep_ = [] { return std::nullopt; };
    std::vector<std::string> status_;
    std::string counter_;
    std::vector<std::string> shown_;
    std::optional<bool> browser_;
    std::vector<std::string> questions_;
    bool answer_ = true;
    std::function<void()> duringQuestion_;
    // history_ is declared last because Parts hands it references to the members above, which must
    // already be constructed.
    TRecordHistory history_{Parts()};
};

// The expected browsing order: archived pages by ascending stamp, then the undated current page
// last.
const std::vector<std::string> kPages = {"zvrrecords-45001.htm", "zvrrecords-45366.25.htm",
                                         "zvrrecords-45366.5.htm", "zvrrecords.htm"};

TEST_F(RecordHistoryTest, LoadListsInBrowsingOrderAndShowsTheNewest) {
    // Written newest first, and a midnight stamp that sorts wrong as text.
    for (auto name = kPages.rbegin(); name != kPages.rend(); ++name) {
        Page(*name);
    }
    // Load lists the pages in browsing order and shows the last one at index 3, with the counter
    // counting from one.
    history_.Load();
    EXPECT_EQ(history_.Pages(), kPages);
    EXPECT_EQ(history_.Index(), 3);
    EXPECT_EQ(Shown(), "4 of 4 C:\\ZVR\\zvrrecords.htm");
    EXPECT_EQ(browser_, true);
}

TEST_F(RecordHistoryTest, EmptyFolderHidesTheBrowser) {
    history_.Load();
    EXPECT_TRUE(history_.Pages().empty());
    EXPECT_EQ(counter_, "0 of 0");
    EXPECT_EQ(browser_, false);
    EXPECT_TRUE(shown_.empty());
    // Browsing and deleting an empty history does nothing.
    history_.Next();
    history_.Oldest();
    history_.DeleteShown();
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(questions_.empty());
}

// With a limit of 2, the two oldest archived pages are deleted from disk and the two newest
// entries remain, the current page among them.
TEST_F(RecordHistoryTest, LoadPrunesTheOldestToTheLimit) {
    for (const std::string& name : kPages) {
        Page(name);
    }
    keep_ = [] { return 2; };
    history_.Load();
    EXPECT_THAT(history_.Pages(), ElementsAre(kPages[2], kPages[3]));
    EXPECT_EQ(Folder(), (std::set<std::string>{kPages[2], kPages[3]}));
    EXPECT_EQ(Shown(), "2 of 2 C:\\ZVR\\zvrrecords.htm");
    // The status line says how many went; a load that removes nothing says nothing.
    EXPECT_THAT(status_, ElementsAre("2 old record pages removed"));
    // The same limit again removes nothing. A limit of 1 then removes one more page and uses the
    // singular wording.
    history_.Load();
    EXPECT_THAT(status_, ElementsAre("2 old record pages removed"));
    keep_ = [] { return 1; };
    history_.Load();
    EXPECT_THAT(status_, ElementsAre("2 old record pages removed", "1 old record page removed"));
}

TEST_F(RecordHistoryTest, LimitThatIsNoNumberLeavesTheHistoryAsItWas) {
    Page(kPages[0]);
    history_.Load();
    Page(kPages[3]);
    keep_ = []() -> std::optional<std::int32_t> {
        throw std::invalid_argument("'x' is not a valid integer value");
    };
    // The limit's exception propagates out of Load, and the earlier list (kPages[0] only) stays in
    // place without kPages[3] being picked up.
    EXPECT_THROW(history_.Load(), std::invalid_argument);
    EXPECT_THAT(history_.Pages(), ElementsAre(kPages[0]));
    EXPECT_EQ(Folder(), (std::set<std::string>{kPages[0], kPages[3]}));
}

TEST_F(RecordHistoryTest, BrowsingStopsAtBothEnds) {
    for (const std::string& name : kPages) {
        Page(name);
    }
    history_.Load();
    struct Step {
        // A pointer to member function lets one loop drive each move. Next at index 3 and Previous
        // at index 0 leave the index unchanged.
        void (TRecordHistory::*move)();
        std::int32_t index;
    };
    for (const Step& step : {Step{&TRecordHistory::Next, 3}, Step{&TRecordHistory::Previous, 2},
                             Step{&TRecordHistory::Oldest, 0}, Step{&TRecordHistory::Previous, 0},
                             Step{&TRecordHistory::Next, 1}, Step{&TRecordHistory::Newest, 3}}) {
        (history_.*step.move)();
        EXPECT_EQ(history_.Index(), step.index);
        EXPECT_EQ(Shown(), std::to_string(step.index + 1) + " of 4 C:\\ZVR\\" + kPages[step.index]);
    }
}

TEST_F(RecordHistoryTest, DeleteAsksThenShowsThePageThatFollowed) {
    for (const std::string& name : kPages) {
        Page(name);
    }
    history_.Load();
    // Oldest then Next shows index 1, kPages[1].
    history_.Oldest();
    history_.Next();

    answer_ = false;
    history_.DeleteShown();
    // A refused question deletes nothing.
    EXPECT_EQ(Folder().size(), 4u);

    answer_ = true;
    history_.DeleteShown();
    ASSERT_EQ(questions_.size(), 2u);
    EXPECT_THAT(questions_[1], ::testing::StartsWith("Delete current record?"));
    EXPECT_THAT(history_.Pages(), ElementsAre(kPages[0], kPages[2], kPages[3]));
    // kPages[1] is gone, kPages[2] moves into index 1 and is shown, so the counter reads "2 of 3".
    EXPECT_EQ(Shown(), "2 of 3 C:\\ZVR\\" + kPages[2]);

    // The newest goes: the new newest is shown.
    history_.Newest();
    history_.DeleteShown();
    // After Newest (index 2), deleting it leaves kPages[2] as the new newest at index 1: "2 of 2".
    EXPECT_EQ(Shown(), "2 of 2 C:\\ZVR\\" + kPages[2]);
}

TEST_F(RecordHistoryTest, DeleteRemovesTheConfirmedPageEvenWhenTheHistoryChangedMeanwhile) {
    Page(kPages[0]);
    Page(kPages[3]);
    history_.Load();
    history_.Oldest();
    // A race is posted while the question is open: the record page is archived and a new one written.
    duringQuestion_ = [this] {
        // While the question is open the current page is renamed to an archived name and a new
        // current page is written, then the history reloads.
        fs::rename(Host(kPages[3]), Host(kPages[2]));
        Page(kPages[3]);
        history_.Load();
    };
    history_.DeleteShown();
    // Only kPages[0], the page that was confirmed, is gone, even though the list it sat in was
    // replaced during the question.
    EXPECT_EQ(Folder(), (std::set<std::string>{kPages[2], kPages[3]}));
}

TEST_F(RecordHistoryTest, ThePostedAnswerIsArchivedThenWrittenWhole) {
    Page("zvrrecords.htm", "old answer");
    // The archived name carries the clock's value 45366.5.
    history_.ArchivePage();
    const std::string answer(70000, 'x');
    EXPECT_TRUE(history_.WritePage(history_.PagePath(), answer));
    EXPECT_EQ(Folder(), (std::set<std::string>{"zvrrecords-45366.5.htm", "zvrrecords.htm"}));
    EXPECT_EQ(Read("zvrrecords-45366.5.htm"), "old answer");
    EXPECT_EQ(Read("zvrrecords.htm"), answer);
    EXPECT_TRUE(status_.empty());
    // Without a record page there is nothing to archive.
    fs::remove(Host("zvrrecords.htm"));
    history_.ArchivePage();
    EXPECT_EQ(Folder(), (std::set<std::string>{"zvrrecords-45366.5.htm"}));
}

TEST_F(RecordHistoryTest, FailuresAreReportedWithThePath) {
    const std::string unwritable = "C:\\ZVR\\missing\\zvrrecords.htm";
    // The parent folder "missing" does not exist, so the write fails and returns false.
    EXPECT_FALSE(history_.WritePage(unwritable, "answer"));
    // An archived name already taken by a folder: the record page cannot move there.
    Page("zvrrecords.htm", "kept");
    fs::create_directory(Host("zvrrecords-45366.5.htm"));
    // The name is left taken by a folder that has content, so the current page cannot be renamed
    // there.
    fs::create_directory(Host("zvrrecords-45366.5.htm") / "inside");
    history_.ArchivePage();
    EXPECT_THAT(status_, ElementsAre(texts::records::kPageNotWritten.Reveal() + unwritable,
                                     texts::records::kPageNotMoved.Reveal() + history_.PagePath()));
    EXPECT_EQ(Read("zvrrecords.htm"), "kept");
}

TEST_F(RecordHistoryTest, ANewPageIsWrittenWholeBeforeTheOldOneIsArchived) {
    Page("zvrrecords.htm", "old answer");
    const std::string answer(70000, 'x');
    // KeepNewPage leaves the old text under the archived name and the 70000-byte answer as the
    // current page.
    EXPECT_TRUE(history_.KeepNewPage(answer));
    EXPECT_EQ(Folder(), (std::set<std::string>{"zvrrecords-45366.5.htm", "zvrrecords.htm"}));
    EXPECT_EQ(Read("zvrrecords-45366.5.htm"), "old answer");
    EXPECT_EQ(Read("zvrrecords.htm"), answer);
    EXPECT_TRUE(status_.empty());

    // A folder the page cannot be written to: the newest page stays the newest, nothing is archived.
    if (!test::ReadOnlyFoldersHold()) {
        return;
    }
    fs::remove(Host("zvrrecords-45366.5.htm"));
    fs::permissions(Host(""), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(history_.KeepNewPage("refused"));
    // Owner write is restored so the destructor can remove the folder.
    fs::permissions(Host(""), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(Folder(), (std::set<std::string>{"zvrrecords.htm"}));
    EXPECT_EQ(Read("zvrrecords.htm"), answer);
    EXPECT_THAT(status_, ElementsAre(texts::records::kPageNotWritten.Reveal() + history_.PagePath()));
}

#ifndef _WIN32
// Each page is one letter over its whole length, so a page cut anywhere shows.
std::string WholePage(std::size_t n) {
    // Each page is 3 << 20 bytes of one letter chosen by n % 26 (WholePage(25) is all 'z'),
    // wrapped in html tags.
    return "<html>" + std::string(3 << 20, static_cast<char>('a' + n % 26)) + "</html>";
}
bool IsWholePage(const std::string& text) {
    if (text.size() != WholePage(0).size() || !text.starts_with("<html>") || !text.ends_with("</html>")) {
        return false;
    }
    // The first character that differs from the fill letter must be the '<' of "</html>", which
    // starts at size - 7.
    return text.find_first_not_of(text[6], 6) == text.size() - 7;
}

class StepClock : public platform::Clock {
  public:
    // Each call advances the time by 0.001, so successive archived pages get distinct stamps. now
    // is mutable so the const Now can advance it.
    double Now() const override { return now += 0.001; }
    void Sleep(unsigned) override {}
    mutable double now = 45366.5;
};

// The program killed at any moment while it keeps a large answer: the next start finds a whole record page
// and nothing half-written beside it.
TEST_F(RecordHistoryTest, AKillAtAnyMomentLeavesAWholeRecordPage) {
    Page("zvrrecords.htm", WholePage(25));
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child builds its own history on the stepping clock with a silent status line and
            // keeps new pages in an endless loop until it is killed.
            StepClock clock;
            TRecordHistoryParts parts = Parts();
            TRecordHistory history(TRecordHistoryParts{parts.Files, clock, parts.Locale, parts.Folder,
                                                       parts.PageName, parts.KeepLimit,
                                                       [](const std::string&, TSeverity) {}, parts.SetCounter,
                                                       parts.Navigate, parts.ShowBrowser, parts.Confirm});
            for (std::size_t n = 0;; ++n) {
                history.KeepNewPage(WholePage(n));
            }
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 60000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        // After each kill the current page must exist and be whole.
        history_.Load();
        ASSERT_TRUE(fs::exists(Host("zvrrecords.htm"))) << "round " << round;
        EXPECT_TRUE(IsWholePage(Read("zvrrecords.htm"))) << "round " << round;
        for (const std::string& name : Folder()) {
            // No dot-named file may be left in the folder.
            EXPECT_FALSE(name.starts_with(".")) << name << " left after round " << round;
            if (name != "zvrrecords.htm") {
                // Archived pages are removed, so every round starts from the current page alone.
                fs::remove(Host(name));
            }
        }
    }
}
#endif

} // namespace
} // namespace zvr
