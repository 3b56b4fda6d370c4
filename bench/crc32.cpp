// CRC-32 of a 16 MiB buffer: the program's register update beside zlib's.
#include "platform/Crc32.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kSize = 16 << 20;

const std::vector<std::uint8_t>& Buffer() {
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
        benchmark::DoNotOptimize(zvr::Crc32Update(0xFFFFFFFF, buffer.data(), buffer.size()) ^ 0xFFFFFFFF);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSize));
}

void BM_Crc32Zlib(benchmark::State& state) {
    const auto& buffer = Buffer();
    for (auto _ : state) {
        benchmark::DoNotOptimize(crc32(0L, buffer.data(), static_cast<uInt>(buffer.size())));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSize));
}

// The file checksum reads 32,000-byte blocks.
void BM_Crc32OursFileBlocks(benchmark::State& state) {
    const auto& buffer = Buffer();
    constexpr std::size_t kBlock = 32'000;
    for (auto _ : state) {
        std::uint32_t reg = 0xFFFFFFFF;
        for (std::size_t at = 0; at + kBlock <= buffer.size(); at += kBlock) {
            reg = zvr::Crc32Update(reg, buffer.data() + at, kBlock);
        }
        benchmark::DoNotOptimize(reg);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(buffer.size() / kBlock * kBlock));
}

void BM_Crc32ZlibFileBlocks(benchmark::State& state) {
    const auto& buffer = Buffer();
    constexpr std::size_t kBlock = 32'000;
    for (auto _ : state) {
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

BENCHMARK(BM_Crc32OursFileBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32ZlibFileBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32Zlib)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
