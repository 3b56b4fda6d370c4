#!/usr/bin/env bash
# The site questions of a Rebuild, timed beside their lower bound: first the Linux build, then the Windows
# build under Wine, each against the same stand-in site (a Linux one, outside Wine, so that the site's own
# calls do not pass through the Wine server). Each run prints its figures beside the bound measured in it.
#   scripts/bench-site.sh [--no-build] [bench_site_questions options...]
# (--questions N, --rounds R, --calls C; see bench/site_questions/SiteQuestions.cpp). The Windows run gets
# a Wine prefix of its own, made for it and removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

build=1
if [ "${1:-}" = --no-build ]; then
    build=0
    shift
fi
if [ $build = 1 ]; then
    scripts/build.sh release bench_site_questions >/dev/null
    if command -v x86_64-w64-mingw32-g++ >/dev/null; then
        scripts/build.sh win64 bench_site_questions >/dev/null
    fi
fi
linux=build/bench/bench_site_questions
windows=build-win64/bench/bench_site_questions.exe

# The stand-in site: serves until its input closes.
coproc SITE { "$linux" --serve; }
site_in=${SITE[1]}
read -r _ port <&"${SITE[0]}"
stop_site() {
    exec {site_in}>&-
    wait "$SITE_PID" 2>/dev/null || true
}
trap stop_site EXIT

echo "== Linux build"
"$linux" --site "$port" "$@"

if [ ! -f "$windows" ] || ! command -v wine >/dev/null; then
    echo "== Windows build under Wine: skipped (no $windows or no wine)"
    exit 0
fi
echo
echo "== Windows build under Wine"
wine_home=$(mktemp -d)
export WINEPREFIX="$wine_home/prefix" WINEDEBUG=-all
stop_wine() {
    wineserver -k 2>/dev/null || true
    rm -rf "$wine_home"
    stop_site
}
trap stop_wine EXIT
wineboot -i >/dev/null 2>&1
wine "$windows" --site "$port" "$@"
