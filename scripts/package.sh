#!/usr/bin/env bash
# Builds the Debian package norvane_VERSION_ARCH.deb (the version the program's version record
# carries) with CPack into build/package/ (or NORVANE_BUILD_DIR/package), and prints its path.
# --no-build packages the build as it stands, without building it first (the package test).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NORVANE_BUILD_DIR:-$top/build}"
if [ "${1:-}" != "--no-build" ]; then
  "$top/scripts/build.sh" >&2
fi
for tool in cpack dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "package.sh: $tool is missing; run scripts/install-deps.sh" >&2; exit 1; }
done
rm -f "$build"/package/norvane_*.deb
log="$build/package/cpack.log"
mkdir -p "$build/package"
(cd "$build" && cpack -G DEB >"$log" 2>&1) || { cat "$log" >&2; exit 1; }
ls "$build"/package/norvane_*.deb
