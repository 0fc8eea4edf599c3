#!/usr/bin/env bash
# Times a stopped save from the preview in the real program as a user pays
# it: the program started on a generated collection under a virtual display,
# "Artist/Album/Track List" previewed from the Reports window until every
# page is laid out, then saved through "Save to file..." as a file for each
# page over an earlier save of the same name (the file dialog's type chosen
# by the mouse, its name typed, Yes to replacing it), and Cancel (Esc)
# pressed once the save has gone half its length. Measured from the Esc:
# until the progress window ("Saving") is gone, and the program's CPU (user
# and system, from /proc/<pid>/stat) until it has not risen for two seconds.
# Also from the Yes until the progress window shows. The half length is that
# of the save left to end first in the same program, from the Yes until its
# window went. Each round starts the program afresh.
#
# Usage: bench/probe_saves.sh BUILD FOLDER ALBUMS [ROUNDS]
#   BUILD   a build folder: its albumvault
#   FOLDER  where bench_generate made the collections (bench-ALBUMS.mdb)
#   ROUNDS  default 3
# PROBE_SHOT=prefix keeps pictures of the screen (prefix-<ms>.xwd) at the
# steps of the first round; PROBE_LOG=prefix the program's output of each
# round (prefix-N.log). Every wait gives up after a minute or two, so that
# the probe never stalls holding the lock. Settings, data and the saved
# pages go to a private temporary folder; nothing of the user's is read or
# written. Not
# part of ./test; hold the bench lock: flock /work/bench.lock bench/probe_saves.sh ...
set -euo pipefail

