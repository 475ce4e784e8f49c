#!/usr/bin/env bash
# Starts norvane under a virtual X display (Xvfb) in a fresh working folder and saves a PNG of
# each screen there is: the splash screen, the main menu, a message box, the About screen and its
# dedication panel, the national import screen, the company list and its import screen, the
# no-sell zones. The pictures are for people to look at; they are not committed.
#
#   scripts/screenshots.sh [OUTDIR]     (default: screenshots/ in the build folder)
#
# Builds the program first when it is missing. Uses the build in NORVANE_BUILD_DIR (default
# build/). Needs Xvfb, xdotool, xwininfo and ImageMagick's import; a window manager (openbox) draws the
# title bars when it is installed.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NORVANE_BUILD_DIR:-$top/build}"
out="${1:-$build/screenshots}"
program="$build/src/app/norvane"

for tool in Xvfb xdotool xwininfo xprop import; do
  command -v "$tool" >/dev/null || { "$top/scripts/install-deps.sh"; break; }
done
[ -x "$program" ] || NORVANE_BUILD_DIR="$build" "$top/scripts/build.sh"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

work="$(mktemp -d)"
display=":$((90 + RANDOM % 100))"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
managed=0
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  pids+=($!)
  managed=1
  sleep 0.5
fi

ln -s "$top/resources" "$work/resources"
export QT_QPA_PLATFORM=xcb
"$program" --workdir "$work" >"$work/norvane.log" 2>&1 &
norvane=$!
pids+=($norvane)

# The id of the first visible window whose title is $1, waiting for it up to 10 s.
window() {
  local id
  for _ in $(seq 100); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window named '$1' appeared" >&2
  return 1
}

# Saves window $1 as $2.png; with $3 = framed, the title bar and border that the window manager
# draws around it are included.
shoot() {
  sleep 0.4  # let it finish drawing
  local info x y w h side=0 head=0
  info="$(xwininfo -id "$1")"
  x="$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")"
  y="$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
  w="$(sed -n 's/^ *Width: *//p' <<<"$info")"
  h="$(sed -n 's/^ *Height: *//p' <<<"$info")"
  if [ "$managed" = 1 ] && [ "${3:-}" = framed ]; then
    read -r side _ head _ < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
      sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)/\1 \2 \3 \4/p') || true
    side="${side:-0}"; head="${head:-0}"
  fi
  x=$((x - side)); y=$((y - head)); w=$((w + 2 * side)); h=$((h + head + side))
  [ "$x" -lt 0 ] && x=0
  [ "$y" -lt 0 ] && y=0
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out/$2.png"
  echo "$out/$2.png"
}

key() {
  xdotool key --clearmodifiers "$@"
  sleep 0.3
}

# The splash screen shows for two seconds, without a title bar.
splash="$(window "About QOR...")"
sleep 0.3
shoot "$splash" splash

menu="$(window "Norvane")"
sleep 0.5
shoot "$menu" main_menu framed

# A button whose screen is not there yet tells so in a message box.
xdotool windowactivate --sync "$menu" 2>/dev/null || true
key alt+l
box="$(window "System Message...")"
shoot "$box" message_box framed
key Return

# About, then the dedication panel behind its picture.
xdotool windowactivate --sync "$menu" 2>/dev/null || true
key alt+a
about="$(window "About QOR...")"
shoot "$about" about
info="$(xwininfo -id "$about")"
ax="$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")"
ay="$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
xdotool mousemove $((ax + 28 + 110)) $((ay + 26 + 84)) click 1
sleep 0.5
memory="$(window "In Memory")"
shoot "$memory" dedication
key alt+c  # the dedication panel
key alt+c  # About

# The national import screen.
xdotool windowactivate --sync "$menu" 2>/dev/null || true
key alt+n
national="$(window "Import National DNC List")"
shoot "$national" import_national framed
key alt+c

# The company list with a few entries, its import screen, and the no-sell zones (drawn by the
# screen's own test, which has area codes with national data to show).
printf '%s\n' '201,5550143,Adams Hardware,03/14/2024' '212,5550101,"Baker, Ellen",11/02/2023' \
  '305,5550188,Carter Family,' '415,5550120,Delgado Imports,01/09/2025' >"$work/company.csv"
"$build/src/cli/norvane-cli" --workdir "$work" import-company "$work/company.csv" >/dev/null
xdotool windowactivate --sync "$menu" 2>/dev/null || true
key alt+c
company="$(window "Maintain Company DNC List")"
shoot "$company" company_list framed
key alt+i
companyimport="$(window "Import Company Do Not Call List")"
shoot "$companyimport" company_import framed
key alt+c  # Cancel
key alt+c  # Close
NORVANE_SCREENSHOT="$out/nosell_zones.png" "$build/tests/shell/screens/screens_sys_system_nosell_test" \
  screenshot >/dev/null 2>&1 && echo "$out/nosell_zones.png"

# Quit ends the program.
xdotool windowactivate --sync "$menu" 2>/dev/null || true
key alt+q
for _ in $(seq 50); do kill -0 "$norvane" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$norvane" 2>/dev/null; then
  echo "norvane did not end after Quit" >&2
  exit 1
fi
echo "screenshots in $out"
