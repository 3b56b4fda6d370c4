#include "tracks/TrackRebuild.h"
#include "net/Base64.h"
#include "platform/DateTime.h"
#include "support/Files.h"
#include "tracks/TrackDatabase.h"
#include "tracks/TrackError.h"
#include "tracks/TrackInfoLookup.h"
#include "tracks/TrackPrefix.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>

namespace zvr {
namespace {

using test::DatabaseBytes;
using test::MakeTrack;
using test::ReadText;
using test::WriteText;

constexpr double kDate1 = 40000.5;
constexpr double kDate2 = 40010.25;

// What the waiting dialog showed during one rebuild.
struct ProgressLog {
    int opened = 0;
    int closed = 0;
    std::vector<std::string> titles;
    std::vector<std::string> details;
};

class LoggedProgress : public TTrackProgress {
  public:
    explicit LoggedProgress(ProgressLog& log) : log_(log) { ++log_.opened; }
    ~LoggedProgress() override { ++log_.closed; }
    void SetTitle(const std::string& text) override { log_.titles.push_back(text); }
    void SetDetail(const std::string& text) override { log_.details.push_back(text); }

  private:
    ProgressLog& log_;
};

// The value of one key of a site query, decoded.
std::string QueryValue(const std::string& query, const std::string& key) {
    const std::size_t start = query.find(key + "=");
    if (start == std::string::npos) {
        return "";
    }
    const std::size_t from = start + key.size() + 1;
    return DecodeBase64(query.substr(from, query.find('&', from) - from));
}

class TrackRebuildTest : public ::testing::Test {
  protected:
    // The site answers from `replies` by track file; a file it has no entry for gets "N/A". With `reachable`
    // false every request fails.
    int Rebuild(bool askSite, const std::string& type = "NATIONAL") {
        TTrackInfoLookup lookup(
            "http://127.0.0.1:8077/trackinfo.php", "Bob", "secret",
            [this](const std::string& query) -> std::optional<std::string> {
                asked.push_back(QueryValue(query, "TRACKFILE"));
                if (!reachable) {
                    return std::nullopt;
                }
                const auto reply = replies.find(asked.back());
                return reply == replies.end() ? "N/A" : reply->second;
            },
            [this](const std::string& line, TSeverity) { status.push_back(line); });
        TTrackRebuild rebuild(TTrackRebuildParts{
            prefix.Files(),
            [&lookup](const std::string& file, std::uint32_t crc, std::int32_t& code, char(&name)[101]) {
                return lookup.GetTrackInfo(file, crc, code, name);
            },
            [this] { return std::make_unique<LoggedProgress>(progress); }, [this] { ++messagePasses; },
            [this](const std::string& line, TSeverity) { status.push_back(line); }});
        return rebuild.Rebuild(prefix.Places(type), askSite);
    }

    std::vector<TTrackRec> Stored(const std::string& type = "NATIONAL") const {
        return TTrackDatabase(prefix.Files(), prefix.Places(type).DatabaseFile()).Read();
    }

    void Store(const std::vector<TTrackRec>& recs) const {
        WriteText(prefix.App("NATIONAL.DAT"), DatabaseBytes(recs));
    }

    // The date the file system gives a file written with this time.
    double Dated(double date) const {
        prefix.WriteGameFile("probe", "", date);
        return *prefix.Files().FileAge(prefix.Game("probe").string());
    }

    void Track(const std::string& name, const std::string& content, double date = kDate1) const {
        prefix.WriteGameFile("TERAFORM/NATIONAL/" + name, content, date);
    }

    static std::uint32_t Crc(const std::string& content) {
        return static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    }

