# Sourced by the scripts that drive btseeker on a display of their own
# (scripts/with-desktop): the local world, the app's settings file and waiting.
# The sourcing script sets top, build and work (a temporary folder) and keeps the
# background processes it starts in the array pids; stop_started ends them, last first.

pids=()
stop_started() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
}

# Polls a command (at most $1 tenths of a second) until it succeeds.
wait_for() {
  local tries=$1
  shift
  for ((n = 0; n < tries; n++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "$(basename "$0"): timed out waiting for: $*" >&2
  return 1
}

# Starts the local world (extra world options as arguments) and writes
# $work/btseeker.ini with every host pointing at it. Sets address and base.
start_local_world() {
  mkfifo "$work/world-in"
  "$build/bin/btseeker-world" --port 0 --data "$top/tests/world/data" \
    --exit-on-stdin-eof "$@" <"$work/world-in" >"$work/world-out" 2>"$work/world-err" &
  pids+=($!)
  # The world ends when this fifo closes, with the sourcing script at the latest.
  exec 9>"$work/world-in"
  wait_for 100 grep -q '^listening on ' "$work/world-out"
  address=$(sed -n 's/^listening on \(127\.0\.0\.1:[0-9][0-9]*\).*/\1/p' "$work/world-out")
  base="http://$address"
  cat >"$work/btseeker.ini" <<INI
[hosts]
maker = $address
tv = $address
vod = $address
vodFallback = $address
address = $address
[pages]
makerHomePage = $base/soft/btseeker/
INI
}

# The main window's X id once it is mapped (its title begins with the product name
# and "v"); sets window and the window's X, Y, WIDTH, HEIGHT. The id changes when a
# browser or the video view first comes into the window: main_title_has looks it up.
find_main_window() {
  wait_for 300 xdotool search --onlyvisible --name '^岚星全能搜v'
  window=$(xdotool search --onlyvisible --name '^岚星全能搜v' | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

# Whether the main window's title holds the text.
main_title_has() { xdotool search --onlyvisible --name "^岚星全能搜v.*$1" >/dev/null; }
