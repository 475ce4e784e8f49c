#!/usr/bin/env bash
# Sets up and builds Norvane, then starts it in a working folder (default: ~/Norvane, the folder
# the installed program uses), which is created when missing and gains its settings file and data
# folder at the first start.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
workdir="${1:-$HOME/Norvane}"
"$top/scripts/build.sh"
mkdir -p "$workdir"
exec "${NORVANE_BUILD_DIR:-$top/build}/src/app/norvane" --workdir "$workdir"