    test::TrackPrefix prefix;
    std::map<std::string, std::string> replies;
    bool reachable = true;
    std::vector<std::string> asked;
    std::vector<std::string> status;
    ProgressLog progress;
    int messagePasses = 0;
};

TEST_F(TrackRebuildTest, AnEmptyTypeFolderRecomputesTheStoredStatusesWithoutADialog) {
    prefix.WriteGameFile("TERAFORM/NATIONAL/ZVRBACK/saved.env", "s", kDate1);
    const TTrackRec gone = MakeTrack("gone", 1, 5, "Gone", Dated(kDate1), tsInstalled);
    const TTrackRec saved = MakeTrack("saved", 2, -1, "", Dated(kDate1), tsDeleted);
    Store({gone, saved});

    EXPECT_EQ(0, Rebuild(true));

    TTrackRec gone30 = gone, saved20 = saved;
    gone30.TrackStatus = tsDeleted;
    saved20.TrackStatus = tsBackedUp;
    EXPECT_EQ(DatabaseBytes({gone30, saved20}), ReadText(prefix.App("NATIONAL.DAT")));
    EXPECT_EQ(0, progress.opened);
    EXPECT_TRUE(asked.empty()); // a record at -1 whose file is only in ZVRBACK is not looked up
    EXPECT_EQ(std::vector<std::string>{"Rebuilding track list started"}, status);
}

// A database with records that cannot be read: the rebuild keeps their bytes beside it, says how many and
// where, and writes a whole database of the good records and the new files.
TEST_F(TrackRebuildTest, UnreadableRecordsAreKeptBesideAndTheDatabaseIsWrittenWhole) {
    Track("hill.ENV", "h");
    Track("new.ENV", "n");
    const TTrackRec hill = MakeTrack("hill", Crc("h"), 5, "Hill", Dated(kDate1), tsInstalled);
    const TTrackRec unknownStatus = MakeTrack("x", 2, -1, "", 0, 9);
    const std::string tail(17, '\x01');
    WriteText(prefix.App("NATIONAL.DAT"), DatabaseBytes({unknownStatus, hill}) + tail);

    EXPECT_EQ(1, Rebuild(true));

    const std::vector<TTrackRec> stored = Stored();
    ASSERT_EQ(2u, stored.size());
    EXPECT_EQ(DatabaseBytes({hill}), DatabaseBytes({stored[0]}));
    EXPECT_EQ("new", GetTrackFile(stored[1]));
    EXPECT_EQ(2 * TTrackRec::Size, ReadText(prefix.App("NATIONAL.DAT")).size()); // whole records only
    EXPECT_EQ(DatabaseBytes({unknownStatus}) + tail, ReadText(prefix.App("NATIONAL.DAT.damaged")));
    EXPECT_NE(std::find(status.begin(), status.end(),
                        "2 unreadable track records left out of the list, their bytes are kept in " +
                            prefix.Places().DatabaseFile() + ".damaged"),
              status.end());
}

// A database the rebuild would write again byte for byte is not written at all (the filter boxes reload
// the list through a rebuild); any difference, a status or a new file, is written.
TEST_F(TrackRebuildTest, ADatabaseLeftAsItWasIsNotWrittenAgain) {
    namespace fs = std::filesystem;
    Track("hill.ENV", "h");
    const TTrackRec hill = MakeTrack("hill", Crc("h"), 7, "Hill", Dated(kDate1), tsInstalled);
    Store({hill});
    const fs::path database = prefix.App("NATIONAL.DAT");
    const fs::file_time_type old = fs::last_write_time(database) - std::chrono::hours(48);
    fs::last_write_time(database, old);

    EXPECT_EQ(0, Rebuild(false));
    EXPECT_EQ(DatabaseBytes({hill}), ReadText(database));
    EXPECT_EQ(old, fs::last_write_time(database));

    // The track moved away: its status changes and the database is written.
    fs::remove(prefix.Game("TERAFORM/NATIONAL/hill.ENV"));
    EXPECT_EQ(0, Rebuild(false));
    TTrackRec gone = hill;
    gone.TrackStatus = tsDeleted;
    EXPECT_EQ(DatabaseBytes({gone}), ReadText(database));
    EXPECT_NE(old, fs::last_write_time(database));
}

TEST_F(TrackRebuildTest, MakesTheBackupFolderAndAnEmptyDatabase) {
    EXPECT_EQ(0, Rebuild(false, "SX"));
    EXPECT_TRUE(std::filesystem::is_directory(prefix.Game("TERAFORM/SX/ZVRBACK")));
    EXPECT_EQ("", ReadText(prefix.App("SX.DAT")));
}

TEST_F(TrackRebuildTest, AddsNewFilesAndKnowsOldOnesByNameInAnyLetterCase) {
    Track("HILL.ENV", "hill", kDate1);    // known as "hill", unchanged
    Track("Dune.env", "dune v2", kDate2); // known as "dune", replaced by a newer file
    Track("new.ENV", "brand new track", kDate2);
    const TTrackRec hill = MakeTrack("hill", Crc("hill"), 3, "Hill", Dated(kDate1), tsDeleted);
    TTrackRec dune = MakeTrack("dune", 0xDEADBEEF, 4, "Dune", Dated(kDate1), tsInstalled);
    dune.TrackSize = 7;
    Store({hill, dune});
    replies["new"] = "17,Brand New";

    EXPECT_EQ(1, Rebuild(false));

    const std::vector<TTrackRec> recs = Stored();
    ASSERT_EQ(3u, recs.size());
    EXPECT_EQ(tsInstalled, recs[0].TrackStatus);
    // The replaced file keeps its old record, now deleted, and gets no second one; nothing is refreshed.
    TTrackRec dune30 = dune;
    dune30.TrackStatus = tsDeleted;
    EXPECT_EQ(dune30.ToBytes(), recs[1].ToBytes());

    TTrackRec added = MakeTrack("new", Crc("brand new track"), 17, "Brand New", Dated(kDate2), tsInstalled);
    added.TrackSize = 15;
    EXPECT_EQ(added.ToBytes(), recs[2].ToBytes()); // reserved bytes zero
    EXPECT_EQ(std::vector<std::string>{"new"}, asked);
    EXPECT_EQ(1, progress.opened);
    EXPECT_EQ(1, progress.closed);
    EXPECT_NE(progress.titles.end(),
              std::find(progress.titles.begin(), progress.titles.end(), "Adding track new (1) ..."));
    EXPECT_EQ((std::vector<std::string>{"", "", "Retrieving Track Code", "Checking with server"}),
              progress.details);
    EXPECT_GE(messagePasses, 3 + 2); // the window is served after every file and before every lookup
}

TEST_F(TrackRebuildTest, OnlyTheRebuildButtonAsksAgainAboutKnownTracksWithoutANumber) {
    Track("named.env", "a");
    Track("unnamed.env", "b");
    Track("fresh.env", "c");
    Store({MakeTrack("named", Crc("a"), 8, "Named", Dated(kDate1)),
           MakeTrack("unnamed", Crc("b"), -1, "N/A", Dated(kDate1)),
           MakeTrack("elsewhere", 9, -1, "", Dated(kDate1))});
    replies["unnamed"] = "21,Now Named";

    EXPECT_EQ(1, Rebuild(false));
    EXPECT_EQ(std::vector<std::string>{"fresh"}, asked);
    EXPECT_EQ(-1, Stored()[1].TrackCode);

    asked.clear();
    progress = {};
    EXPECT_EQ(0, Rebuild(true));
    EXPECT_EQ((std::vector<std::string>{"fresh", "unnamed"}),
              asked); // every found track still at -1, in list order
    EXPECT_EQ(21, Stored()[1].TrackCode);
    EXPECT_EQ("Now Named", GetTrackName(Stored()[1]));
    EXPECT_NE(progress.titles.end(),
              std::find(progress.titles.begin(), progress.titles.end(), "Checking track unnamed ..."));
}

TEST_F(TrackRebuildTest, SixHundredNewFilesTakeTwoPasses) {
    for (int i = 0; i < 600; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "t%03d.env", i);
        Track(name, name);
    }

