#!/usr/bin/env bash
# Configures and builds one configuration: build.sh [release|asan|win64] [target...]
# (every target when none is named).
# win64 is the Windows build, made with the MinGW-w64 cross compiler in build-win64/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/compiler-cache.sh
kind=${1:-release}
[ $# -gt 0 ] && shift
jobs=$(nproc 2>/dev/null || echo 2)
case "$kind" in
    release) cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null ;;
    asan) cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZVR_SANITIZE=ON -DZVR_BUILD_BENCH=OFF >/dev/null ;;
    win64) cmake -S . -B build-win64 --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
               -DZVR_BUILD_BENCH=ON >/dev/null ;;
    *) echo "usage: build.sh [release|asan|win64]" >&2; exit 2 ;;
esac
dir=build
[ "$kind" = asan ] && dir=build-asan
[ "$kind" = win64 ] && dir=build-win64
if [ $# -gt 0 ]; then
    cmake --build "$dir" -j"$jobs" --target "$@"
else
    cmake --build "$dir" -j"$jobs"
fi
