#!/usr/bin/env bash
# The Windows stage of the tests: cross-builds the Windows configuration (build-win64/), runs every test
# program of tests/ as an .exe under Wine in a prefix made for the run, has the Linux build read back the
# INI file the Windows build wrote, and runs the story browser test against zvrmcm2r.exe under Wine.
# Needs the Linux release build in build/ (its tools, the league site and the INI reader); scripts/test.sh
# runs this after it. Each step says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

stage_start=$SECONDS
scripts/build.sh win64
echo "== Windows build took $((SECONDS - stage_start)) s"
# Braces around every statement also in the files only the Windows build compiles.
scripts/check-style.sh --win64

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
        # Wine's sockets stall now and then on a loaded machine (a request or two of a thousand never
        # arrives); a test that failed is run once more alone, and the first failure stays in the log.
        again=$(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/]*\.[A-Za-z0-9_/]*\)[ ,].*/\1/p' "$wine_home/$name.log" | sort -u | paste -sd: -)
        if [ -n "$again" ] && (cd "$(dirname "$program")" && wine "./$(basename "$program")" --gtest_brief=1 \
            --gtest_filter="$again") >"$wine_home/$name.again.log" 2>&1; then
            passed=$((passed + 1))
            echo "$name.exe: passed, $again only on a second run; the first run said:"
            grep -E '^\[  FAILED  \]|Failure' "$wine_home/$name.log" | head -n 20
        else
            failed=$((failed + 1))
            echo "$name.exe FAILED:"
            cat "$wine_home/$name.log"
            [ ! -f "$wine_home/$name.again.log" ] || cat "$wine_home/$name.again.log"
        fi
    fi
done
echo "== Windows test programs took $((SECONDS - stage_start)) s: $passed passed, $failed failed"

# A Windows program takes its time zone from the system when it starts: the tests of dates in both halves
# of the year run again in a zone with daylight-saving time (they are skipped in the run above).
echo "== Track dates under TZ=Europe/Berlin (Windows build under Wine)"
if (cd build-win64/tests && TZ=Europe/Berlin wine ./test_tracks.exe --gtest_brief=1 \
    --gtest_filter='TrackDatesInBerlin.*') >"$wine_home/berlin.log" 2>&1 &&
    grep -qE '^\[  PASSED  \] [1-9]' "$wine_home/berlin.log" && ! grep -q '^\[  SKIPPED \]' "$wine_home/berlin.log"; then
    grep -E '^\[  PASSED  \]' "$wine_home/berlin.log"
else
    failed=$((failed + 1))
    echo "test_tracks.exe under TZ=Europe/Berlin FAILED:"
    cat "$wine_home/berlin.log"
fi

# Windows without a display cannot make windows: the tests of the tray icon and of the end of the session
# (which skip above) run again on a virtual X display.
# A Wine session started without a display (the runs above) keeps its desktop without one for as long as its
# server lives: the runs on a display start a session of their own.
end_wine_session() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
if command -v xvfb-run >/dev/null 2>&1; then
    echo "== Tests that need windows, under Xvfb"
    end_wine_session
    (cd build-win64/tests && xvfb-run -a wine ./test_platform.exe --gtest_brief=1 \
        --gtest_filter='TrayIcon.*:SessionEndWatch.*') >"$wine_home/windowing.log" 2>&1 || {
        failed=$((failed + 1))
        echo "test_platform.exe under Xvfb FAILED:"
        cat "$wine_home/windowing.log"
    }
    if grep -q SKIPPED "$wine_home/windowing.log"; then
        failed=$((failed + 1))
        echo "tests that need windows still skipped under Xvfb:"
        cat "$wine_home/windowing.log"
    fi
fi

# The tray icon's menu opened by a right click on a Wine virtual desktop with its taskbar, kept as a picture
# in the test artifacts (ImageMagick turns the test's BMP into a PNG). explorer ends with 0 whatever the
# program did: the test's own summary and the picture say how it went.
if command -v xvfb-run >/dev/null 2>&1 && command -v convert >/dev/null 2>&1; then
    echo "== The tray icon's menu on a Wine virtual desktop"
    end_wine_session
    mkdir -p e2e/artifacts
    rm -f e2e/artifacts/tray-menu-wine.png
    (cd build-win64/tests && ZVR_TRAY_MENU_PICTURE="$wine_home/tray-menu.bmp" \
        timeout 600 xvfb-run -a -s "-screen 0 1024x768x24" wine explorer /desktop=zvr,1024x768 ./test_platform.exe \
        --gtest_brief=1 --gtest_filter='TrayIcon.RightClickOpensTheMenuWithItsEntries') \
        >"$wine_home/tray-menu.log" 2>&1 || true
    if grep -qE '^\[  PASSED  \] 1 test' "$wine_home/tray-menu.log" && [ -s "$wine_home/tray-menu.bmp" ] &&
        convert "$wine_home/tray-menu.bmp" e2e/artifacts/tray-menu-wine.png; then
        echo "the menu's picture: e2e/artifacts/tray-menu-wine.png"
    else
        failed=$((failed + 1))
        echo "the tray icon's menu on a virtual desktop FAILED:"
        cat "$wine_home/tray-menu.log"
    fi
fi

echo "== INI file of the Windows build read by the Linux build"
build/tests/test_platform --gtest_filter='IniExchange.*' --gtest_brief=1
[ -f "$ZVR_INI_EXCHANGE" ] || { echo "the Windows build wrote no INI file"; exit 1; }

echo "== Browser story test against zvrmcm2r.exe under Wine"
stage_start=$SECONDS
(cd e2e && ZVR_BUILD_DIR="$root/build" ZVR_WINDOWS_PROGRAM="$root/build-win64/src/zvrmcm2r.exe" \
    node --test --test-concurrency=1 story.test.mjs)
echo "== Story test under Wine took $((SECONDS - stage_start)) s"

[ "$failed" = 0 ]