    EXPECT_EQ(500, Rebuild(false));
    std::vector<TTrackRec> recs = Stored();
    ASSERT_EQ(500u, recs.size());
    EXPECT_EQ("t000", GetTrackFile(recs.front()));
    EXPECT_EQ("t499", GetTrackFile(recs.back()));
    EXPECT_EQ("Adding track t499 (500) ...", progress.titles.back());

    asked.clear();
    EXPECT_EQ(100, Rebuild(false));
    recs = Stored();
    ASSERT_EQ(600u, recs.size());
    EXPECT_EQ("t500", GetTrackFile(recs[500]));
    EXPECT_EQ("t599", GetTrackFile(recs.back()));
    EXPECT_EQ(100u, asked.size());
    EXPECT_EQ("Adding track t599 (100) ...", progress.titles.back());
}

TEST_F(TrackRebuildTest, TheSiteRepliesDecideNumberNameAndStatusLine) {
    const std::string ninetyNine = "17," + std::string(96, 'n');
    struct Case {
        std::string reply;
        std::int32_t code;
        std::string name;
        std::string status; // the status line besides the start line, if any
    };
    const std::vector<Case> cases = {
        {"N/A", -1, "N/A", ""},
        {"17,Hill Climb", 17, "Hill Climb", ""},
        {ninetyNine, 17, std::string(96, 'n'), ""},
        {ninetyNine + "n", -1, "", "Unable to retrieve track info from server, bad data!"},
        {"Logon failed", -1, "", "Unable to retrieve track detail - verify logon credentials!"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(prefix.App("NATIONAL.DAT"));
        status.clear();
        Track("hill.env", "hill");
        replies["hill"] = c.reply;

        EXPECT_EQ(1, Rebuild(false));
        const std::vector<TTrackRec> recs = Stored();
        ASSERT_EQ(1u, recs.size());
        EXPECT_EQ(c.code, recs[0].TrackCode) << c.reply;
        EXPECT_EQ(c.name, GetTrackName(recs[0])) << c.reply;
        std::vector<std::string> expected{"Rebuilding track list started"};
        if (!c.status.empty()) {
            expected.push_back(c.status);
        }
        EXPECT_EQ(expected, status) << c.reply;
    }
}

TEST_F(TrackRebuildTest, AReplyWithoutAnIntegerNumberEndsTheRebuildAndKeepsTheDatabase) {
    Track("known.env", "k");
    Track("new.env", "n");
    Store({MakeTrack("known", Crc("k"), -1, "", Dated(kDate2), tsInstalled)});
    const std::string before = ReadText(prefix.App("NATIONAL.DAT"));
    replies["new"] = "x17,Hill Climb";

    try {
        Rebuild(true);
        ADD_FAILURE() << "the rebuild accepted the reply";
    } catch (const ETrackError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("\"x17\"")) << e.what();
    }
    EXPECT_EQ(before, ReadText(prefix.App("NATIONAL.DAT")));
    EXPECT_EQ(progress.opened, progress.closed); // the dialog goes away with the failure
}

TEST_F(TrackRebuildTest, AnUnreachableSiteLeavesNewTracksUnnamedWithOneLineEach) {
    Track("a.env", "a");
    Track("b.env", "b");
    Track("c.env", "c");
    Store({MakeTrack("c", Crc("c"), 12, "Named Before", Dated(kDate1))});
    reachable = false;

    EXPECT_EQ(2, Rebuild(true));
    EXPECT_EQ((std::vector<std::string>{"Rebuilding track list started",
                                        "Unable to retrieve track info from server - problem posting!",
                                        "Unable to retrieve track info from server - problem posting!"}),
              status);
    const std::vector<TTrackRec> recs = Stored();
    ASSERT_EQ(3u, recs.size());
    EXPECT_EQ(12, recs[0].TrackCode); // a named track is not asked about and keeps its number
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(-1, recs[i].TrackCode);
        EXPECT_EQ("", GetTrackName(recs[i]));
    }
}

