#!/usr/bin/env bash
# Fails when a file of the program names a path the narrow way outside the Win32 half of the platform
# layer (src/platform/win32):
#   - a Win32 call or structure of the ANSI family (CreateFileA, FindFirstFileA, WIN32_FIND_DATAA, ...),
#     in src/, tests/, tools/ and bench/: those read a path in the system's code page, and a folder with a
#     letter outside it (C:\users\José on a Windows set to another language) is then out of reach;
#   - a file stream or C file opened on a path given as text in src/ (std::ifstream x(name), fopen, ...):
#     on Windows the standard library reads a narrow name in the same code page. Streams are opened by
#     platform/HostFileStreams.h on a std::filesystem::path. src/platform/posix is built for Linux alone,
#     where a narrow path is the host's own bytes, and is not looked at.
# check-wide-paths.sh [root]       checks the tree at root (the repository by default)
# check-wide-paths.sh --self-test  checks that planted lines are found and clean ones pass
set -euo pipefail

narrow_calls='\b(CreateFile|CreateFile2|DeleteFile|MoveFile|MoveFileEx|CopyFile|CopyFileEx|ReplaceFile|FindFirstFile|FindFirstFileEx|FindNextFile|GetFileAttributes|GetFileAttributesEx|SetFileAttributes|CreateDirectory|CreateDirectoryEx|RemoveDirectory|GetTempPath|GetTempPath2|GetTempFileName|GetFullPathName|GetShortPathName|GetLongPathName|GetModuleFileName|GetCurrentDirectory|SetCurrentDirectory|SearchPath|CreateHardLink|CreateSymbolicLink|GetPrivateProfileString|GetPrivateProfileInt|GetPrivateProfileSection|GetPrivateProfileSectionNames|WritePrivateProfileString|WritePrivateProfileSection|RegOpenKey|RegOpenKeyEx|RegCreateKey|RegCreateKeyEx|RegQueryValue|RegQueryValueEx|RegGetValue|RegSetValueEx|RegDeleteKey|RegDeleteKeyEx|RegDeleteValue|RegEnumKeyEx|RegEnumValue|ShellExecute|ShellExecuteEx|CreateProcess|LoadLibrary|LoadLibraryEx|GetModuleHandle|CreateMutex|OpenMutex|GetDiskFreeSpaceEx|GetVolumeInformation|GetEnvironmentVariable|ExpandEnvironmentStrings)A\b|\b(WIN32_FIND_DATAA|STARTUPINFOA|SHELLEXECUTEINFOA)\b'
narrow_streams='std::(basic_)?[io]?fstream(<[^>]*>)?(\s+\w+)?\s*[({][^)}]|(^|[^A-Za-z0-9_:.>])(std::)?(fopen|freopen|_wfopen|_fsopen)\s*\(|\.open\s*\('

# Lines of the C++ files below the given folders that match the pattern, comments left out.
matches() {
    local root=$1 pattern=$2
    shift 2
    local folders=()
    for folder in "$@"; do
        [ ! -d "$root/$folder" ] || folders+=("$root/$folder")
    done
    [ ${#folders[@]} -gt 0 ] || return 0
    find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) \
        -not -path "$root/src/platform/win32/*" -print0 |
        xargs -0 -r grep -nHP "$pattern" |
        grep -vP '^[^:]+:[0-9]+:\s*(//|\*)' || true
}

check() {
    local root=$1 found
    found=$(matches "$root" "$narrow_calls" src tests tools bench)
    local streams
    streams=$(matches "$root" "$narrow_streams" src | grep -vP '^[^:]*/src/platform/(posix/|HostFileStreams\.(cpp|h):)' || true)
    if [ -n "$found" ] || [ -n "$streams" ]; then
        [ -z "$found" ] || printf 'Narrow (ANSI) Win32 calls outside src/platform/win32; use the wide calls there:\n%s\n' "$found"
        [ -z "$streams" ] || printf 'Files opened on a narrow path; open them through platform/HostFileStreams.h:\n%s\n' "$streams"
        return 1
    fi
}

self_test() {
    local tree failures=0
    tree=$(mktemp -d)
    trap 'rm -rf "$tree"' RETURN
    mkdir -p "$tree/src/net" "$tree/src/platform/win32" "$tree/src/platform/posix" "$tree/tests/app"
    local planted=(
        'src/net/A.cpp|    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);'
        'src/net/A.cpp|    DWORD n = ::GetTempPathA(MAX_PATH, buffer);'
        'tests/app/A.cpp|    WIN32_FIND_DATAA found{};'
        'src/net/A.cpp|    std::ifstream file(fileName, std::ios::binary);'
        'src/net/A.cpp|    std::ofstream(path.string()) << "x";'
        'src/net/A.cpp|    std::basic_ofstream<char> out{name};'
        'src/net/A.cpp|    std::FILE* f = std::fopen(path_.c_str(), "ab");'
        'src/net/A.cpp|    out.open(name, std::ios::binary);'
        'src/platform/A.cpp|    FILE* f = fopen(name, "rb");'
    )
    local clean=(
        'src/net/A.cpp|    std::ifstream file = platform::OpenInputFile(platform::HostPathFromUtf8(fileName));'
        'src/net/A.cpp|    std::ofstream out;'
        'src/net/A.cpp|    // std::ifstream file(fileName) would read the name in the code page'
        'src/net/A.cpp|    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);'
        'src/net/A.cpp|    const bool isA = HasDataA(x);'
        'src/platform/win32/A.cpp|    HANDLE h = CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);'
        'src/platform/posix/A.cpp|    std::ifstream in(prefix_ / "system.reg", std::ios::binary);'
    )
    for line in "${planted[@]}"; do
        rm -rf "${tree:?}"/src/*/A.cpp "$tree"/src/platform/*/A.cpp "$tree"/tests/app/A.cpp
        printf '%s\n' "${line#*|}" >"$tree/${line%%|*}"
        if check "$tree" >/dev/null; then
            echo "not found: ${line#*|}"
            failures=$((failures + 1))
        fi
    done
    for line in "${clean[@]}"; do
        rm -rf "${tree:?}"/src/*/A.cpp "$tree"/src/platform/*/A.cpp "$tree"/tests/app/A.cpp
        printf '%s\n' "${line#*|}" >"$tree/${line%%|*}"
        if ! check "$tree" >/dev/null; then
            echo "wrongly found: ${line#*|}"
            failures=$((failures + 1))
        fi
    done
    [ "$failures" = 0 ] && echo "check-wide-paths: ${#planted[@]} planted lines found, ${#clean[@]} clean lines passed"
    [ "$failures" = 0 ]
}

if [ "${1:-}" = --self-test ]; then
    self_test
else
    check "${1:-$(cd "$(dirname "$0")/.." && pwd)}"
fi
