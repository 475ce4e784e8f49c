#!/usr/bin/env bash
# Sets up and builds Norvane with every warning an error, checks the formatting and the layer order
# (CONTRIBUTING.md), then runs every test suite through ctest. Arguments go to cmake's configure
# step (.ci/run passes the sanitizer build's). The suites that run on PostgreSQL as well reach the
# server named by NORVANE_TEST_PG (a libpq connection string); when it is not set, a throwaway
# cluster (scripts/pg-cluster.sh) serves the run and is stopped at the end, also when a step fails
# or the run is interrupted.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NORVANE_BUILD_DIR:-$top/build}"
"$top/scripts/build.sh" -DNORVANE_WERROR=ON "$@"
"$top/scripts/check-format.sh"
"$top/scripts/check-layers.py"
if [ -z "${NORVANE_TEST_PG:-}" ]; then
  cluster="$(mktemp -d /tmp/norvane-pg.XXXXXX)"
  trap '"$top/scripts/pg-cluster.sh" stop "$cluster"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  NORVANE_TEST_PG="$("$top/scripts/pg-cluster.sh" start "$cluster")"
  export NORVANE_TEST_PG
fi
cd "$build"
# ctest lists each suite's cases when it runs (and keeps the list until the suite is built anew):
# list them afresh, so that the PostgreSQL cases follow NORVANE_TEST_PG of this run.
find "$build" -name '*\[[0-9]*\]_tests.cmake' -delete
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