TEST_F(TrackRebuildTest, AFileNameTooLongForTheDatabaseIsLeftOutWithAStatusLine) {
    const std::string longest(100, 'L');
    const std::string tooLong(101, 'M');
    Track(longest + ".env", "l");
    Track(tooLong + ".env", "m");

    EXPECT_EQ(1, Rebuild(false));
    const std::vector<TTrackRec> recs = Stored();
    ASSERT_EQ(1u, recs.size());
    EXPECT_EQ(longest, GetTrackFile(recs[0]));
    EXPECT_EQ(tsInstalled, recs[0].TrackStatus);
    ASSERT_EQ(2u, status.size());
    EXPECT_NE(std::string::npos, status[1].find(tooLong + ".env")) << status[1];
}

TEST_F(TrackRebuildTest, ABackupFolderThatCannotBeMadeEndsTheRebuildBeforeAnythingIsWritten) {
    std::filesystem::remove_all(prefix.Game("TERAFORM/SX"));
    EXPECT_THROW(Rebuild(false, "SX"), ETrackError);
    EXPECT_FALSE(std::filesystem::exists(prefix.App("SX.DAT")));
}

} // namespace
} // namespace zvr

namespace zvr {
namespace {

// The process in Europe/Berlin for the object's life. On Linux the test sets the zone itself; a Windows
// program takes its zone from the system when it starts, so the Windows stage starts the test program
// under TZ=Europe/Berlin for these tests (scripts/test-windows.sh), and a Windows run in another zone
// skips them.
class BerlinTime {
  public:
    BerlinTime() {
        const char* old = std::getenv("TZ");
        saved_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
#ifndef _WIN32
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
#endif
    }
    ~BerlinTime() {
#ifndef _WIN32
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
#endif
    }
    bool InForce() const {
#ifdef _WIN32
        return saved_ == "Europe/Berlin";
#else
        return true;
#endif
    }

