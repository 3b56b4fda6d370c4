#!/usr/bin/env bash
# Installs what is missing, builds both configurations (plain and with the
# address and undefined-behaviour sanitizers) and runs every test: the C++
# tests of both builds through ctest, then the browser tests.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

scripts/install-deps.sh
scripts/build.sh release
scripts/build.sh asan

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "== C++ tests (release)"
ctest --test-dir build --output-on-failure -j"$jobs"
echo "== C++ tests (address and undefined-behaviour sanitizers)"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

if [ -f e2e/package.json ]; then
    echo "== Browser tests"
    (cd e2e && ZVR_BUILD_DIR="$PWD/../build" node --test --test-concurrency=1)
fi
