// CRC-32 of a 16 MiB buffer: the program's register update beside zlib's. The repetitions of all four take
// turns, so other work on the machine weighs on each alike; the medians of their speeds (per CPU second)
// and the ratios of ours to zlib's are printed at the end.
#include "platform/Crc32.h"
#include "Interleaved.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// 16 << 20 is 16,777,216 bytes.
constexpr std::size_t kSize = 16 << 20;

const std::vector<std::uint8_t>& Buffer() {
    // Seed 42 fills the same bytes on every run, and all four benchmarks checksum this one buffer.
    static const std::vector<std::uint8_t> buffer = [] {
        std::vector<std::uint8_t> bytes(kSize);
        std::mt19937 random(42);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(random());
        }
        return bytes;
    }();
    return buffer;
}

void BM_Crc32Ours(benchmark::State& state) {
    const auto& buffer = Buffer();
    for (auto _ : state) {
        // The register starts at all ones and the result is inverted, the conditioning zlib's
        // crc32 applies itself when started from 0, so both sides compute the full checksum.
        benchmark::DoNotOptimize(zvr::Crc32Update(0xFFFFFFFF, buffer.data(), buffer.size()) ^ 0xFFFFFFFF);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSize));
}

void BM_Crc32Zlib(benchmark::State& state) {
    const auto& buffer = Buffer();
    for (auto _ : state) {
        // The cast to uInt holds because 16 MiB is far below 2^32.
        benchmark::DoNotOptimize(crc32(0L, buffer.data(), static_cast<uInt>(buffer.size())));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSize));
}

// The file checksum reads 32,000-byte blocks.
void BM_Crc32OursFileBlocks(benchmark::State& state) {
    const auto& buffer = Buffer();
    constexpr std::size_t kBlock = 32'000;
    for (auto _ : state) {
        // The register carries from block to block; the blocks are not inverted between calls.
        std::uint32_t reg = 0xFFFFFFFF;
        // Only whole blocks are read. 16,777,216 / 32,000 gives 524 blocks, or 16,768,000 bytes,
        // and the last 9,216 bytes are never checksummed.
        for (std::size_t at = 0; at + kBlock <= buffer.size(); at += kBlock) {
            reg = zvr::Crc32Update(reg, buffer.data() + at, kBlock);
        }
        benchmark::DoNotOptimize(reg);
    }
    // Counts the same 524 whole blocks the loop reads, so the speed matches the work done.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(buffer.size() / kBlock * kBlock));
}

void BM_Crc32ZlibFileBlocks(benchmark::State& state) {
    const auto& buffer = Buffer();
    constexpr std::size_t kBlock = 32'000;
    for (auto _ : state) {
        // zlib starts from 0, and each call continues from the previous value.
        uLong crc = 0;
        for (std::size_t at = 0; at + kBlock <= buffer.size(); at += kBlock) {
            crc = crc32(crc, buffer.data() + at, static_cast<uInt>(kBlock));
        }
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(buffer.size() / kBlock * kBlock));
}

} // namespace

// Nine repetitions each, with only aggregates reported, so the reporter sees the median row of
// each benchmark.
BENCHMARK(BM_Crc32OursFileBlocks)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Crc32ZlibFileBlocks)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Crc32Ours)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Crc32Zlib)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    zvr::bench::MedianReporter reporter;
    zvr::bench::RunInterleaved(argc, argv, reporter);
    auto ratio = [&](const char* what, const std::string& ours, const std::string& zlib) {
        // operator[] yields 0 for a benchmark with no recorded median, for example one filtered
        // out, and the check below then skips that line.
        const double a = reporter.speeds[ours];
        const double b = reporter.speeds[zlib];
        if (a > 0 && b > 0) {
            // Dividing bytes per second by 1e9 gives decimal gigabytes per second.
            std::printf("%s: ours %.2f GB/s, zlib %.2f GB/s, ours / zlib %.2f\n", what, a / 1e9, b / 1e9,
                        a / b);
        }
    };
    ratio("16 MiB buffer", "BM_Crc32Ours", "BM_Crc32Zlib");
    ratio("32,000-byte blocks", "BM_Crc32OursFileBlocks", "BM_Crc32ZlibFileBlocks");
    benchmark::Shutdown();
    return 0;
}
