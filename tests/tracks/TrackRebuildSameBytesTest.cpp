// The rebuild answers statuses from folder listings and finds records through a map. Whatever the folders
// hold, it must write exactly the database, and ask the site exactly the questions, that asking the file
// system path by path and searching the records from the front gives: that slower way is kept here as the
// reference and run on the same prefix.
#include "support/Files.h"
#include "tracks/TrackDatabase.h"
#include "tracks/TrackPrefix.h"
#include "tracks/TrackRebuild.h"
#include "tracks/TrackStatusRule.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace zvr {
namespace {

using test::DatabaseBytes;
using test::MakeTrack;
using test::ReadText;
using test::WriteText;

constexpr double kDate1 = 40000.5;
constexpr double kDate2 = 40010.25;

class NoProgress : public TTrackProgress {
  public:
    void SetTitle(const std::string&) override {}
    void SetDetail(const std::string&) override {}
};

// Site answers by file name; the names asked are kept in order.
struct Site {
    std::map<std::string, std::pair<std::int32_t, std::string>> known;
    std::vector<std::string> asked;

    bool GetTrackInfo(const std::string& file, std::uint32_t, std::int32_t& code, char (&name)[101]) {
        asked.push_back(file);
        code = -1;
        name[0] = '\0';
        const auto it = known.find(file);
        if (it == known.end()) {
            return false;
        }
        code = it->second.first;
        std::snprintf(name, sizeof name, "%s", it->second.second.c_str());
        return true;
    }
};

// The rebuild as a search from the front and a file system asked path by path would do it.
std::string ReferenceRebuild(const platform::FileSystem& files, const TTrackPlaces& places, bool askSite,
                             Site& site) {
    std::vector<TTrackRec> recs = TTrackDatabase(files, places.DatabaseFile()).Read();
    for (TTrackRec& rec : recs) {
        rec.TrackStatus = TrackStatusOf(files, places, rec);
    }
    int added = 0;
    for (const std::string& name : files.ListFiles(places.TypeFolder() + "\\*.ENV")) {
        if (added >= TTrackRebuild::MaxAddedPerPass) {
            break;
        }
        const std::string trackFile = name.substr(0, name.size() - std::min<std::size_t>(name.size(), 4));
        if (trackFile.size() > TTrackRec::TextCapacity) {
            continue;
        }
        const auto known = std::find_if(recs.begin(), recs.end(), [&](const TTrackRec& rec) {
            return SameTrackFile(GetTrackFile(rec), trackFile);
        });
        if (known != recs.end()) {
            if (askSite && known->TrackCode == -1) {
                site.GetTrackInfo(GetTrackFile(*known), known->TrackCrc, known->TrackCode, known->TrackName);
            }
            continue;
        }
        const std::string path = places.TypeFolder() + "\\" + name;
        TTrackRec rec{};
        SetTrackFile(rec, trackFile);
        rec.TrackDate = files.FileAge(path).value_or(0);
        rec.TrackCode = -1;
        rec.TrackSize = static_cast<std::int32_t>(files.FileSize(path));
        const std::string content = files.ReadFile(path);
        rec.TrackCrc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
        rec.TrackStatus = tsInstalled;
        site.GetTrackInfo(trackFile, rec.TrackCrc, rec.TrackCode, rec.TrackName);
        recs.push_back(rec);
        ++added;
    }
    return DatabaseBytes(recs);
}

class TrackRebuildSameBytesTest : public ::testing::TestWithParam<bool> {
  protected:
    void Track(const std::string& relative, const std::string& content, double date) const {
        prefix.WriteGameFile("TERAFORM/NATIONAL/" + relative, content, date);
    }
    double Dated(double date) const {
        prefix.WriteGameFile("probe", "", date);
        return *prefix.Files().FileAge(prefix.Game("probe").string());
    }

