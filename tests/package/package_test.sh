#!/usr/bin/env bash
# Builds the Debian package from the build as it stands, checks it with lintian, unpacks it into
# a scratch root (dpkg -x) outside both trees and runs the unpacked programs from an unrelated
# folder: norvane-cli's version, init, a national import and a scrub whose output equals the
# build tree's, its manual pages and completion, and the desktop program started offscreen in
# its default working folder.
#
#   package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
top="$1"
build="$2"
tmp="$(mktemp -d)"
desktop=""
cleanup() {
  [ -z "$desktop" ] || kill "$desktop" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "package test: $*" >&2
  exit 1
}
case "$tmp/" in "$build/"* | "$top/"*) fail "the scratch folder $tmp lies in a tree it must not read" ;; esac

deb="$(NORVANE_BUILD_DIR="$build" "$top/scripts/package.sh" --no-build)"
version="$("$build/src/cli/norvane-cli" --version)"
arch="$(dpkg --print-architecture)"
[ "$(basename "$deb")" = "norvane_${version}_${arch}.deb" ] || fail "package $deb is not norvane_${version}_${arch}.deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
changelog="$(dpkg-parsechangelog -l "$top/packaging/changelog" -S Version)"
[ "$changelog" = "$version" ] || fail "packaging/changelog's latest entry is $changelog, not $version"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libc6 libqt6widgets6 libsqlite3-0 libsodium23 qt6-qpa-plugins; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

# lintian: no error; its warnings and notes are printed for the record.
lintian --fail-on error --info "$deb" >"$tmp/lintian.txt" 2>&1 || { cat "$tmp/lintian.txt" >&2; fail "lintian reports an error"; }
grep -E '^[EW]:' "$tmp/lintian.txt" || true

root="$tmp/root"
dpkg -x "$deb" "$root"
for file in usr/bin/norvane usr/bin/norvane-cli usr/share/norvane/resources/norvane.drf \
    usr/share/applications/com.norvane.Norvane.desktop usr/share/metainfo/com.norvane.Norvane.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/norvane.svg usr/share/icons/hicolor/48x48/apps/norvane.png \
    usr/share/man/man1/norvane.1.gz usr/share/man/man1/norvane-cli.1.gz \
    usr/share/bash-completion/completions/norvane-cli usr/share/doc/norvane/copyright \
    usr/share/doc/norvane/changelog.gz; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done
desktop-file-validate "$root/usr/share/applications/com.norvane.Norvane.desktop"
grep -q '^Categories=Office;' "$root/usr/share/applications/com.norvane.Norvane.desktop" || fail "not in the Office menu"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.norvane.Norvane.metainfo.xml" >/dev/null
for page in norvane norvane-cli; do
  warnings="$(man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$page(1): $warnings"
done

# The unpacked norvane-cli beside the build tree's, each in a working folder of its own.
cli="$root/usr/bin/norvane-cli"
mkdir -p "$tmp/elsewhere/installed" "$tmp/elsewhere/built"
cd "$tmp/elsewhere"
[ "$("$cli" --version)" = "$version" ] || fail "the unpacked norvane-cli is not version $version"
for i in 0 1 2 3 4 5; do echo "212555000$i,d,A"; done >CHANGES.TXT
echo "3125557777,d,A" >>CHANGES.TXT
printf 'Name,Phone\r\n"Ann","212-555-1234"\r\n"Bob","(212) 555-0003"\r\n"Cy","312 555 7777"\r\n"Di","999-555-0000"\r\n' >calls.csv
run() {  # run PROGRAM FOLDER: init, the national import, the statistics and a scrub
  "$1" --workdir "$2" init >/dev/null
  "$1" --workdir "$2" import-national CHANGES.TXT >"$2.import.txt" 2>&1
  "$1" --workdir "$2" stats >"$2.stats.txt"
  "$1" --workdir "$2" scrub --header --option 3 --out "$2.csv" calls.csv | grep -v '^ *Scrubbed on' |
    sed "s|$tmp/elsewhere/$2|OUT|g" >"$2.report.txt"
}
run "$cli" installed
run "$build/src/cli/norvane-cli" built
grep -q '"Bob","\*' installed.csv || fail "the scrub found no national number: $(cat installed.csv)"
for result in stats.txt csv report.txt; do
  cmp "installed.$result" "built.$result" || { diff "installed.$result" "built.$result" >&2 || true; fail "the unpacked program's $result differs from the build tree's"; }
done
[ ! -e installed/resources ] || fail "something was put into the working folder"
# The unpacked tree's own shipped files are the ones read.
mv "$root/usr/share/norvane/resources/statistics_report.layout" "$tmp/layout"
if "$cli" --workdir installed scrub --header --out again.csv calls.csv >/dev/null 2>err.txt; then
  fail "the scrub ran without the unpacked report layout"
fi
grep -q "$root/usr/share/norvane/resources" err.txt || fail "not looked for in the unpacked tree: $(cat err.txt)"
# A copy in the working folder's resources/ serves instead.
mkdir installed/resources
cp "$tmp/layout" installed/resources/statistics_report.layout
"$cli" --workdir installed scrub --header --out again.csv calls.csv >/dev/null || fail "the working folder's copy is not read"
rm -r installed/resources
mv "$tmp/layout" "$root/usr/share/norvane/resources/statistics_report.layout"

# The completion of the unpacked program answers in bash.
bash -c 'source "$1"; COMP_WORDS=(norvane-cli scr); COMP_CWORD=1; _norvane_cli; [ "${COMPREPLY[*]}" = scrub ]' \
  _ "$root/usr/share/bash-completion/completions/norvane-cli" || fail "the bash completion does not complete scrub"

# The desktop program from the unpacked files, offscreen: start_desktop FOLDER [ARGUMENT...]
# starts it with the arguments and waits until FOLDER holds its settings file and data folder;
# it must then stay up, past the splash screen, with its main menu open, until it is ended.
home="$tmp/home"
mkdir -p "$home"
start_desktop() {
  local folder="$1"
  shift
  HOME="$home" XDG_RUNTIME_DIR="$tmp" QT_QPA_PLATFORM=offscreen "$root/usr/bin/norvane" "$@" >desktop.log 2>&1 &
  desktop=$!
  for _ in $(seq 100); do
    [ -f "$folder/norvane.ini" ] && [ -d "$folder/data" ] && break
    kill -0 "$desktop" 2>/dev/null || break
    sleep 0.1
  done
  [ -d "$folder/data" ] || { cat desktop.log >&2; fail "norvane $* made no working folder in $folder"; }
  sleep 3
  kill -0 "$desktop" 2>/dev/null || { cat desktop.log >&2; fail "norvane $* ended at its start"; }
  kill "$desktop"
  wait "$desktop" 2>/dev/null || true
  desktop=""
  if grep -E '^norvane:|cannot|not found' desktop.log; then fail "norvane $* complained"; fi
}
# With no argument, as the menu starts it: Norvane in the home folder, made at the first start.
start_desktop "$home/Norvane"
[ "$(stat -c %a "$home/Norvane")" = 700 ] || fail "$home/Norvane is not private"
# A folder named on the command line instead.
mkdir other
start_desktop "$tmp/elsewhere/other" other
"$root/usr/bin/norvane" -platform offscreen --help | grep -q -- '--workdir DIR' || fail "norvane --help"
echo "package $(basename "$deb") works from $tmp/root"
