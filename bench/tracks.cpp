// A member's real track collection: 10,000 .ENV files in a Wine-style prefix written by this program, the
// league site on loopback. Each case runs the program's own code beside the least work the same result
// needs, measured in the same run on the same files:
//   rebuild, nothing new    the database read, the type folder listed and every file's date looked at
//                           once, the database written back (staged, synced, renamed);
//   rebuild, 500 new        that, plus reading and CRC-32 (zlib) of the 500 new files and one track-info
//                           request each with libcurl (HTTP/1.0, a new connection per request);
//   list load               reading the database and filling the sorted track list (no lower bound:
//                           the target is an absolute one);
//   list reload             the same for records that did not change (a filter box's click), the order
//                           kept from the last reload, beside the whole load in the same runs.
// The two sides of a case take turns run by run. Prints each median and the ratio.
#include "league-site/LeagueSchema.h"
#include "league-site/LeagueSite.h"
#include "league-site/PasswordHash.h"
#include "league-site/SitePaths.h"
#include "league-site/SqliteDb.h"
#include "net/HttpClient.h"
#include "net/SiteClient.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "tracks/TrackDatabase.h"
#include "tracks/TrackInfoLookup.h"
#include "tracks/TrackList.h"
#include "tracks/TrackObj.h"
#include "tracks/TrackPlaces.h"
#include "tracks/TrackRebuild.h"
#include "tracks/TrackWaitDialog.h"
#include "ui/Desktop.h"
#include "ui/Form.h"
#include "ui/ListBox.h"

#include <curl/curl.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTracks = 10000;
constexpr int kNew = 500;
constexpr std::size_t kTrackBytes = 4096;
constexpr double kDate = 45000.5; // an OLE date; the files carry it

std::string TrackFile(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "TRK%05d", i);
    return name;
}

