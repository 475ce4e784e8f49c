#!/usr/bin/env bash
# Installs what the build needs (when something is missing), then configures and builds Norvane
# into build/ (or the folder in NORVANE_BUILD_DIR). Arguments go to cmake's configure step
# (-DNORVANE_WERROR=ON, say).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NORVANE_BUILD_DIR:-$top/build}"
need_install=0
for tool in cmake ninja pkg-config; do command -v "$tool" >/dev/null || need_install=1; done
for pc in sqlite3 libpq libzip libgsf-1 xlsxwriter libsodium Qt6Widgets Qt6Svg; do
  pkg-config --exists "$pc" 2>/dev/null || need_install=1
done
[ -f /usr/include/gtest/gtest.h ] || need_install=1
[ -f /usr/include/roaring/roaring.h ] || need_install=1
[ -f /usr/include/CLI/CLI.hpp ] || need_install=1
[ -f /usr/include/nlohmann/json.hpp ] || need_install=1
[ -f /usr/include/date/tz.h ] || need_install=1
[ -f /usr/share/zoneinfo/America/New_York ] || need_install=1
# The throwaway PostgreSQL server the suites run against (scripts/pg-cluster.sh).
compgen -G '/usr/lib/postgresql/*/bin/initdb' >/dev/null || command -v initdb >/dev/null || need_install=1
# The test peers that check the files we write.
command -v ssconvert >/dev/null || need_install=1
command -v xvfb-run >/dev/null || need_install=1
command -v pdftotext >/dev/null || need_install=1
# The package and its checks.
for tool in dpkg-shlibdeps file lintian man desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || need_install=1
done
/usr/bin/python3 -c "import xlrd" 2>/dev/null || need_install=1
/usr/bin/python3 -c "import phonenumbers" 2>/dev/null || need_install=1
if [ "$need_install" = 1 ] || [ "${NORVANE_INSTALL_DEPS:-0}" = 1 ]; then
  "$top/scripts/install-deps.sh"
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
