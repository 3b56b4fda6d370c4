#!/usr/bin/env bash
# Configures and builds one configuration: build.sh [release|asan]
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
jobs=$(nproc 2>/dev/null || echo 2)
case "$kind" in
    release) cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null ;;
    asan) cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZVR_SANITIZE=ON -DZVR_BUILD_BENCH=OFF >/dev/null ;;
    *) echo "usage: build.sh [release|asan]" >&2; exit 2 ;;
esac
dir=build
[ "$kind" = asan ] && dir=build-asan
cmake --build "$dir" -j"$jobs"
