#!/usr/bin/env bash
# The site questions of a Rebuild, timed beside their lower bound: first the Linux build, then the Windows
# build under Wine, each against the same stand-in site (a Linux one, outside Wine, so that the site's own
# calls do not pass through the Wine server). Each run prints its figures beside the bound measured in it.
#   scripts/bench-site.sh [--no-build] [bench_site_questions options...]
# (--questions N, --rounds R, --calls C; see bench/site_questions/SiteQuestions.cpp). The Windows run gets
# a Wine prefix of its own, made for it and removed afterwards, and is followed by a short run under a Wine
# server trace that counts the requests each side's question sends the Wine server: the figure load on the
# machine does not move.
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

echo
echo "== Wine server requests per question (a traced run of 20 questions per side)"
# The server traces only when it starts so: let the one of the run above end first.
wineserver -w
WINEDEBUG=+server wine "$windows" --site "$port" --questions 20 --rounds 1 --calls 1 2>&1 >/dev/null | awk '
    # The requests of the thread that leaves the marks, by the mark they follow (its own two left out).
    match($0, /name=L"ZVRMARK[A-Z]*"/) {
        tid = $1; side = substr($0, RSTART + 14, RLENGTH - 15); marks[side]++; skip = 1; next
    }
    $1 == tid && side != "" && side != "END" && $2 ~ /^[a-z_]+\($/ && $0 !~ /\) = / {
        if (skip) { skip = 0; next }
        calls[side]++; kind[side " " substr($2, 1, length($2) - 1)]++
    }
    # Other threads of the program between the first mark and the last: the bound makes none, so they are
    # put down to our questions (the worker that makes the next socket while the program goes on).
    $1 != tid && side != "" && side != "END" && $2 ~ /^[a-z_]+\($/ && $0 !~ /\) = / {
        aside++; asideKind[substr($2, 1, length($2) - 1)]++
    }
    END {
        name["OURS"] = "ours "; name["PLAIN"] = "bound"
        for (s in name) {
            line = ""
            for (k in kind) { split(k, p, " "); if (p[1] == s) line = line sprintf(" %s %.1f", p[2], kind[k] / marks[s]) }
            printf "  %s %5.1f:%s\n", name[s], calls[s] / marks[s], line
        }
        line = ""
        for (k in asideKind) line = line sprintf(" %s %.1f", k, asideKind[k] / marks["OURS"])
        printf "  ours, on other threads (per question of ours) %.1f:%s\n", aside / marks["OURS"], line
    }'
