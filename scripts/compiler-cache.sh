# Sourced by the build scripts: when ccache is there, every configuration compiles through it, keyed on
# paths relative to the checkout, so a rebuild or a second clone of the same sources recompiles only what
# changed. Without ccache nothing changes.
if command -v ccache >/dev/null 2>&1; then
    export CMAKE_C_COMPILER_LAUNCHER=ccache
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
    export CCACHE_NOHASHDIR=true
    export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
fi
