#!/usr/bin/env bash
# The demo: the recorder beside a sample game and the reference league site, all on this machine.
#
#   scripts/demo.sh [--no-browser]
#
# Installs what is missing, builds the release configuration (the four programs the demo runs), makes a
# sample game in a Wine prefix of its own, starts the league site at the address built into the recorder
# and then the recorder, whose window opens in the default browser (with --no-browser, or ZVR_NO_BROWSER
# set, it only prints the window's address). Ctrl+C ends both; the recorder saves its settings first.
#
# Everything the demo keeps lives in build/demo/ and survives between runs: the prefix (the game's tracks
# as you moved them), the league's database and the recorder's folder (settings, log, record pages, track
# databases). Remove build/demo/ to start afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

usage() {
    echo "usage: scripts/demo.sh [--no-browser]" >&2
    exit 2
}
for arg in "$@"; do
    case "$arg" in
        --no-browser) export ZVR_NO_BROWSER=1 ;;
        -h | --help) usage ;;
        *) echo "scripts/demo.sh: unknown option $arg" >&2; usage ;;
    esac
done

# The demo league's member: the sample game's profile Speedy, whom a new league database makes with
# this password.
demo_profile=Speedy
demo_password=demo

scripts/install-deps.sh
# Configured as scripts/build.sh configures the release build; only the demo's programs are built.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target zvrmcm2r zvr-league-site zvr-sample-game zvr-race

demo=$root/build/demo
prefix=$demo/prefix
app_dir=$demo/app
tools=$root/build/tools
mkdir -p "$demo" "$app_dir"

if [ ! -f "$prefix/system.reg" ]; then
    "$tools/zvr-sample-game" "$prefix"
fi

# The recorder keeps its settings, log and records in its own folder: a copy of it runs from the demo's.
if ! cmp -s build/src/zvrmcm2r "$app_dir/zvrmcm2r"; then
    install -m 755 build/src/zvrmcm2r "$app_dir/zvrmcm2r"
fi
settings=$app_dir/ZVRMCM2R.INI
if [ ! -e "$settings" ]; then
    printf '[OPTIONS]\r\nProfile=%s\r\nPassword=%s\r\n' "$demo_profile" \
        "$(printf '%s' "$demo_password" | base64)" >"$settings"
fi

site_pid=""
app_pid=""
stop_all() {
    trap - EXIT INT TERM
    # The recorder first: it may be posting to the site.
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill -TERM "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    if [ -n "$site_pid" ] && kill -0 "$site_pid" 2>/dev/null; then
        kill -TERM "$site_pid" 2>/dev/null || true
        wait "$site_pid" 2>/dev/null || true
    fi
}
trap stop_all EXIT
trap 'echo; echo "Stopping the recorder and the league site"; exit 130' INT
trap 'exit 143' TERM

# Waits until the file has a line matching the pattern while the process lives; prints that line.
wait_for_line() {
    local file=$1 pattern=$2 pid=$3 line
    for _ in $(seq 1 300); do
        line=$(grep -m1 -E "$pattern" "$file" 2>/dev/null || true)
        if [ -n "$line" ]; then
            echo "$line"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

site_log=$demo/league-site.log
"$tools/zvr-league-site" --db "$demo/league.db" >"$site_log" 2>&1 &
site_pid=$!
if ! site_line=$(wait_for_line "$site_log" '^ZVR league site at ' "$site_pid"); then
    echo "The league site did not start (is another one, or another demo, using its port?):" >&2
    cat "$site_log" >&2
    exit 1
fi
echo "$site_line; its request log: $site_log"

app_log=$demo/recorder.log
# Run from its own folder: it leaves the last reply's headers (Head.txt) in the working folder.
(cd "$app_dir" && WINEPREFIX=$prefix exec ./zvrmcm2r >"$app_log") &
app_pid=$!
if ! address=$(wait_for_line "$app_log" '.' "$app_pid") || [[ "$address" != http* ]]; then
    # A copy already running says so instead of printing its window's address.
    cat "$app_log" >&2
    exit 1
fi

race="$(printf '%q %q' "$tools/zvr-race" "$prefix") --track DustBowl --type NATIONAL --rider $demo_profile --time 65.43"
cat <<EOF

Recorder window: $address
  (logged on as $demo_profile, password $demo_password; its folder is $app_dir)

Simulate a race: press RECORD on the Recorder panel, then in another terminal run
  $race
Within a few seconds the recorder posts it and shows the league's record page; the Records panel keeps it.
Other races: --track RiverBend, PINECREST or RedClayCanyon; --laps 5 or 10 for a race instead of a hot lap.
Tracks panel: choose Nationals, then Rebuild, "Update Your Online Track List" and "Get Common Tracks".

Ctrl+C (or the EXIT button) ends the recorder and the league site.
EOF

wait "$app_pid" || true
app_pid=""
