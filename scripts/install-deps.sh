#!/usr/bin/env bash
# Installs every Debian package that building and testing Norvane needs.
# Run as root (or through sudo). Safe to run again.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
packages=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-svg-dev libgl-dev
  libsqlite3-dev libpq-dev libzip-dev zlib1g-dev libgsf-1-dev libxlsxwriter-dev libsodium-dev libssl-dev libfmt-dev
  libroaring-dev libcli11-dev nlohmann-json3-dev
  # the server the suites run the store on (scripts/pg-cluster.sh)
  postgresql
  # calling hours: zone arithmetic over the system's time-zone data
  libhowardhinnant-date-dev tzdata
  # scripts/make-time-zones.py and the test that checks resources/time_zones.csv against it
  python3-phonenumbers
  libgtest-dev libgmock-dev
  # the store suites on the PostgreSQL engine: a throwaway cluster for the run
  postgresql
  xvfb xauth
  # scripts/screenshots.sh: keys and clicks, screen grabs, title bars
  xdotool imagemagick openbox x11-utils
  python3 python3-xlrd gnumeric libreoffice-calc libreoffice-base-drivers
  # the report tests read the PDF files back
  poppler-utils
  # scripts/package.sh and the package test: CPack's Debian package, its dependencies, its checks
  dpkg-dev file lintian man-db desktop-file-utils appstream
)
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${packages[@]}"
