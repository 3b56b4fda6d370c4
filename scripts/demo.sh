#!/usr/bin/env bash
# The program's main job on this machine: installs what is missing, builds,
# and runs the recorder. Its window opens in the default browser; Ctrl+C
# closes it as the EXIT button does (the settings are saved).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
exec build/zvrmcm2r
