#!/usr/bin/env bash
# Makes the packages a member installs, in build/packages/:
#   zvrmcm2r-<version>-win64.zip        the Windows program and its README, to unpack anywhere
#   zvrmcm2r-<version>-win64-setup.exe  the Windows installer (current user, Start-menu entry)
#   zvrmcm2r_<version>_amd64.deb        the Linux program with a desktop entry and an icon
# Builds the release and Windows configurations first (scripts/install-deps.sh --windows brings the tools).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
version=$(sed -n 's/^project(zvrmcm2r VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=$root/build/packages
mkdir -p "$out"

scripts/build.sh release zvrmcm2r
scripts/build.sh win64 zvrmcm2r
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# Windows: the zip and the installer.
win=$stage/zvrmcm2r-$version-win64
mkdir -p "$win"
x86_64-w64-mingw32-strip -o "$win/zvrmcm2r.exe" build-win64/src/zvrmcm2r.exe
cp README.md "$win/"
rm -f "$out/zvrmcm2r-$version-win64.zip"
(cd "$stage" && python3 -m zipfile -c "$out/zvrmcm2r-$version-win64.zip" "zvrmcm2r-$version-win64")
makensis -V2 -DVERSION="$version" -DSOURCE="$win" -DOUTFILE="$out/zvrmcm2r-$version-win64-setup.exe" \
    packaging/zvrmcm2r.nsi

# Linux: the program in /usr/bin keeps its files in the user's data folder (platform/DataFolder.h).
deb=$stage/deb
install -D -m 755 -s build/src/zvrmcm2r "$deb/usr/bin/zvrmcm2r"
install -D -m 644 packaging/zvrmcm2r.desktop "$deb/usr/share/applications/zvrmcm2r.desktop"
install -D -m 644 packaging/zvrmcm2r.svg "$deb/usr/share/icons/hicolor/scalable/apps/zvrmcm2r.svg"
install -D -m 644 README.md "$deb/usr/share/doc/zvrmcm2r/README.md"
# The copyright file in Debian's machine-readable format (the program states no free licence: all rights
# reserved; packaging/copyright also names the library compiled in).
install -D -m 644 packaging/copyright "$deb/usr/share/doc/zvrmcm2r/copyright"
# The shared libraries the program links, as Debian's packages that hold them.
mkdir -p "$stage/shlibs/debian"
printf 'Source: zvrmcm2r\n\nPackage: zvrmcm2r\nArchitecture: amd64\n' >"$stage/shlibs/debian/control"
depends=$(cd "$stage/shlibs" && dpkg-shlibdeps -O -e"$deb/usr/bin/zvrmcm2r" 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')
mkdir -p "$deb/DEBIAN"
cat >"$deb/DEBIAN/control" <<CONTROL
Package: zvrmcm2r
Version: $version
Architecture: amd64
Maintainer: ZVR league <zvrmcm2r@localhost>
Depends: $depends, xdg-utils
Section: games
Priority: optional
Description: Race recorder for Motocross Madness 2 under Wine
 Records the races of Motocross Madness 2 (run under Wine) for the ZVR league,
 keeps the record pages and manages the game's tracks. Its window is a page
 shown in an app window of Edge, Chrome or Chromium where one is installed,
 else in the default browser; starting it again brings the window back.
 Race outcomes are also told through the desktop's notifications.
 Settings, log and record pages go to \$XDG_DATA_HOME/zvrmcm2r.
CONTROL
dpkg-deb --root-owner-group -Zxz --build "$deb" "$out/zvrmcm2r_${version}_amd64.deb" >/dev/null
# What a member's system looks for in every package: the program, its desktop entry and icon, the copyright.
contents=$(dpkg-deb -c "$out/zvrmcm2r_${version}_amd64.deb")
for wanted in usr/bin/zvrmcm2r usr/share/applications/zvrmcm2r.desktop \
    usr/share/icons/hicolor/scalable/apps/zvrmcm2r.svg usr/share/doc/zvrmcm2r/copyright; do
    grep -q " \./$wanted\$" <<<"$contents" || { echo "the .deb lacks /$wanted" >&2; exit 1; }
done
ls -l "$out"
