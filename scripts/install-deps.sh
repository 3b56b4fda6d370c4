#!/usr/bin/env bash
# Installs what building, testing and the demo need and is not there yet:
# Debian packages through apt-get (with sudo when not root; clang and its
# runtime libraries build the fuzzing harnesses), the npm packages of the
# browser tests and the page's lint (ESLint) from their lock files.
#
#   scripts/install-deps.sh [--windows]
#
# With --windows it then also brings what the Windows build and its tests
# need: the MinGW-w64 cross compiler, Wine, NSIS, Xvfb, ImageMagick (the
# picture of the tray menu), zlib and GoogleTest's
# sources for the cross build, and cpp-httplib's single header, which
# Debian ships only in its source package (unpacked into build-deps/). A
# failure there is reported and leaves the Linux side as it is: the test
# command then skips the Windows stage.
set -euo pipefail
cd "$(dirname "$0")/.."
windows=0
[ "${1:-}" = --windows ] && windows=1

packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
          libcpp-httplib-dev libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libsqlite3-dev libdbus-1-dev dbus-daemon chromium python3 curl ccache
          clang libclang-rt-14-dev clang-format clang-tidy)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

if [ -f e2e/package-lock.json ] && [ ! -d e2e/node_modules/playwright-core ]; then
    (cd e2e && npm ci --no-audit --no-fund)
fi
if [ -f package-lock.json ] && [ ! -d node_modules/eslint ]; then
    npm ci --no-audit --no-fund
fi

install_windows() {
    local cross=(g++-mingw-w64-x86-64-posix wine wine64 nsis libz-mingw-w64-dev googletest dpkg-dev xvfb xauth
                 imagemagick)
    local need=()
    for p in "${cross[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
    done
    if [ ${#need[@]} -gt 0 ]; then
        echo "Installing for the Windows build: ${need[*]}"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
    fi
    # The single header of the very version the Linux build links, from Debian's source package.
    local version
    version=$(dpkg-query -W -f='${Version}' libcpp-httplib-dev)
    if [ "$(cat build-deps/cpp-httplib/VERSION 2>/dev/null)" != "$version" ]; then
        if [ -z "$(apt-get source --print-uris -qq "cpp-httplib=$version" 2>/dev/null)" ]; then
            # The source archive of the archive the binary packages come from, as this machine's own
            # package sources name it (deb822 or one-line form); without one there is nothing to ask.
            local list=/etc/apt/sources.list.d/zvr-debian-src.sources
            local uri="" suites=""
            local sources
            for sources in /etc/apt/sources.list.d/*.sources; do
                [ -f "$sources" ] && [ "$sources" != "$list" ] || continue
                uri=$(awk '/^URIs:/ { u = $2 } /^Components:.*main/ && u != "" { print u; exit }' "$sources")
                suites=$(awk -v u="$uri" '/^URIs:/ { cur = $2 } /^Suites:/ && cur == u { sub(/^Suites: */, ""); print; exit }' "$sources")
                [ -n "$uri" ] && break
            done
            if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
                read -r uri suites < <(awk '$1 == "deb" && / main/ { u = ($2 ~ /^\[/) ? $3 : $2; s = ($2 ~ /^\[/) ? $4 : $3; print u, s; exit }' /etc/apt/sources.list) || true
            fi
            if [ -z "$uri" ] || [ -z "$suites" ]; then
                echo "install-deps: no Debian archive in this machine's package sources to take cpp-httplib's source from" >&2
                return 1
            fi
            printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
                "$uri" "$suites" | $sudo tee "$list" >/dev/null
            $sudo apt-get update -qq
        fi
        local unpack
        unpack=$(mktemp -d)
        (cd "$unpack" && apt-get source -qq "cpp-httplib=$version" >/dev/null 2>&1)
        mkdir -p build-deps/cpp-httplib
        cp "$unpack"/cpp-httplib-*/httplib.h build-deps/cpp-httplib/httplib.h
        echo "$version" >build-deps/cpp-httplib/VERSION
        rm -rf "$unpack"
    fi
}

if [ "$windows" = 1 ]; then
    if ! (install_windows); then
        echo "install-deps: the Windows build's tools could not all be installed" >&2
    fi
fi
