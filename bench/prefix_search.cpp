// The search for the game at start-up without WINEPREFIX: a home holding 50 Wine prefixes spread over the
// places members' tools keep them in, each with a system.reg of 3 to 6 MB laid out as Wine writes it (keys
// in order, classes, interfaces, services, the 32-bit view), and the game in one of them. The whole search
// (listing the places, the game's key looked up in every prefix, mcm2.exe looked for) is timed beside the
// least a search that reads each registry whole must do: read the same 50 files into memory. The two take
// turns; their medians and the ratio are printed at the end.
#include "Interleaved.h"
#include "app/GameLocation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kPrefixes = 50;

std::string Guid(std::mt19937& random) {
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%04X%08X", static_cast<unsigned>(random()),
                  static_cast<unsigned>(random() & 0xFFFF), static_cast<unsigned>(random() & 0xFFFF),
                  static_cast<unsigned>(random() & 0xFFFF), static_cast<unsigned>(random() & 0xFFFF),
                  static_cast<unsigned>(random()));
    return text;
}

std::string HexLines(std::mt19937& random, int bytes) {
    std::string text = "hex:";
    for (int i = 0; i < bytes; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned>(random() & 0xFF));
        text += byte;
        if (i + 1 < bytes) {
            text += ",";
            if (i % 24 == 23) {
                text += "\\\n  ";
            }
        }
    }
    return text;
}

// Sections under one key, sorted as Wine writes them (its sub-keys in order, each before its own).
void AddClasses(std::string& out, const std::string& under, std::mt19937& random, std::size_t size) {
    // More keys than the size needs, sorted first: the section lines then stand in Wine's order.
    std::vector<std::string> guids((size - std::min(size, out.size())) / 150 + 1);
    for (std::string& guid : guids) {
        guid = Guid(random);
    }
    std::sort(guids.begin(), guids.end());
    for (const std::string& guid : guids) {
        if (out.size() >= size) {
            break;
        }
        out += "[" + under + "\\\\{" + guid + "}] 1700000000\n#time=1da1b2c3d4e5f60\n@=\"Wine class " + guid +
               "\"\n\n";
        out +=
            "[" + under + "\\\\{" + guid +
            "}\\\\InprocServer32] 1700000000\n#time=1da1b2c3d4e5f60\n@=\"C:\\\\windows\\\\system32\\\\ole" +
            std::to_string(random() % 100) + ".dll\"\n\"ThreadingModel\"=\"Both\"\n\n";
        if (random() % 4 == 0) {
            out += "[" + under + "\\\\{" + guid +
                   "}\\\\ProxyStubClsid32] 1700000000\n#time=1da1b2c3d4e5f60\n"
                   "\"Data\"=" +
                   HexLines(random, 40 + static_cast<int>(random() % 80)) + "\n\n";
        }
    }
}

std::string SystemReg(int index, bool withGame) {
    std::mt19937 random(static_cast<unsigned>(1000 + index));
    const std::size_t total = static_cast<std::size_t>(3 + index % 4) << 20;
    std::string out = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";
    AddClasses(out, "Software\\\\Classes\\\\CLSID", random, total * 45 / 100);
    AddClasses(out, "Software\\\\Classes\\\\Interface", random, total * 60 / 100);
    out += "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion] 1700000000\n"
           "\"ProgramFilesDir\"=\"C:\\\\Program Files\"\n\n";
    AddClasses(out, "Software\\\\Wow6432Node\\\\Classes\\\\CLSID", random, total * 75 / 100);
    if (withGame) {
        out += "[Software\\\\Wow6432Node\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1700000000\n"
               "#time=1da1b2c3d4e5f60\n\"HardDriveRootPath\"=\"C:\\\\Games\\\\MCM2\"\n\n";
    }
    out += "[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion] 1700000000\n"
           "\"ProgramFilesDir\"=\"C:\\\\Program Files (x86)\"\n\n";
    AddClasses(out, "System\\\\CurrentControlSet\\\\Services", random, total);
    return out;
}

// The home with its prefixes, made once and removed at the end.
struct World {
    fs::path root;
    fs::path home;
    std::vector<fs::path> registries;

    World() {
        root = fs::temp_directory_path() / ("zvr-bench-prefixes-" + std::to_string(std::random_device{}()));
        home = root / "home";
        std::vector<fs::path> prefixes = {home / ".wine"};
        const char* const places[] = {"Games/game",
                                      ".local/share/bottles/bottles/b",
                                      ".var/app/com.usebottles.bottles/data/bottles/bottles/f",
                                      ".PlayOnLinux/wineprefix/p",
                                      ".local/share/wineprefixes/w",
                                      ".cxoffice/c",
                                      "Games/Heroic/Prefixes/h",
                                      ".local/share/Steam/steamapps/compatdata/10"};
        for (int i = 1; static_cast<int>(prefixes.size()) < kPrefixes; ++i) {
            prefixes.push_back(home /
                               (std::string(places[i % 8]) + std::to_string(i) + (i % 8 == 7 ? "/pfx" : "")));
        }
        const int gameAt = kPrefixes / 2;
        for (int i = 0; i < kPrefixes; ++i) {
            fs::create_directories(prefixes[static_cast<std::size_t>(i)] / "drive_c" / "windows");
            std::ofstream(prefixes[static_cast<std::size_t>(i)] / "system.reg", std::ios::binary)
                << SystemReg(i, i == gameAt);
            registries.push_back(prefixes[static_cast<std::size_t>(i)] / "system.reg");
        }
        const fs::path game = prefixes[static_cast<std::size_t>(gameAt)] / "drive_c" / "Games" / "MCM2";
        fs::create_directories(game);
        std::ofstream(game / "mcm2.exe") << "MZ";
    }
    ~World() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_FindGameIn50Prefixes(benchmark::State& state) {
    World& world = TheWorld();
    const zvr::platform::PrefixSearchRoots roots{.Home = world.home, .DataHome = {}, .ConfigHome = {}};
    for (auto _ : state) {
        const auto found = zvr::FindGameInPrefixes(roots);
        if (found.size() != 1) {
            state.SkipWithError("the game was not found exactly once");
            break;
        }
        benchmark::DoNotOptimize(found.data());
    }
}

void BM_Read50RegistriesWhole(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const fs::path& file : world.registries) {
            std::ifstream in(file, std::ios::binary);
            std::string text(static_cast<std::size_t>(fs::file_size(file)), '\0');
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            bytes += static_cast<std::size_t>(in.gcount());
            benchmark::DoNotOptimize(text.data());
        }
        state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    }
}

} // namespace

BENCHMARK(BM_FindGameIn50Prefixes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Read50RegistriesWhole)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    TheWorld();
    zvr::bench::MedianReporter reporter;
    zvr::bench::RunInterleaved(argc, argv, reporter);
    const double ours = reporter.times["BM_FindGameIn50Prefixes"];
    const double whole = reporter.times["BM_Read50RegistriesWhole"];
    if (ours > 0 && whole > 0) {
        std::printf(
            "\nmedian: search %.2f ms, reading the registries whole %.2f ms, ratio %.2f (target: search "
            "under 100 ms)\n",
            ours, whole, ours / whole);
    }
    return 0;
}