    test::TrackPrefix prefix;
};

TEST_P(TrackRebuildSameBytesTest, WritesWhatThePathByPathRebuildWrites) {
    const bool askSite = GetParam();
    Track("ALPHA.ENV", "alpha", kDate1);         // stored as "Alpha": found whatever the case
    Track("Beta.ENV", "beta v2", kDate2);        // replaced by a newer file: deleted
    Track("ZVRBACK/gamma.env", "gamma", kDate1); // only in the backup folder
    Track("Eps.ENV", "eps new", kDate2);         // installed with another date, backup with the right one
    Track("ZVRBACK/EPS.ENV", "eps", kDate1);
    Track("Zeta.ENV", "zeta 1", kDate1); // two files the same but for case, different dates
    Track("ZETA.ENV", "zeta 2", kDate2);
    Track("Nu.ENV", "nu", kDate1); // new, twice in different case: one record
    Track("NU.ENV", "nu too", kDate2);
    Track("Mu.ENV", "mu", kDate1);           // new, named by the site
    Track("Lower.env", "lower", kDate1);     // lower-case extension
    Track("Sub.ENV/inner.ENV", "x", kDate1); // a folder is no track
    Track(std::string(101, 'L') + ".ENV", "long", kDate1);
    Track("Co-op.ENV", "co-op", kDate1); // new, in the locale's order: "Coop" first
    Track("Coop.ENV", "coop", kDate1);
    Track("Readme.txt", "no track", kDate1); // another extension
#ifndef _WIN32
    // A link to a file is that file; a link to nothing is none. (A Windows program needs a privilege to
    // make a link, so the Windows build meets the others only.)
    std::filesystem::create_symlink(prefix.Game("TERAFORM/NATIONAL/Mu.ENV"),
                                    prefix.Game("TERAFORM/NATIONAL/Link.ENV"));
    std::filesystem::create_symlink(prefix.Game("TERAFORM/NATIONAL/none"),
                                    prefix.Game("TERAFORM/NATIONAL/Dead.ENV"));
    constexpr std::size_t kLinks = 1;
#else
    constexpr std::size_t kLinks = 0;
#endif

    std::vector<TTrackRec> stored = {
        MakeTrack("Alpha", 1, 7, "Alpha", Dated(kDate1), tsDeleted),
        MakeTrack("alpha", 2, -1, "", Dated(kDate1), tsDeleted), // a second record of the name: never found
        MakeTrack("Beta", 3, -1, "", Dated(kDate1), tsInstalled),
        MakeTrack("Gamma", 4, 9, "Gamma", Dated(kDate1), tsInstalled),
        MakeTrack("eps", 5, -1, "", Dated(kDate1), tsInstalled),
        MakeTrack("zeta", 6, -1, "", Dated(kDate2), tsInstalled),
        MakeTrack("Delta", 7, 3, "Delta", Dated(kDate1), tsInstalled),          // no file at all
        MakeTrack("ZVRBACK\\gamma", 8, 4, "Through", Dated(kDate1), tsDeleted), // reaches into the backup
        MakeTrack("", 9, -1, "", Dated(kDate1), tsInstalled),
    };
    WriteText(prefix.App("NATIONAL.DAT"), DatabaseBytes(stored));

    Site referenceSite;
    referenceSite.known = {{"Beta", {11, "Beta Hill"}}, {"Mu", {12, "Mu Valley"}}, {"zeta", {13, "Zeta"}}};
    Site site = referenceSite;
    const std::string expected = ReferenceRebuild(prefix.Files(), prefix.Places(), askSite, referenceSite);

    TTrackRebuild rebuild(TTrackRebuildParts{
        prefix.Files(),
        [&site](const std::string& file, std::uint32_t crc, std::int32_t& code, char(&name)[101]) {
            return site.GetTrackInfo(file, crc, code, name);
        },
        [] { return std::make_unique<NoProgress>(); }, [] {}, [](const std::string&, TSeverity) {}});
    rebuild.Rebuild(prefix.Places(), askSite);
    const std::string written = ReadText(prefix.App("NATIONAL.DAT"));

    // Co-op, Coop, Link, Lower, Mu and Nu (once) are new
    EXPECT_EQ(stored.size() + 5 + kLinks, written.size() / TTrackRec::Size);
    EXPECT_EQ(expected, written);
    EXPECT_EQ(referenceSite.asked, site.asked);
    EXPECT_FALSE(site.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(AskingTheSiteOrNot, TrackRebuildSameBytesTest, ::testing::Bool());

} // namespace
} // namespace zvr
