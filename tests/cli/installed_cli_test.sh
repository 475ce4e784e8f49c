#!/usr/bin/env bash
# Installs the build to a fresh prefix and runs the installed norvane-cli from a folder outside
# both trees: a new working folder is prepared and a call list scrubbed with the installed
# program's own shipped files, and a copy in the working folder's resources/ overrides them.
#
#   installed_cli_test.sh BUILD_DIR
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
cli="$prefix/bin/norvane-cli"
[ -x "$cli" ] && [ -x "$prefix/bin/norvane" ] || { echo "executables not installed" >&2; exit 1; }

mkdir -p "$tmp/elsewhere/NEW"
cd "$tmp/elsewhere"
"$cli" --workdir NEW init
printf 'Name,Phone\r\n"Ann","212-555-1234"\r\n"Bob","(999) 555-0000"\r\n' >calls.csv
"$cli" --workdir NEW scrub --header --option 2 --format csv --out scrubbed.csv calls.csv >report.txt
grep -q '^"Ann"' scrubbed.csv || { echo "no scrubbed output" >&2; cat scrubbed.csv >&2; exit 1; }
grep -q 'Output File:' report.txt || { echo "no report" >&2; cat report.txt >&2; exit 1; }
[ ! -e NEW/resources ] || { echo "something was put into the working folder" >&2; exit 1; }

# The installed files are the ones read: without its report layout the scrub says where it looked.
mv "$prefix/share/norvane/resources/statistics_report.layout" "$tmp/layout"
if "$cli" --workdir NEW scrub --header --out again.csv calls.csv 2>err.txt; then
  echo "the scrub ran without its report layout" >&2; exit 1
fi
grep -q "$prefix/share/norvane/resources" err.txt || { cat err.txt >&2; exit 1; }
# A copy in the working folder's resources/ serves instead.
mkdir NEW/resources
mv "$tmp/layout" NEW/resources/statistics_report.layout
"$cli" --workdir NEW scrub --header --out again.csv calls.csv >/dev/null
echo "installed norvane-cli works from $tmp/elsewhere"