  private:
    std::optional<std::string> saved_;
};

class TrackDatesInBerlin : public TrackRebuildTest {
  protected:
    // A track file written at a moment given in UTC.
    void TrackAt(const std::string& name, std::chrono::sys_seconds utc) const {
        Track(name, name);
        std::filesystem::last_write_time(prefix.Game("TERAFORM/NATIONAL/" + name),
                                         std::chrono::file_clock::from_sys(utc));
    }
    static std::chrono::sys_seconds Utc(int year, unsigned month, unsigned day, int hour) {
        return std::chrono::sys_days{std::chrono::year{year} / month / day} + std::chrono::hours{hour};
    }
    static double Local(int year, int month, int day, int hour) {
        platform::DateParts parts;
        parts.Year = year;
        parts.Month = month;
        parts.Day = day;
        parts.Hour = hour;
        return platform::EncodeDateTime(parts);
    }

    BerlinTime berlin;
};

// Winter is UTC+1 in Berlin, summer UTC+2: each file's date is its own day's local time whatever the
// day of the run, so one rebuild after the other (in the same half of the year or not) finds every track
// where it left it.
TEST_F(TrackDatesInBerlin, FilesOfBothHalvesOfTheYearStayInstalledThroughRebuilds) {
    if (!berlin.InForce()) {
        GTEST_SKIP() << "runs under TZ=Europe/Berlin";
    }
    TrackAt("winter.env", Utc(2024, 1, 15, 10));
    TrackAt("summer.env", Utc(2024, 7, 15, 10));

    EXPECT_EQ(2, Rebuild(false));
    std::map<std::string, double> dates;
    for (const TTrackRec& rec : Stored()) {
        dates[GetTrackFile(rec)] = rec.TrackDate;
        EXPECT_EQ(rec.TrackStatus, tsInstalled) << GetTrackFile(rec);
    }
    EXPECT_EQ(dates, (std::map<std::string, double>{{"summer", Local(2024, 7, 15, 12)},
                                                    {"winter", Local(2024, 1, 15, 11)}}));

    const std::string written = ReadText(prefix.App("NATIONAL.DAT"));
    EXPECT_EQ(0, Rebuild(false));
    EXPECT_EQ(ReadText(prefix.App("NATIONAL.DAT")), written);
}

// A database written under the rule that took the day's offset for every date holds the dates of the
// other half of the year an hour off: those are still the installed files. Any other difference is another
// file (a replaced track), and a stored hour off is kept as stored.
TEST_F(TrackDatesInBerlin, DatesAnHourOffKeepTheirStatusesAndOtherDifferencesDoNot) {
    if (!berlin.InForce()) {
        GTEST_SKIP() << "runs under TZ=Europe/Berlin";
    }
    TrackAt("winter.env", Utc(2024, 1, 15, 10));
    TrackAt("summer.env", Utc(2024, 7, 15, 10));
    TrackAt("twohours.env", Utc(2024, 7, 15, 10));
    TrackAt("minute.env", Utc(2024, 1, 15, 10));
    constexpr double kHour = 1.0 / 24;
    struct Case {
        const char* file;
        double stored;
        std::int32_t status;
    } cases[] = {
        {"winter", Local(2024, 1, 15, 11) + kHour, tsInstalled},
        {"summer", Local(2024, 7, 15, 12) - kHour, tsInstalled},
        {"twohours", Local(2024, 7, 15, 12) - 2 * kHour, tsDeleted},
        {"minute", Local(2024, 1, 15, 11) + kHour + 1.0 / 1440, tsDeleted},
    };
    std::vector<TTrackRec> recs;
    for (const Case& c : cases) {
        recs.push_back(MakeTrack(c.file, 1, 7, c.file, c.stored, tsDeleted));
    }
    Store(recs);

    EXPECT_EQ(0, Rebuild(false));

    const std::vector<TTrackRec> stored = Stored();
    ASSERT_EQ(stored.size(), std::size(cases));
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(GetTrackFile(stored[i]), cases[i].file);
        EXPECT_EQ(stored[i].TrackStatus, cases[i].status) << cases[i].file;
        EXPECT_EQ(stored[i].TrackDate, cases[i].stored) << cases[i].file;
    }
}

} // namespace
} // namespace zvr
