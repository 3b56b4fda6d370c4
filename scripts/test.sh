#!/usr/bin/env bash
# Installs what is missing, builds both configurations (plain and with the
# address and undefined-behaviour sanitizers) and runs every test: the style check (clang-format, and
# clang-tidy's braces), the C++ tests of both builds through ctest, the page's unit tests and lint, the
# fuzzing harnesses for a short fixed time each (when clang is there), then the browser tests. Where the
# MinGW-w64 cross compiler is there (the install step brings it), the Windows build follows: its test
# programs run under Wine in a prefix made for the run, and the story browser test runs again against
# zvrmcm2r.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

# The Windows stage (scripts/test-windows.sh: cross build, its tests under Wine, the story against the
# .exe) runs unless ZVR_WINDOWS_STAGE=0.
windows_stage=${ZVR_WINDOWS_STAGE:-1}
if [ "$windows_stage" = 1 ]; then
    scripts/install-deps.sh --windows
else
    scripts/install-deps.sh
fi
# No path may reach the system in its narrow form outside the Win32 half of the platform layer.
scripts/check-wide-paths.sh --self-test
scripts/check-wide-paths.sh
scripts/build.sh release
# The house style: clang-format, and braces around every statement (clang-tidy, from the build's commands).
scripts/check-style.sh
scripts/build.sh asan
windows=0
if [ "$windows_stage" = 1 ] && command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 && command -v wine >/dev/null 2>&1 &&
    [ -f build-deps/cpp-httplib/httplib.h ]; then
    windows=1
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

echo "== The page's unit tests (node's test runner) and lint (ESLint)"
node --test tests/page/
node_modules/.bin/eslint src/ui/web/page tests/page eslint.config.js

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
        echo "== Windows build and its tests not run (ZVR_WINDOWS_STAGE=0)"
    fi
    exit 0
fi

echo "== Windows stage"
scripts/test-windows.sh