if [ $# -lt 3 ]; then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
fi
if [ -z "${PROBE_DISPLAY_UP:-}" ]; then
  export PROBE_DISPLAY_UP=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

build=$(realpath "$1")
folder=$(realpath "$2")
albums=$3
rounds=${4:-3}
collection="$folder/bench-$albums.mdb"
[ -f "$collection" ] || { echo "No collection $collection (bench_generate makes it)" >&2; exit 1; }

. "$(dirname "$0")/probe_common.sh" saves

# Named by the moment, as some are taken in subshells.
picture() {
  if [ "$round" = 1 ] && [ -n "${PROBE_SHOT:-}" ]; then
    xwd -root -silent >"$PROBE_SHOT-$(now_ms).xwd"
  fi
}

shown() { xdotool search --onlyvisible --name '^Saving$' >/dev/null 2>&1; }
hidden() { ! shown; }
asked() {
  picture
  [ "$(xdotool search --onlyvisible --name '^Save Report as' | wc -l)" -ge 2 ]
}

# The type of file, "A file for each page", the third of the dialog's list:
# its list opened by the mouse where it shows at the screen's size, once the
# dialog has listed the folder (tens of thousands of pages take it seconds).
file_per_page() {
  settle 500 >/dev/null
  xdotool mousemove "$type_x" "$type_y" sleep 0.1 click 1
  xdotool mousemove 1279 1023
  settle 300 >/dev/null
  xdotool key Down Down Return
  settle 300 >/dev/null
}

# Opens the save dialog from the preview and gives it the pages' name and
# type; prints the dialog's window.
ask_save() {
  xdotool windowfocus --sync "$preview"
  xdotool key --clearmodifiers alt+s
  local dialog
  dialog=$(find_window '^Save Report as')
  xdotool windowfocus --sync "$dialog"
  # The type first: the name typed brings up the list of names like it,
  # which would take the click.
  file_per_page
  xdotool key alt+n
  xdotool type --delay 10 "$pages"
  settle 300 >/dev/null
  echo "$dialog"
}

# Saves through the Save button as a file for each page over the earlier
# pages; prints the moment of the Yes.
save() {
  local dialog
  dialog=$(ask_save)
  picture
  xdotool key Return
  # The question whether to replace them, titled as the dialog.
  wait_until 0.05 asked
  settle 300 >/dev/null
  picture
  local yes
  yes=$(now_ms)
  xdotool key alt+y
  echo "$yes"
}

# The moment a file for each page's second page was last written.
written() { stat -c %Y "$work/out/pages-2.htm" 2>/dev/null || echo 0; }

# Where the type of file's list shows (the dialog centred on the preview).
type_x=${PROBE_TYPE_X:-449}
type_y=${PROBE_TYPE_Y:-574}

for ((round = 1; round <= rounds; ++round)); do
  rm -rf "${work:?}"/*
  mkdir -p "$work/config/Tarnwick, LLC" "$work/data" "$work/out"
  pages="$work/out/pages.htm"
  printf '[ALVLastDB]\nFileName=%s\n' "$collection" >"$work/config/Tarnwick, LLC/Albumvault.conf"
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$build/albumvault" >"$work/log" 2>&1 &
  pid=$!
  timeout 120 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null || give_up "the program's first window"
  settle 1500 >/dev/null
  window=$(find_window '^Albumvault$')
  xdotool mousemove 1279 1023
  xdotool windowfocus --sync "$window"
  # The Reports menu, the fourth of the menu bar (Alt+R is also the Re-sort button's).
  xdotool key alt
  sleep 0.3
  xdotool key Right Right Right Return
  reports=$(find_window '^Report Selection')
  settle 1000 >/dev/null
  xdotool windowfocus --sync "$reports"
  # The list of reports has the focus: the track list found by its name.
  xdotool type --delay 20 "Artist/Album/Track"
  settle 500 >/dev/null
  picture
  xdotool key alt+p
  preview=$(find_window '^Print Preview')
  settle 2000 >/dev/null
  picture

  # The earlier save, by a first one into a new name, then one left to end
  # over it (its length from the Yes until its window went).
  rm -f "$pages"
  ask_save >/dev/null
  xdotool key Return
  settle 3000 >/dev/null
  [ -f "$work/out/pages-2.htm" ] || give_up "round $round: the first save wrote no file for each page"
  earlier=$(written)
  sleep 1.1
  yes=$(save)
  wait_until 0.005 shown
  wait_until 0.005 hidden
  whole=$(($(now_ms) - yes))
  settle 3000 >/dev/null
  [ "$(written)" != "$earlier" ] || give_up "round $round: the save left to end wrote no file for each page"
  first=$(head -c 200 "$pages" | md5sum)
  count=$(find "$work/out" -maxdepth 1 -name 'pages*.htm' | wc -l)

  # The save stopped half-way.
  yes=$(save)
  wait_until 0.002 shown
  appeared=$(($(now_ms) - yes))
  sleep "$(awk -v ms="$whole" 'BEGIN { printf "%.3f", ms / 2000 }')"
  picture
  before=$(ticks)
  pressed=$(now_ms)
  xdotool key Escape
  wait_until 0.002 hidden
  gone=$(($(now_ms) - pressed))
  ended=$(settle 2000)
  after=$(ticks)
  cpu=$(((after - before) * tick_ms))
  kept=yes
  if [ "$(head -c 200 "$pages" | md5sum)" != "$first" ] \
    || [ "$(find "$work/out" -maxdepth 1 -name 'pages*.htm' | wc -l)" != "$count" ]; then
    kept=no
  fi
  left=$(find "$work/out" -mindepth 1 -maxdepth 1 -name '.*' | wc -l)
  echo "$albums albums, a file for each page over an earlier save ($count pages), round $round: the save left to end $whole ms;" \
    "progress shown $appeared ms after Yes; Cancel at half of it: progress window gone $gone ms after the Esc," \
    "CPU until idle $cpu ms (idle $((ended - pressed)) ms after the Esc); earlier pages whole: $kept; hidden folders left: $left"
  [ -z "${PROBE_LOG:-}" ] || cp "$work/log" "$PROBE_LOG-$round.log"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
done
