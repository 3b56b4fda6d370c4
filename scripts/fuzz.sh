#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with clang (configuration build-fuzz) and runs each for a
# fixed time, starting from its seed corpus in tests/fuzz/corpus/<name>. New inputs go to a scratch folder,
# never into the tree; a crash leaves its input in build-fuzz/findings/ and fails the run.
#   fuzz.sh [seconds per harness, default 15]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/compiler-cache.sh
seconds=${1:-15}
jobs=$(nproc 2>/dev/null || echo 2)

cxx=$(command -v clang++ || command -v clang++-14 || true)
cc=$(command -v clang || command -v clang-14 || true)
if [ -z "$cxx" ] || [ -z "$cc" ]; then
    echo "fuzz.sh: clang not found, harnesses not built" >&2
    exit 0
fi
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DZVR_FUZZ=ON -DZVR_BUILD_TESTS=OFF -DZVR_BUILD_BENCH=OFF >/dev/null
names=(Registry IniFile HighScore Profile TrackRecord SiteReplies Codecs HttpReply)
cmake --build build-fuzz -j"$jobs" --target "${names[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build-fuzz/findings
failed=0
for name in "${names[@]}"; do
    scratch=$(mktemp -d)
    start=$SECONDS
    if build-fuzz/tests/fuzz/fuzz_"$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix=build-fuzz/findings/"$name"- \
        "$scratch" tests/fuzz/corpus/"$name" > build-fuzz/fuzz_"$name".log 2>&1; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' build-fuzz/fuzz_"$name".log | grep -o '[0-9]*$' || echo "?")
        echo "fuzz $name: $((SECONDS - start)) s, $runs inputs, nothing found"
    else
        echo "fuzz $name: FOUND a failure after $((SECONDS - start)) s (build-fuzz/fuzz_$name.log):"
        grep -E "ERROR|runtime error|SUMMARY|Test unit written" build-fuzz/fuzz_"$name".log | head -5
        failed=1
    fi
    rm -rf "$scratch"
done
exit $failed
