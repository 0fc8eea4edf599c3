#!/usr/bin/env bash
# Times a search of the Filter dialog in the real program as a user pays it:
# the program started on a generated collection under a virtual display, the
# dialog opened through the Filter menu and filled from the keyboard, then the
# program's CPU (user and system, from /proc/<pid>/stat) from the press of
# Enter on OK (the dialog's default button) until it has not risen for two
# seconds. Beside it, in the same round, the plain read of the same rows in a
# process of its own (`bench_filter --read`, the yardstick of bench_filter);
# the read goes first in odd rounds and after the search in even ones. Each
# round starts the program afresh, so each search is the first from the whole
# tree.
#
# Usage: bench/probe_filter.sh BUILD FOLDER ALBUMS CASE [ROUNDS]
#   BUILD   a build folder: its albumvault and bench/bench_filter
#   FOLDER  where bench_generate made the collections (bench-ALBUMS.mdb)
#   CASE    genre, blank genre, album title, artist name, song title, notes,
#           composer, user field 1, user field 2, slot, label, catalog number
#   ROUNDS  default 3
# PROBE_SHOT=file.xwd keeps a picture of the screen with the filled dialog
# (the first round). PROBE_PERF=file.data records a profile of the program
# (perf record, call graphs) from Enter on OK until idle in the first round;
# its CPU is then not a figure to keep. Settings and data go to a private temporary folder;
# nothing of the user's is read or written. Not part of ./test; hold the
# bench lock: flock /work/bench.lock bench/probe_filter.sh ...
set -euo pipefail

if [ $# -lt 4 ]; then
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
case_name=$4
rounds=${5:-3}
collection="$folder/bench-$albums.mdb"
program="$build/albumvault"
[ -f "$collection" ] || { echo "No collection $collection (bench_generate makes it)" >&2; exit 1; }

# The keys that fill the dialog, from its first list (the genre): five tabs
# reach the search text, one more the first of the field's options, which
# the space bar chooses and the arrows move from.
text="Moon River"
case "$case_name" in
  genre) keys=(type:Rock) ;;
  "blank genre") keys=(key:End) ;;
  "album title") fields=() ;;
  "artist name") fields=(Down); text="Blue Sky" ;;
  "song title") fields=(Down Down) ;;
  notes) fields=(Down Down Down) ;;
  composer) fields=(Right) ;;
  "user field 1") fields=(Right Down); text="Moon" ;;
  "user field 2") fields=(Right Down Down) ;;
  slot) fields=(Right Right); text="12" ;;
  label) fields=(Right Right Down); text="Label 12" ;;
  "catalog number") fields=(Right Right Down Down); text="ALV-0012" ;;
  *) echo "Unknown case: $case_name" >&2; exit 2 ;;
esac
if [ -z "${keys+set}" ]; then
  keys=(key:Tab key:Tab key:Tab key:Tab key:Tab "type:$text" key:Tab key:space)
  for arrow in "${fields[@]}"; do keys+=("key:$arrow"); done
fi

. "$(dirname "$0")/probe_common.sh" filter

yardstick() {
  BENCH_FILTERS="$case_name" QT_QPA_PLATFORM=offscreen "$build/bench/bench_filter" --read "$folder" "$albums" \
    | sed -n 's/.*CPU \([0-9.]*\) ms.*/\1/p'
}

ratios=()
for ((round = 1; round <= rounds; ++round)); do
  rm -rf "$work"/*
  mkdir -p "$work/config/Tarnwick, LLC" "$work/data"
  printf '[ALVLastDB]\nFileName=%s\n' "$collection" >"$work/config/Tarnwick, LLC/Albumvault.conf"
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$program" >"$work/log" 2>&1 &
  pid=$!
  window=
  while [ -z "$window" ]; do
    sleep 0.1
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
  done
  settle 1500 >/dev/null
  window=$(xdotool search --onlyvisible --pid "$pid" --name '^Albumvault$' | head -1)
  xdotool mousemove 1279 1023
  yard=
  if ((round % 2 == 1)); then yard=$(yardstick); fi

  xdotool windowfocus --sync "$window"
  xdotool key alt+i
  sleep 0.3
  xdotool key s
  dialog=$(xdotool search --sync --onlyvisible --name '^Filter the records')
  xdotool windowfocus --sync "$dialog"
  settle 500 >/dev/null
  for k in "${keys[@]}"; do
    if [ "${k%%:*}" = type ]; then xdotool type --delay 20 "${k#type:}"; else xdotool key "${k#key:}"; fi
  done
  settle 1000 >/dev/null
  if [ "$round" = 1 ] && [ -n "${PROBE_SHOT:-}" ]; then xwd -root -silent >"$PROBE_SHOT"; fi

  perf=
  if [ "$round" = 1 ] && [ -n "${PROBE_PERF:-}" ]; then
    perf record -q -g -F 2000 -o "$PROBE_PERF" -p "$pid" >/dev/null 2>&1 &
    perf=$!
    sleep 0.5
  fi
  before=$(ticks)
  clicked=$(now_ms)
  xdotool key Return
  ended=$(settle 2000)
  after=$(ticks)
  if [ -n "$perf" ]; then
    kill -INT "$perf"
    wait "$perf" || true
  fi
  if xdotool search --onlyvisible --name '^Filter the records' >/dev/null; then
    echo "round $round: the dialog is still open (a message?)" >&2
    exit 1
  fi
  cpu=$(((after - before) * tick_ms))
  wall=$((ended - clicked))
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  if [ -z "$yard" ]; then yard=$(yardstick); fi
  ratio=$(awk -v p="$cpu" -v y="$yard" 'BEGIN { printf "%.2f", p / y }')
  ratios+=("$ratio")
  echo "$albums albums, $case_name, round $round: program CPU $cpu ms (until idle $wall ms), plain read CPU $yard ms: ${ratio}x"
done
printf '%s\n' "${ratios[@]}" | sort -n | awk -v name="$case_name" -v albums="$albums" \
  '{ r[NR] = $1 } END { printf "%s albums, %s: median %.2fx (%.2f-%.2f)\n", albums, name, (r[int((NR + 1) / 2)] + r[int(NR / 2) + 1]) / 2, r[1], r[NR] }'
