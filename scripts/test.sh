#!/usr/bin/env bash
# Sets up and builds Norvane with every warning an error, checks the formatting and the layer order
# (CONTRIBUTING.md), then runs every test suite through ctest. Arguments go to cmake's configure
# step (.ci/run passes the sanitizer build's).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NORVANE_BUILD_DIR:-$top/build}"
"$top/scripts/build.sh" -DNORVANE_WERROR=ON "$@"
"$top/scripts/check-format.sh"
"$top/scripts/check-layers.py"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
