#!/usr/bin/env bash
# Starts norvane under a virtual X display (Xvfb) in a fresh working folder and saves a PNG of
# each screen there is: the splash screen, the main menu, the About screen and its dedication
# panel, the national and state import screens and the state number viewer, the scrub wizard, the compliance alert's question and its
# report in the print preview (and a page of the report as PDF), long message boxes, a disabled
# check box, the progress window, the look-up, the company list and its import, the exemptions and their import, the settings
# screen and its no-sell zones, the repair screen and the import/export screen, the scrub history. The pictures are
# for people to look at; they are not committed.
#
#   scripts/screenshots.sh [OUTDIR]     (default: screenshots/ in the build folder)
#
# NORVANE_DISPLAY names the virtual display to use (default: a random one from :90 to :189).
# NORVANE_SCREEN_SIZE sets the virtual screen (default 1280x800; the small screens users have are
# 1366x768 and 1280x1024).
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
display="${NORVANE_DISPLAY:-:$((90 + RANDOM % 100))}"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 "${NORVANE_SCREEN_SIZE:-1280x800}x24" -nolisten tcp >/dev/null 2>&1 &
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

export QT_QPA_PLATFORM=xcb
# Started in its working folder, as a user starts it there: a blank import folder is that folder.
(cd "$work" && exec "$program" --workdir "$work") >"$work/norvane.log" 2>&1 &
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
  echo "no window named '$1' appeared (the screen then: $out/failure.png)" >&2
  import -window root "$out/failure.png" 2>/dev/null || true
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

# A new working folder has imported no state list yet: the state alert asks about it at once.
question="$(window "Procedure Request...")"
shoot "$question" state_alert_question framed
key alt+n  # No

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

# The scrub wizard, page by page: a delimited list from page 1 to the written output and the
# statistics report, then a fixed-width list on page 3 with the field definition screen.
printf 'Name,Home,Work,Zip\r\nAnn,212-555-1234,212-555-0100,10001\r\nBob,(999) 555-1234,,10002\r\n' \
  >"$work/calls.csv"
printf 'Ann Smith 2125551234 10001\r\nBob Jones 9995551234 10002\r\n' >"$work/fixed.txt"
mkdir -p "$work/out"
# A page change may load a file: give it a second.
page() {
  key "$@"
  sleep 1
}
xdotool windowactivate --sync "$menu" 2>/dev/null || true
key alt+l
notice="$(window "System Message...")"
shoot "$notice" scrub_notice framed
key Return
wizard="$(window "Scrub A List")"
shoot "$wizard" scrub_page1 framed
key Tab
xdotool type --delay 5 "$work/calls.csv"
sleep 0.3
shoot "$wizard" scrub_page1_file framed
page alt+n
shoot "$wizard" scrub_page2 framed
page alt+n
page alt+s
shoot "$wizard" scrub_page4 framed
page alt+n
shoot "$wizard" scrub_page5 framed
page alt+n
xdotool type --delay 5 "$work/out"
key Tab
shoot "$wizard" scrub_page6 framed
page alt+f
if preview="$(window "(Print Preview|Call List Scrub Statistics).*" 2>/dev/null)"; then
  shoot "$preview" scrub_report framed
  key Escape
  xdotool windowclose "$preview" 2>/dev/null || true
else
  echo "no report preview window appeared" >&2
fi
sleep 0.5
xdotool windowactivate --sync "$menu" 2>/dev/null || true
key alt+l
notice="$(window "System Message...")"
key Return
wizard="$(window "Scrub A List")"
key Down
key Tab
xdotool type --delay 5 "$work/fixed.txt"
page alt+n
key Home
for _ in $(seq 9); do xdotool key shift+Right; done
shoot "$wizard" scrub_page3 framed
page alt+a
definition="$(window "Field Definition")"
shoot "$definition" scrub_field_definition framed
page alt+s
shoot "$wizard" scrub_page3_field framed
key alt+c
# The compliance alerts of a start in a second working folder whose national list is stale: the
# question, then the report in its print preview; and a page of the same report as PDF.
cli="$build/src/cli/norvane-cli"
stale="$work/stale"
mkdir -p "$stale"
{
  echo "type,areacode,count,exclude,lastupdate"
  echo "\"NDNC\",\"212\",1234567,F,\"$(date -d '40 days ago' '+%m/%d/%Y %I:%M:%S %p')\""
  echo "\"NDNC\",\"213\",55,F,\"\""
  echo "\"NDNC\",\"415\",880412,F,\"$(date -d '9 days ago' '+%m/%d/%Y %I:%M:%S %p')\""
  echo "\"NDNC\",\"312\",12093,F,\"$(date -d '1 day ago' '+%m/%d/%Y %I:%M:%S %p')\""
} >"$stale/acstats.csv"
"$cli" --workdir "$stale" import-table ACSTATS "$stale/acstats.csv" >/dev/null
"$cli" --workdir "$stale" report dnc-alerts --pdf "$stale/dnc_alerts.pdf" 2>/dev/null
pdftoppm -r 70 -png -singlefile "$stale/dnc_alerts.pdf" "$out/report_pdf_page" &&
  echo "$out/report_pdf_page.png"