// The prefix, the program folder and the site, made once.
class Collection {
  public:
    Collection()
        : root_(fs::temp_directory_path() / ("zvr-bench-tracks-" + std::to_string(std::random_device{}()))),
          files_(zvr::platform::PathMap(root_ / "prefix")) {
        const fs::path type = root_ / "prefix/drive_c/Games/MCM2/TERAFORM/NATIONAL";
        fs::create_directories(type);
        fs::create_directories(root_ / "prefix/dosdevices");
        fs::create_directory_symlink("../drive_c", root_ / "prefix/dosdevices/c:");
        fs::create_directories(root_ / "app");
        fs::create_directories(root_ / "temp");
        setenv("TMPDIR", (root_ / "temp").c_str(), 1);
        fs::current_path(root_ / "temp");

        std::mt19937 random(13);
        std::string content(kTrackBytes, '\0');
        for (int i = 0; i < kTracks; ++i) {
            for (char& c : content) {
                c = static_cast<char>(random());
            }
            const fs::path path = type / (TrackFile(i) + ".ENV");
            std::ofstream(path, std::ios::binary) << content;
            files_.SetFileAge(path.string(), kDate);
            zvr::TTrackRec rec{};
            rec.TrackCode = i + 1;
            rec.TrackCrc = static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
            zvr::SetTrackFile(rec, TrackFile(i));
            rec.TrackSize = static_cast<std::int32_t>(kTrackBytes);
            zvr::SetTrackName(rec, "Track " + std::to_string(i));
            rec.TrackDate = *files_.FileAge(path.string());
            rec.TrackStatus = zvr::tsInstalled;
            all_.push_back(rec);
        }
        for (const zvr::TTrackRec& rec : all_) {
            const auto bytes = rec.ToBytes();
            allBytes_.append(bytes.begin(), bytes.end());
        }
        // The stored part when the last files are new.
        olderBytes_ = allBytes_.substr(0, (kTracks - kNew) * zvr::TTrackRec::Size);

        // The member's password is kept with a single hashing round: the site's deliberately slow log-on
        // would otherwise be most of every request on both sides.
        {
            zvr::SqliteDb db(root_ / "league.db");
            zvr::PrepareLeagueSchema(db);
            const zvr::PasswordHash hash = zvr::HashPassword(member_.Password, 1);
            db.Prepare("INSERT INTO members (name, salt, hash, iterations, joined) VALUES (?, ?, ?, ?, 0)")
                .Bind(1, member_.Name)
                .BindBlob(2, hash.Salt)
                .BindBlob(3, hash.Hash)
                .Bind(4, std::int64_t{hash.Iterations})
                .Run();
        }
        zvr::LeagueSiteOptions options;
        options.Database = root_ / "league.db";
        options.Port = 0;
        options.Demo = false;
        site_ = std::make_unique<zvr::LeagueSite>(options);
        const int port = site_->Bind();
        siteThread_ = std::thread([this] { site_->Run(); });
        while (!site_->Running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        trackInfoPage_ = "http://127.0.0.1:" + std::to_string(port) + zvr::MakeSitePaths("/").TrackInfo;
    }
    ~Collection() {
        site_->Stop();
        siteThread_.join();
        fs::current_path(fs::temp_directory_path());
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    zvr::TTrackPlaces Places() const { return {(root_ / "app").string(), "C:\\Games\\MCM2", "NATIONAL"}; }
    const zvr::platform::FileSystem& Files() const { return files_; }
    fs::path Database() const { return root_ / "app/NATIONAL.DAT"; }
    fs::path TypeFolder() const { return root_ / "prefix/drive_c/Games/MCM2/TERAFORM/NATIONAL"; }
    const std::string& TrackInfoPage() const { return trackInfoPage_; }
    const zvr::DemoLogOn& Member() const { return member_; }

    void StoreAll() const { Store(allBytes_); }
    void StoreOlder() const { Store(olderBytes_); }
    const std::string& AllBytes() const { return allBytes_; }

  private:
    void Store(const std::string& bytes) const {
        std::ofstream(Database(), std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path root_;
    zvr::platform::FileSystem files_;
    std::vector<zvr::TTrackRec> all_;
    std::string allBytes_;
    std::string olderBytes_;
    zvr::DemoLogOn member_{"Bench", "bench"};
    std::unique_ptr<zvr::LeagueSite> site_;
    std::thread siteThread_;
    std::string trackInfoPage_;
};

// --- The program's side -------------------------------------------------------------------------------

// The rebuild as the Rebuild button runs it: the waiting dialog on the desktop, the loop served between
// files, every look-up sent by the program's site client (the query's body posted from a temporary file,
// on a new connection, bounded by the site request's time-out).
class ProgramSide {
  public:
    explicit ProgramSide(const Collection& collection) : collection_(collection) {}

    int Rebuild() {
        zvr::TTrackInfoLookup lookup(
            collection_.TrackInfoPage(), collection_.Member().Name, collection_.Member().Password,
            [this](const std::string& query) { return Send(query); },
            [](const std::string&, zvr::TSeverity) {});
        zvr::TTrackRebuild rebuild(zvr::TTrackRebuildParts{
            collection_.Files(),
            [&lookup](const std::string& file, std::uint32_t crc, std::int32_t& code, char(&name)[101]) {
                return lookup.GetTrackInfo(file, crc, code, name);
            },
            [this] { return std::make_unique<zvr::TTrackWaitDialog>(desktop_); },
            [this] { loop_.ProcessMessages(); }, [](const std::string&, zvr::TSeverity) {}});
        return rebuild.Rebuild(collection_.Places(), true);
    }

    // cbTMTypeChange: the list emptied and filled from the database.
    int LoadList() {
        list_->Items.Clear();
        zvr::TTrackListing listing = zvr::ListTracks(
            zvr::TTrackDatabase(collection_.Files(), collection_.Places().DatabaseFile()).Read(),
            zvr::TTrackFilter{});
        std::vector<zvr::TListItems::TNewEntry> entries;
        entries.reserve(listing.Entries.size());
        for (zvr::TTrackListEntry& entry : listing.Entries) {
            auto track = std::make_unique<zvr::TTrackObj>();
            track->Rec = entry.Rec;
            entries.push_back({std::move(entry.Key), std::move(track)});
        }
        list_->Items.AddObjects(std::move(entries));
        return list_->Items.Count();
    }

    // A filter box's reload of records that did not change: the list filled from the order kept from the
    // last reload (TTrackManager::LoadList).
    int ReloadList() {
        list_->Items.Clear();
        const std::vector<zvr::TTrackRec> recs =
            zvr::TTrackDatabase(collection_.Files(), collection_.Places().DatabaseFile()).Read();
        std::vector<zvr::TListItems::TNewEntry> entries;
        entries.reserve(recs.size());
        order_.List(recs, zvr::TTrackFilter{}, [&entries](const std::string& key, const zvr::TTrackRec& rec) {
            auto track = std::make_unique<zvr::TTrackObj>();
            track->Rec = rec;
            entries.push_back({key, std::move(track)});
        });
        list_->Items.AddObjects(std::move(entries));
        return list_->Items.Count();
    }

  private:
    // TTrackManager::SiteRequest: the site client's one request at a time.
    std::optional<std::string> Send(const std::string& query) {
        if (!site_.Send(query)) {
            return std::nullopt;
        }
        return site_.Reply();
    }

    const Collection& collection_;
    zvr::TTrackOrder order_;
    zvr::platform::EventLoop loop_;
    zvr::Desktop desktop_{loop_};
    zvr::TForm form_{desktop_, "frmMain"};
    zvr::TListBox* list_ = [this] {
        zvr::TListBox* list = form_.Add<zvr::TListBox>("lbTrackList", &form_);
        list->SetSorted(true);
        list->SetMultiSelect(true);
        return list;
    }();
    zvr::THttpClient http_{loop_};
    zvr::platform::SystemClock clock_;
    zvr::TSiteClient site_{zvr::TSiteClientParts{
        collection_.Files(),
        clock_,
        loop_,
        http_,
        [] { return zvr::kSiteRequestTimeOut; },
        [](const std::string&, zvr::TSeverity) {},
        [] { return std::unique_ptr<zvr::TPostingProgress>(); },
        [] { return zvr::TSitePageFields{}; },
        [](const std::string&) {},
    }};
};

// --- The least work -----------------------------------------------------------------------------------

std::string ReadAll(const fs::path& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot read " + path.string());
    }
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

void WriteSynced(const fs::path& path, const std::string& bytes) {
    const fs::path staging = path.string() + ".new";
    const int fd = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(staging.c_str(), path.c_str()) != 0) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// The folder's names with their last-write times.
std::vector<std::pair<std::string, std::int64_t>> ListAndStat(const fs::path& folder) {
    std::vector<std::pair<std::string, std::int64_t>> entries;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* item = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(::dirfd(dir), item->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) {
            entries.emplace_back(item->d_name, st.st_mtim.tv_sec);
        }
    }
    ::closedir(dir);
    return entries;
}

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

class LeastWork {
  public:
    explicit LeastWork(const Collection& collection) : collection_(collection), curl_(curl_easy_init()) {}
    ~LeastWork() { curl_easy_cleanup(curl_); }

    std::size_t NothingNew() {
        const std::string stored = ReadAll(collection_.Database());
        const auto entries = ListAndStat(collection_.TypeFolder());
        WriteSynced(collection_.Database(), stored);
        return entries.size();
    }

    std::size_t WithNew() {
        const std::size_t listed = NothingNew();
        zvr::TTrackInfoLookup lookup(collection_.TrackInfoPage(), collection_.Member().Name,
                                     collection_.Member().Password, nullptr, nullptr);
        for (int i = kTracks - kNew; i < kTracks; ++i) {
            const std::string content = ReadAll(collection_.TypeFolder() / (TrackFile(i) + ".ENV"));
            const auto crc = static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
            const std::string query = lookup.TrackInfoQuery(TrackFile(i), crc);
            const std::size_t mark = query.find('?');
            const std::string url = query.substr(0, mark);
            const std::string body = query.substr(mark + 1);
            curl_easy_reset(curl_);
            curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl_, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
            curl_easy_setopt(curl_, CURLOPT_FORBID_REUSE, 1L);
            curl_easy_setopt(curl_, CURLOPT_FRESH_CONNECT, 1L);
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
            curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, Discard);
            if (curl_easy_perform(curl_) != CURLE_OK) {
                throw std::runtime_error("libcurl request failed");
            }
        }
        return listed;
    }

  private:
    const Collection& collection_;
    CURL* curl_;
};

// --- Timing -------------------------------------------------------------------------------------------

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double TimeMs(const std::function<void()>& prepare, const std::function<void()>& work) {
    prepare();
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The medians of both sides, their runs taking turns (which one goes first alternating too), so that a
// machine busy with other work slows both alike. check looks at what our run left, outside the timing.
std::pair<double, double> MedianPairMs(int runs, const std::function<void()>& prepare,
                                       const std::function<void()>& ours, const std::function<void()>& check,
                                       const std::function<void()>& bound) {
    std::vector<double> oursTimes;
    std::vector<double> boundTimes;
    auto runOurs = [&] {
        oursTimes.push_back(TimeMs(prepare, ours));
        check();
    };
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            runOurs();
            boundTimes.push_back(TimeMs(prepare, bound));
        } else {
            boundTimes.push_back(TimeMs(prepare, bound));
            runOurs();
        }
    }
    return {Median(oursTimes), Median(boundTimes)};
}

double MedianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        times.push_back(TimeMs(prepare, work));
    }
    return Median(times);
}

