#!/usr/bin/env bash
# Makes the Windows icons in packaging/ from packaging/zvrmcm2r.svg (run it again after changing the SVG and
# commit the results; the build compiles them into zvrmcm2r.exe through src/zvrmcm2r.rc):
#   zvrmcm2r.ico            the program's icon (Explorer, the Start menu, the installer, the idle tray icon)
#   zvrmcm2r-recording.ico  the tray icon while recording: the corner dot large and red
#   zvrmcm2r-reports.ico    the tray icon while race reports wait: the corner dot large and amber
# Each holds 16, 24, 32, 48, 64 and 256 pixel images (the 256 one as PNG, as Windows expects it).
# Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_icon() { # svg ico
    local sizes=() size
    for size in 16 24 32 48 64; do
        rsvg-convert -w "$size" -h "$size" -o "$work/$size.png" "$1"
        sizes+=("$work/$size.png")
    done
    rsvg-convert -w 256 -h 256 -o "$work/256.png" "$1"
    icotool -c -o "$2" "${sizes[@]}" -r "$work/256.png"
}

svg=packaging/zvrmcm2r.svg
dot='<circle cx="50" cy="14" r="6" fill="#e53935"/>'
grep -qF "$dot" "$svg" || { echo "the corner dot of $svg is not where this script expects it" >&2; exit 1; }
make_icon "$svg" packaging/zvrmcm2r.ico
sed "s|$dot|<circle cx=\"46\" cy=\"18\" r=\"15\" fill=\"#e53935\" stroke=\"#ffffff\" stroke-width=\"3\"/>|" \
    "$svg" >"$work/recording.svg"
make_icon "$work/recording.svg" packaging/zvrmcm2r-recording.ico
sed "s|$dot|<circle cx=\"46\" cy=\"18\" r=\"15\" fill=\"#ffa000\" stroke=\"#ffffff\" stroke-width=\"3\"/>|" \
    "$svg" >"$work/reports.svg"
make_icon "$work/reports.svg" packaging/zvrmcm2r-reports.ico
ls -l packaging/*.ico
