# What the probes of the real program share, sourced by each: a private
# folder of their own (`work`, removed at the end with the program, `pid`,
# killed), the program's CPU (user and system, from /proc/<pid>/stat) in
# clock ticks, and the wait until that stops rising.
# Usage: . "$(dirname "$0")/probe_common.sh" name

work=$(mktemp -d "/tmp/alv-probe-$1.XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A probe stopped by `timeout` or Ctrl+C cleans up too.
trap 'exit 1' INT TERM

# The program's CPU in clock ticks.
ticks() {
  local stat
  read -r -a stat <"/proc/$pid/stat"
  echo $((stat[13] + stat[14]))
}
tick_ms=$((1000 / $(getconf CLK_TCK)))
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Gives up the probe, which holds the bench lock, on a wait that does not end.
give_up() {
  echo "$*: given up" >&2
  exit 1
}

# Waits until the program's CPU has not risen for `quiet` ms (two minutes
# at most); prints the moment it last rose.
settle() {
  local quiet=$1 last changed now current start
  last=$(ticks)
  changed=$(now_ms)
  start=$changed
  while :; do
    [ $((changed - start)) -lt 120000 ] || give_up "the program busy for two minutes"
    sleep 0.01
    current=$(ticks)
    now=$(now_ms)
    if [ "$current" != "$last" ]; then
      last=$current
      changed=$now
    elif [ $((now - changed)) -ge "$quiet" ]; then
      break
    fi
  done
  echo "$changed"
}

# A window by its title (a pattern), waited for a minute at most.
find_window() {
  timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -1 | grep . || give_up "no window \"$1\""
}

# Waits until `condition` holds, polling every `pause` seconds, for a
# minute at most.
wait_until() {
  local pause=$1 start
  shift
  start=$(now_ms)
  until "$@"; do
    [ $(($(now_ms) - start)) -lt 60000 ] || give_up "waiting for $*"
    sleep "$pause"
  done
}
