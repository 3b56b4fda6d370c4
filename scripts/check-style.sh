#!/usr/bin/env bash
# The house style, checked: every C++ file of src/, tests/, tools/ and bench/ as clang-format has it, and
# braces around every statement body (clang-tidy's readability-braces-around-statements) in every file a
# build compiles and the headers of ours they include.
#
#   scripts/check-style.sh [--fix]   the format, and the braces of the Linux build (build/compile_commands.json);
#                                    with --fix, add the braces and format the files instead of checking
#   scripts/check-style.sh --win64   the braces of the files only the Windows build compiles (build-win64/)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-check}
jobs=$(nproc 2>/dev/null || echo 2)
runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)
[ -n "$runner" ] || { echo "check-style: run-clang-tidy is missing (Debian's clang-tidy)" >&2; exit 2; }
header_filter="$PWD/(src|tests|tools|bench)/"
tidy=(-quiet -j "$jobs" -checks='-*,readability-braces-around-statements' -header-filter="$header_filter")

# Our translation units, by their absolute paths in the compile commands (generated sources left out).
build=build
units="^$PWD/(src|tests|tools|bench)/"
if [ "$mode" = --win64 ]; then
    build=build-win64
    units="^$PWD/(src|tests|tools|bench)/.*win32/"
    # clang reads the cross compiler's C++ library and the MinGW headers, with its own intrinsics.
    gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
    tidy+=(-extra-arg=--target=x86_64-w64-mingw32 -extra-arg=-isystem"$gcc_dir/include/c++"
           -extra-arg=-isystem"$gcc_dir/include/c++/x86_64-w64-mingw32" -extra-arg=-isystem/usr/x86_64-w64-mingw32/include)
fi
[ -f "$build/compile_commands.json" ] ||
    { echo "check-style: $build/compile_commands.json is missing (scripts/build.sh)" >&2; exit 2; }

mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' \
    'bench/*.cpp' 'bench/*.h')
if [ "$mode" = --fix ]; then
    "$runner" "${tidy[@]}" -p "$build" -fix "$units" >/dev/null
    clang-format -i "${files[@]}"
    exit 0
fi

if [ "$mode" != --win64 ]; then
    echo "== Style: clang-format over ${#files[@]} files"
    clang-format --dry-run -Werror "${files[@]}"
fi
echo "== Style: braces around statements ($build)"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "$runner" "${tidy[@]}" -p "$build" "$units" >"$log" 2>&1 || grep -q -E 'should be inside braces|error:' "$log"; then
    sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -A3 -E 'should be inside braces|error:' | head -n 60
    echo "check-style: statements without braces, or files clang-tidy cannot read (--fix adds braces)" >&2
    exit 1
fi
echo "== Style: clean"