void Report(const char* what, double ours, double bound, double target) {
    std::printf("%-28s ours %10.1f ms   lower bound %8.1f ms   ratio %6.2f   (target <= %.1f)\n", what, ours,
                bound, ours / bound, target);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    {
        Collection collection;
        ProgramSide program(collection);
        LeastWork least(collection);
        std::printf("%d track files of %zu bytes, %d runs each, medians\n", kTracks, kTrackBytes, runs);

        const auto [nothingNew, nothingNewBound] = MedianPairMs(
            runs, [&] { collection.StoreAll(); },
            [&] {
                if (program.Rebuild() != 0) {
                    throw std::runtime_error("a rebuild with nothing new added tracks");
                }
            },
            [&] {
                if (ReadAll(collection.Database()) != collection.AllBytes()) {
                    throw std::runtime_error("the rebuild changed a database it had nothing to add to");
                }
            },
            [&] { least.NothingNew(); });
        Report("rebuild, 10,000 stored", nothingNew, nothingNewBound, 3.0);

        const auto [withNew, withNewBound] = MedianPairMs(
            runs, [&] { collection.StoreOlder(); },
            [&] {
                if (program.Rebuild() != kNew) {
                    throw std::runtime_error("the rebuild did not add the new tracks");
                }
            },
            [] {}, [&] { least.WithNew(); });
        Report("rebuild, 9,500 stored + 500 new", withNew, withNewBound, 1.5);

        collection.StoreAll();
        const double load = MedianMs(
            runs, [] {},
            [&] {
                if (program.LoadList() != kTracks) {
                    throw std::runtime_error("the list does not show every track");
                }
            });
        std::printf("%-28s ours %10.1f ms   (target < 100 ms)\n", "list load, 10,000 records", load);

        // A filter box's click reloads the same records: beside it, in the same runs, the whole load.
        const auto [reload, wholeLoad] = MedianPairMs(
            runs, [] {},
            [&] {
                if (program.ReloadList() != kTracks) {
                    throw std::runtime_error("the reloaded list does not show every track");
                }
            },
            [] {}, [&] { program.LoadList(); });
        std::printf("%-28s ours %10.1f ms   whole load %9.1f ms   ratio %6.2f\n", "list reload, same records",
                    reload, wholeLoad, reload / wholeLoad);
    }
    curl_global_cleanup();
    return 0;
}