"$program" --workdir "$stale" >"$stale/norvane.log" 2>&1 &
second=$!
pids+=($second)
question="$(window "Procedure Request...")"
shoot "$question" alert_question framed
key Return  # Yes
preview="$(window "National DNC List Compliance Alert")"
sleep 1
shoot "$preview" report_preview framed
key Escape
# Then the state lists' question of the same start.
question="$(window "Procedure Request...")"
key alt+n
# It must be gone before the next screens: left running, its windows take the keys typed for the
# first program's screens (and show the stale folder's data). Quit is typed only when its menu
# has the keyboard: typed into the first program's menu, it would end that one (without --all,
# xdotool matches a window of either condition, the first program's menu among them).
second_menu="$(xdotool search --all --onlyvisible --pid "$second" --name '^Norvane$' | head -n 1 || true)"
if [ -n "$second_menu" ]; then
  xdotool windowactivate --sync "$second_menu" 2>/dev/null || true
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$second_menu" ] && key alt+q
fi
for _ in $(seq 50); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$second" 2>/dev/null; then
  echo "the second norvane did not end after Quit: ended by its process id" >&2
  kill "$second"
  wait "$second" 2>/dev/null || true
fi
# The national import screen once more: a long message box, the compress question, the disabled
# Compress box under a ticked full import, and the progress window with the status message beside
# it during a change file's import (written into the working folder, the screen's import folder).
python3 -c "
import sys
with open(sys.argv[1], 'w') as f:
    f.write(''.join('%03d%07d,d,A\\n' % (212 + i % 5, 5000000 + i) for i in range(4000000)))
" "$work/CHANGES.TXT"
# Its folder becomes the screen's import folder once a file of it has been imported.
"$build/src/cli/norvane-cli" --workdir "$work" import-national "$work/CHANGES.TXT" >/dev/null 2>&1 || true
xdotool windowactivate --sync "$menu" 2>/dev/null || true
key alt+n
national="$(window "Import National DNC List")"
xdotool type --delay 5 "Full_Area_Code_Files_For_Subscription_Account_0000123456789_December.zip"
key alt+i
box="$(window "Data Entry Error!")"
shoot "$box" message_box_long framed
key Return
key ctrl+a
xdotool type --delay 5 "CHANGES.TXT"
key Tab Tab space  # Compress National DNC table
key alt+i
if box="$(window "Procedure Request...")"; then
  shoot "$box" message_box_compress framed
  key Escape  # No
  box="$(window "System Message...")"
  key Return
  key Tab Tab space  # Compress off again
  key shift+Tab space  # full import: Compress is disabled
  shoot "$national" import_national_full framed
  key space  # full import off
  key alt+i
  progress="$(window "Importing DNC Change File...Please Wait...")"
  sleep 0.2
  import -window root "$out/progress_window.png"
  echo "$out/progress_window.png"
  box="$(window "System Message...")"
  key Return
else
  key Return  # the file was not found where the screen looks: go on without these pictures
fi
xdotool windowactivate --sync "$national" 2>/dev/null || true
key alt+c
# The single number look-up: the notice of an empty national list, then a number the company
# list holds (put there from the command line while the program runs). The look-up answers only
# for an area code with national statistics: four area codes have them (212 a no-sell zone).
printf 'type,areacode,count,exclude,lastupdate\n"NDNC","201",1234567,F,01/15/2026 01:05:09 PM\n"NDNC","212",987654,T,02/01/2026 09:30:00 AM\n"NDNC","305",12,F,12/31/2025 11:59:59 PM\n"NDNC","718",4410,F,02/01/2026 09:30:00 AM\n' >"$work/acstats.csv"
"$build/src/cli/norvane-cli" --workdir "$work" import-table ACSTATS "$work/acstats.csv" >/dev/null
printf 'areacode,phone,name,dateadded\n"718","5554444","Sample",\n' >"$work/company.csv"
"$build/src/cli/norvane-cli" --workdir "$work" import-table COMPDATA "$work/company.csv" >/dev/null
xdotool windowactivate --sync "$menu" 2>/dev/null || true
key alt+g
sleep 0.5
# The notice shows only while the national list is empty (the change file's import fills it).
notice="$(xdotool search --onlyvisible --name '^System Message...$' 2>/dev/null | head -n 1 || true)"
if [ -n "$notice" ]; then
  shoot "$notice" look_up_notice framed
  key Return
