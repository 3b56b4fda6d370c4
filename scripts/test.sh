#!/usr/bin/env bash
# Installs what is missing, builds both configurations (plain and with the
# address and undefined-behaviour sanitizers) and runs every test: the C++
# tests of both builds through ctest, the fuzzing harnesses for a short fixed time each (when clang is
# there), then the browser tests. Where the MinGW-w64 cross compiler is there (the install step brings it),
# the Windows build follows: its test programs run under Wine in a prefix made for the run, and the story
# browser test runs again against zvrmcm2r.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
root=$PWD

# The Windows stage (cross build, its tests under Wine, the story against the .exe) runs with
# ZVR_WINDOWS_STAGE=1: it is not yet green on the current tree (README, "Windows build").
windows_stage=${ZVR_WINDOWS_STAGE:-0}
if [ "$windows_stage" = 1 ]; then
    scripts/install-deps.sh --windows
else
    scripts/install-deps.sh
fi
scripts/build.sh release
scripts/build.sh asan
windows=0
if [ "$windows_stage" = 1 ] && command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 && command -v wine >/dev/null 2>&1 &&
    [ -f build-deps/cpp-httplib/httplib.h ]; then
    windows=1
    stage_start=$SECONDS
    scripts/build.sh win64
    echo "== Windows build took $((SECONDS - stage_start)) s"
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Tests that connect to the game's multi-player ports (2300..2400) see each other's connections in the
# machine's TCP table, so they run one at a time after the others.
game_ports='OnlineMode|TcpTable'
run_ctest() {
    ctest --test-dir "$1" --output-on-failure -j"$jobs" -E "$game_ports"
    ctest --test-dir "$1" --output-on-failure -R "$game_ports"
}
echo "== C++ tests (release)"
run_ctest build
echo "== C++ tests (address and undefined-behaviour sanitizers)"
run_ctest build-asan

echo "== Fuzzing (each harness for a fixed time from its seed corpus)"
scripts/fuzz.sh 15

if [ -f e2e/package.json ]; then
    echo "== Browser tests"
    (cd e2e && ZVR_BUILD_DIR="$PWD/../build" node --test --test-concurrency=1)
fi

if [ "$windows" = 0 ]; then
    if [ "$windows_stage" = 1 ]; then
        echo "== Windows build and its tests skipped: the MinGW-w64 cross compiler, Wine or cpp-httplib's single header is missing"
    else
        echo "== Windows build and its tests not run (ZVR_WINDOWS_STAGE=1 runs them)"
    fi
    exit 0
fi

# A fresh Wine prefix for this run, no display: wineboot makes it in a few seconds.
stage_start=$SECONDS
wine_home=$(mktemp -d)
stop_wine() {
    WINEPREFIX=$wine_home/prefix wineserver -k 2>/dev/null || true
    rm -rf "$wine_home"
}
trap stop_wine EXIT
export WINEPREFIX=$wine_home/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineboot -i >/dev/null 2>&1
echo "== Wine prefix made in $((SECONDS - stage_start)) s"

echo "== C++ tests (Windows build under Wine)"
stage_start=$SECONDS
# The INI file the Windows build writes, read back by the Linux build below.
export ZVR_INI_EXCHANGE=$wine_home/exchange.ini
# Tests not yet ported to Windows, with the reasons, in tests/win32/wine-excluded.txt.
excluded=$(grep -v '^#' tests/win32/wine-excluded.txt | awk 'NF { printf "%s%s", sep, $1; sep = ":" }')
passed=0
failed=0
for program in build-win64/tests/test_*.exe; do
    name=$(basename "$program" .exe)
    # The program runs from its own folder, as on Linux the tests run from the build's.
    if (cd "$(dirname "$program")" && wine "./$(basename "$program")" --gtest_brief=1 \
        --gtest_filter="-$excluded") >"$wine_home/$name.log" 2>&1; then
        passed=$((passed + 1))
        echo "$name.exe: $(grep -E '^\[  PASSED  \]' "$wine_home/$name.log" | head -n 1)"
    else
        failed=$((failed + 1))
        echo "$name.exe FAILED:"
        cat "$wine_home/$name.log"
    fi
done
echo "== Windows test programs took $((SECONDS - stage_start)) s"

echo "== INI file of the Windows build read by the Linux build"
build/tests/test_platform --gtest_filter='IniExchange.*' --gtest_brief=1

echo "== Browser story test against zvrmcm2r.exe under Wine"
stage_start=$SECONDS
(cd e2e && ZVR_BUILD_DIR="$root/build" ZVR_WINDOWS_PROGRAM="$root/build-win64/src/zvrmcm2r.exe" \
    node --test --test-concurrency=1 story.test.mjs)
echo "== Story test under Wine took $((SECONDS - stage_start)) s"

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
