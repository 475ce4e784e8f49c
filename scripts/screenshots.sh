#!/usr/bin/env bash
# Starts norvane under a virtual X display (Xvfb) in a fresh working folder and saves a PNG of
# each screen there is: the splash screen, the main menu, a message box, the About screen and its
# dedication panel, the national import screen, the state import screen and its number viewer.
# The pictures are for people to look at; they are not committed.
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

# The state import screen over a small Texas list, and the viewer of its numbers.
printf '214\t214555%04d\n' $(seq 1 40) >"$work/texas.txt"
printf '972\t972555%04d\n' $(seq 1 40) >>"$work/texas.txt"
"$build/src/cli/norvane-cli" --workdir "$work" --yes import-state TX "$work/texas.txt" >/dev/null 2>&1
xdotool windowactivate --sync "$menu" 2>/dev/null || true
key alt+s
states="$(window "Import State DNC Lists")"
shoot "$states" import_state framed
key Tab  # into the grid
for _ in $(seq 11); do key Down; done  # Texas
shoot "$states" import_state_texas framed
key alt+v
viewer="$(window "View State Numbers")"
shoot "$viewer" view_state_numbers framed
key alt+c
key alt+c

# Quit ends the program.
xdotool windowactivate --sync "$menu" 2>/dev/null || true
key alt+q
for _ in $(seq 50); do kill -0 "$norvane" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$norvane" 2>/dev/null; then
  echo "norvane did not end after Quit" >&2
  exit 1
fi
echo "screenshots in $out"