fi
lookup="$(window "Look Up Single Numbers")"
# Typed only once the look-up has the keyboard.
lookup_number() {
  xdotool windowactivate --sync "$lookup" 2>/dev/null || true
  xdotool windowfocus --sync "$lookup" 2>/dev/null || true
  xdotool type --delay 40 --window "$lookup" "$1"
  key alt+l
  sleep 0.5
  if box="$(xdotool search --onlyvisible --name '^Data Entry Error!$' 2>/dev/null | head -n 1)" &&
    [ -n "$box" ]; then
    echo "the look-up refused $1 (the screen then: $out/$2_error.png)" >&2
    shoot "$box" "$2_error" framed
    key Return
  fi
  shoot "$lookup" "$2" framed
}
lookup_number 7185554444 look_up_number
key alt+c  # Close

# The settings screen, with the national statistics imported before the look-up.
"$build/src/cli/norvane-cli" --workdir "$work" settings --set "registered=Acme Dialers Inc." \
  organization=ORG-2041 san=SAN-77881 sanexpires=09/30/2026 >/dev/null
xdotool windowactivate --sync "$menu" 2>/dev/null || true
key alt+i
settings="$(window "Norvane System Information")"
shoot "$settings" system_information framed
# Its no-sell button opens the no-sell zones over it.
key alt+z
zones="$(window "Select No-Sell Zones...")"
shoot "$zones" system_nosell framed
key alt+x
key alt+c
# The repair screen behind About's Repair button: as it opens, with the re-create tool chosen
# (the object list enabled), and the import/export screen from its Import/Export tool.
xdotool windowactivate --sync "$menu" 2>/dev/null || true
key alt+a
about="$(window "About QOR...")"
key alt+r
repair="$(window "Repair Database")"
shoot "$repair" repair framed
key Down Down Down Down
shoot "$repair" repair_recreate framed
key Up Up
key alt+s
impexp="$(window "Import/Export Data")"
shoot "$impexp" import_export framed
key alt+c  # the import/export screen; the repair screen closes after its tool
sleep 0.3
xdotool windowactivate --sync "$about" 2>/dev/null || true
key alt+c  # About
# The Scrub History behind About's Scrub History button.
xdotool windowactivate --sync "$menu" 2>/dev/null || true
key alt+a
about="$(window "About QOR...")"
key alt+h
history="$(window "Scrub History")"
shoot "$history" scrub_history framed
key alt+c  # the history
sleep 0.3
xdotool windowactivate --sync "$about" 2>/dev/null || true
key alt+c  # About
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
# The exemptions with a few entries and their import screen.
printf '%s\n' '201,5550143,P,03/14/2026,,order 1187' '212,5550101,C,11/02/2024,,signed form' \
  '305,5550188,I,12/01/2026' >"$work/exemptions.csv"
"$build/src/cli/norvane-cli" --workdir "$work" import-exemptions "$work/exemptions.csv" >/dev/null
xdotool windowactivate --sync "$menu" 2>/dev/null || true
key alt+e
exemptions="$(window "Maintain Exemptions")"
shoot "$exemptions" exemptions framed
key alt+i
exemptionsimport="$(window "Import Exemptions")"
shoot "$exemptionsimport" exemptions_import framed
key alt+c  # Cancel
key alt+c  # Close
# The look-up of an exempt number, with its calling hours.
xdotool windowactivate --sync "$menu" 2>/dev/null || true
key alt+g
sleep 0.5
notice="$(xdotool search --onlyvisible --name '^System Message...$' 2>/dev/null | head -n 1 || true)"
[ -n "$notice" ] && key Return  # the notice of the empty national list once more
lookup="$(window "Look Up Single Numbers")"
lookup_number 2015550143 look_up_exempt
key alt+c  # Close
NORVANE_SCREENSHOT="$out/nosell_zones.png" "$build/tests/program/screens/screens_sys_system_nosell_test" \
  screenshot >/dev/null 2>&1 && echo "$out/nosell_zones.png"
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
