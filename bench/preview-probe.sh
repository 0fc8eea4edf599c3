#!/usr/bin/env bash
# Times the real program's "Artist/Album List" preview as a user pays it: the
# program started under Xvfb on a copy of a generated collection, the Reports
# window opened from the menu bar, the report chosen, then "Preview Report"
# pressed (Alt+P); the program's CPU (utime+stime from /proc/<pid>/stat) is
# counted from that key until it stops rising for the idle span, and the wall
# time until its last rise. The preview is closed with Esc and pressed again
# for each round (with ALV_PROBE_CHOOSE_EACH=1 the report is chosen again
# before each, as bench_report's rounds do). Settings and data live in a
# private folder, never the user's.
#
# Usage: bench/preview-probe.sh build-folder collection.mdb [rounds]
# e.g.   flock /work/bench.lock bench/preview-probe.sh build /tmp/alv-me/bench-200000.mdb 5
# Needs xvfb-run and xdotool; not part of ./test.
set -euo pipefail

build=$(cd "$1" && pwd)
collection=$2
rounds=${3:-5}
idle_ms=${ALV_PROBE_IDLE_MS:-600}

if [ -z "${ALV_PROBE_INNER:-}" ]; then
    home=$(mktemp -d /tmp/alv-probe.XXXXXX)
    trap 'rm -rf "$home"' EXIT
    data="$home/data/Tarnwick, LLC/Albumvault"
    mkdir -p "$data/Pictures" "$home/config" "$home/runtime"
    chmod 700 "$home/runtime"
    cp "$collection" "$data/Albumvault.mdb"
    if [ -d "$(dirname "$collection")/Pictures" ]; then
        cp -r "$(dirname "$collection")/Pictures/." "$data/Pictures/"
    fi
    export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime"
    ALV_PROBE_INNER=1 xvfb-run -a -s "-screen 0 1600x1200x24" bash ${ALV_PROBE_TRACE:+-x} "$0" "$build" "$collection" "$rounds"
    exit
fi

ticks=$(getconf CLK_TCK)
cpu_ms() { # utime+stime of the process, in ms
    local stat
    stat=$(cat "/proc/$pid/stat")
    stat=${stat##*) }
    # shellcheck disable=SC2086 # split into its fields on purpose
    set -- $stat
    echo $(( (${12} + ${13}) * 1000 / ticks ))
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Waits until the CPU has not risen for idle_ms; prints "cpu_ms wall_ms"
# counted from the given start (the CPU and the clock then).
wait_idle() {
    local cpu0=$1 t0=$2 last_cpu last_rise cpu t
    last_cpu=$(cpu_ms)
    last_rise=$(now_ms)
    while :; do
        sleep 0.01
        cpu=$(cpu_ms)
        t=$(now_ms)
        if [ "$cpu" -ne "$last_cpu" ]; then
            last_cpu=$cpu
            last_rise=$t
        elif [ $((t - last_rise)) -ge "$idle_ms" ]; then
            break
        fi
    done
    echo "$((last_cpu - cpu0)) $((last_rise - t0))"
}

window() { # the id of the first visible window named $1, waiting for it
    xdotool search --sync --onlyvisible --name "$1" | head -n 1
}

"$build/albumvault" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
main=$(window "Albumvault")
read -r _ _ < <(wait_idle "$(cpu_ms)" "$(now_ms)")
xdotool mousemove 1599 1199
xdotool windowfocus --sync "$main"
# Reports is a command on the menu bar, with no menu: reached through the bar.
xdotool key alt
sleep 0.3
xdotool key Right Right Right
sleep 0.3
xdotool key Return
reports=$(window "Report Selection")
read -r _ _ < <(wait_idle "$(cpu_ms)" "$(now_ms)")
# The report list has the focus, its first report current but not chosen:
# moving down and back up chooses it, as the arrow keys do.
xdotool windowfocus --sync "$reports" key Down
read -r _ _ < <(wait_idle "$(cpu_ms)" "$(now_ms)")
xdotool key Up
read -r _ _ < <(wait_idle "$(cpu_ms)" "$(now_ms)")
for round in $(seq 1 "$rounds"); do
    xdotool windowfocus --sync "$reports"
    if [ -n "${ALV_PROBE_CHOOSE_EACH:-}" ] && [ "$round" -gt 1 ]; then
        # The report chosen again before each round, as in bench_report.
        xdotool key Down
        read -r _ _ < <(wait_idle "$(cpu_ms)" "$(now_ms)")
        xdotool key Up
        read -r _ _ < <(wait_idle "$(cpu_ms)" "$(now_ms)")
    fi
    cpu0=$(cpu_ms)
    t0=$(now_ms)
    xdotool key alt+p
    read -r cpu wall < <(wait_idle "$cpu0" "$t0")
    preview=$(window "Print Preview")
    echo "round $round: CPU ${cpu} ms, until the last rise ${wall} ms (idle ${idle_ms} ms)"
    xdotool windowfocus --sync "$preview" key Escape
    read -r _ _ < <(wait_idle "$(cpu_ms)" "$(now_ms)")
done
kill "$pid"
wait "$pid" 2>/dev/null || true
