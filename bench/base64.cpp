// EncodeBase64 and DecodeBase64 of a 32 KB text.
#include "net/Base64.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

// The text is 32,768 bytes, and both benchmarks count their speed against sizes derived from it.
constexpr std::size_t kSize = 32 * 1024;

const std::string& Text() {
    // Built once, on the first call, and then shared. Seed 7 gives the same text on every run, and
    // 32 + n % 95 keeps each byte in the printable range 32..126.
    static const std::string text = [] {
        std::string bytes(kSize, '\0');
        std::mt19937 random(7);
        for (char& c : bytes) {
            c = static_cast<char>(32 + random() % 95);
        }
        return bytes;
    }();
    return text;
}

void BM_EncodeBase64(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        benchmark::DoNotOptimize(zvr::EncodeBase64(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSize));
}

void BM_DecodeBase64(benchmark::State& state) {
    // Encoded once, outside the timed loop, so only decoding is measured; its bytes per second
    // count the encoded length, not kSize.
    const std::string encoded = zvr::EncodeBase64(Text());
    for (auto _ : state) {
        benchmark::DoNotOptimize(zvr::DecodeBase64(encoded));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(encoded.size()));
}

} // namespace

BENCHMARK(BM_EncodeBase64);
BENCHMARK(BM_DecodeBase64);

BENCHMARK_MAIN();
