// The settings file at sizes it should never have.
//   start, 50 MB file     what the start-up does with the settings file: the look at it (set aside unread,
//                         being over 1 MB), then each of the twelve keys tested, written at its default and
//                         read; beside the same start with no settings file at all, its least work. The
//                         file's size should cost nothing: the ratio stays near 1, far under a second.
//   read, 128 KB to 1 MB  one key read (the last of the file) from files up to the largest that is read;
//                         beside finding the key's bytes in the file's bytes read whole. Google Benchmark
//                         fits the growth: it must be linear (O(N)), as the reference's is.
// The sides of each case take turns run by run. Prints each median and the ratio.
#include "Interleaved.h"
#include "app/SettingsFileCheck.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kLargeSize = 50u << 20;

const char* const kKeys[] = {"Profile",      "Password", "Tourney",   "MemberCheck",
                             "TourneyCheck", "WinTop",   "WinLeft",   "AutoRecord",
                             "ShowPostDlg",  "StartTab", "RecDelCnt", "AutoRecDel"};

// A folder of its own for the run, removed at the end.
class BenchFolder {
  public:
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "zvr-bench-settings-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

zvr::platform::FileSystem& Files() {
    static zvr::platform::FileSystem files{zvr::platform::PathMap(Folder().Path() / "prefix")};
    return files;
}

// What LoadSettings asks of the file: each key tested, written at its default when missing, and read.
void LoadKeys(const std::string& path) {
    const zvr::platform::IniFile ini(Files(), path);
    for (const char* key : kKeys) {
        if (!ini.KeyExists("OPTIONS", key) && !ini.WritePrivateProfileString("OPTIONS", key, "0")) {
            std::abort();
        }
        benchmark::DoNotOptimize(ini.GetPrivateProfileString("OPTIONS", key, "0"));
    }
}

// Text settings of about `size` bytes: many sections of hand-written keys, then the program's own.
void WriteSettingsOfSize(const fs::path& file, std::uint64_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    int section = 0;
    while (static_cast<std::uint64_t>(out.tellp()) + 200 < size) {
        out << "[Section" << section++ << "]\r\nName=value of some length\r\nOther=1\r\n"
            << "; a comment of the kind people leave in such files\r\n\r\n";
    }
    out << "[OPTIONS]\r\n";
    for (const char* key : kKeys) {
        out << key << "=1\r\n";
    }
}

void StartWith(benchmark::State& state, bool largeFile) {
    const fs::path dir = Folder().Path() / (largeFile ? "large" : "none");
    fs::create_directories(dir);
    const fs::path ini = dir / "ZVRMCM2R.INI";
    const fs::path aside = dir / "ZVRMCM2R.INI.damaged";
    const std::string path = ini.string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(ini);
        if (largeFile) {
            if (fs::exists(aside)) {
                fs::rename(aside, ini); // the same 50 MB file each run, written once
            } else {
                WriteSettingsOfSize(ini, kLargeSize);
            }
        }
        state.ResumeTiming();
        const zvr::TSettingsFileCheck check = zvr::SetAsideDamagedSettings(Files(), path);
        if (largeFile != (check.Result == zvr::TSettingsFileCheck::Outcome::SetAside)) {
            std::abort();
        }
        LoadKeys(path);
    }
}

void BM_StartWithFiftyMegabyteSettings(benchmark::State& state) {
    StartWith(state, true);
}
void BM_StartWithoutSettings(benchmark::State& state) {
    StartWith(state, false);
}

fs::path SizedFile(std::int64_t size) {
    const fs::path file = Folder().Path() / ("sized-" + std::to_string(size) + ".ini");
    if (!fs::exists(file)) {
        WriteSettingsOfSize(file, static_cast<std::uint64_t>(size));
    }
    return file;
}

void BM_ReadLastKeyOurs(benchmark::State& state) {
    const fs::path file = SizedFile(state.range(0));
    const zvr::platform::IniFile ini(Files(), file.string());
    for (auto _ : state) {
        if (ini.GetPrivateProfileString("OPTIONS", "AutoRecDel", "") != "1") {
            std::abort();
        }
    }
    state.SetComplexityN(state.range(0));
}

void BM_ReadLastKeyReference(benchmark::State& state) {
    const fs::path file = SizedFile(state.range(0));
    for (auto _ : state) {
        const std::string bytes = Files().ReadFile(file.string());
        benchmark::DoNotOptimize(bytes.find("\r\nAutoRecDel="));
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_StartWithFiftyMegabyteSettings)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartWithoutSettings)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadLastKeyOurs)
    ->RangeMultiplier(2)
    ->Range(128 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_ReadLastKeyReference)
    ->RangeMultiplier(2)
    ->Range(128 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

int main(int argc, char** argv) {
    zvr::bench::MedianReporter reporter;
    zvr::bench::RunInterleaved(argc, argv, reporter);
    const double large = reporter.times["BM_StartWithFiftyMegabyteSettings"];
    const double none = reporter.times["BM_StartWithoutSettings"];
    if (large > 0 && none > 0) {
        std::printf("start: 50 MB settings file %.2f ms, no settings file %.2f ms, ratio %.2f\n", large, none,
                    large / none);
    }
    benchmark::Shutdown();
    return 0;
}
