# Sourced by scripts/bench once its display, world and helpers are up: what the app
# costs while it waits, and its first frame against a bare player.
#
# - idle wake-ups per second (context switches of all the app's threads and of the web
#   engine's processes below it) and CPU over $idle_seconds on the search page, for the
#   app alone and after five page cycles (search, play, TV page, video page, back to the
#   search page): the first $idle_seconds after the cycles (the pages frozen, discarded a
#   minute after they were left) and the next $idle_seconds (every page discarded);
# - resident memory after the first and the fifth cycle, and once the pages are
#   discarded; the sum of the processes' resident memory counts the pages they share
#   once in each, so the proportional share (PSS, each shared page split between the
#   processes mapping it) is given beside it;
# - the web engine's processes left $idle_seconds after the pages were left;
# - process start to the first video pixel on screen, `btseeker FILE` against
#   `mpv --vo=x11 FILE` on the same file, in turns (mpv is needed by the bench only).
#
# Sets idle_rows: the report's table rows.

idle_seconds=${BTSEEKER_BENCH_IDLE_SECONDS:-60}
frame_runs=${BTSEEKER_BENCH_FRAME_RUNS:-5}

# The process and every process below it.
process_tree() {
  local child
  echo "$1"
  for child in $(pgrep -P "$1" || true); do process_tree "$child"; done
}
# "TID SWITCHES" (context switches) of every thread of the process and of those below it.
tree_switches() {
  local pid task
  for pid in $(process_tree "$1"); do
    for task in /proc/"$pid"/task/*; do
      awk -v t="${task##*/}" '/^(non)?voluntary_ctxt_switches:/ {s += $2} END {print t, s + 0}' \
        "$task/status" 2>/dev/null || true
    done
  done
}
# PSS of the process and everything below it, KiB.
tree_pss_kib() {
  local pid
  for pid in $(process_tree "$1"); do
    awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || true
  done | awk '{s += $1} END {print s + 0}'
}
# "PID TICKS" (user and system clock ticks) of the process and everything below it.
tree_ticks() {
  local pid
  for pid in $(process_tree "$1"); do
    awk -v p="$pid" '{print p, $14 + $15}' "/proc/$pid/stat" 2>/dev/null || true
  done
}
engine_processes() {
  local pid count=0
  for pid in $(process_tree "$1"); do
    case $(cat "/proc/$pid/comm" 2>/dev/null) in QtWebEngine*) count=$((count + 1)) ;; esac
  done
  echo "$count"
}
# "WAKEUPS_PER_S CPU_PERCENT" over $idle_seconds. The CPU counts what each process used
# meanwhile: one that ended (a discarded page's renderer) only up to its last reading.
# The wake-ups count each thread's switches meanwhile, as the CPU does: a thread that
# ended only up to its last reading, one that started from zero.
measure_idle() {
  tree_switches "$1" >"$work/switches-before"
  tree_ticks "$1" >"$work/ticks-before"
  sleep "$idle_seconds"
  tree_switches "$1" >"$work/switches-after"
  tree_ticks "$1" >"$work/ticks-after"
  local ticks switches
  used() {
    awk 'NR == FNR {before[$1] = $2; next} {used += $2 - ($1 in before ? before[$1] : 0)}
      END {print used + 0}' "$1" "$2"
  }
  ticks=$(used "$work/ticks-before" "$work/ticks-after")
  switches=$(used "$work/switches-before" "$work/switches-after")
  awk -v s="$switches" -v t="$ticks" -v hz="$(getconf CLK_TCK)" -v d="$idle_seconds" \
    'BEGIN {printf "%.2f %.3f\n", s / d, t / hz / d * 100}'
}

# Qt replaces the main window's native window when the first video view or browser comes
# in: it is looked up by its title each time.
find_window() { window=$(xdotool search --onlyvisible --name '岚星全能搜' | head -n1); }
click_at() {  # x y in the main window
  find_window
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + $1)) $((Y + $2)) click 1
}
# Search, play the first result to its first frame, end the play (back to the search
# page), the TV page, the video page, the search page.
page_cycle() {  # log file
  find_window
  xdotool key ctrl+a BackSpace
  [ "$(search_for '1080p')" = yes ] || return 1
  find_window
  play_first_result "$1" || return 1
  sleep 1
  find_window
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + 500)) $((Y + 300)) click 3
  sleep 0.4
  xdotool key Down Down Return
  sleep 1
  click_at 458 29  # 直播标签按钮
  sleep 4
  click_at 571 29  # 影音标签按钮
  sleep 4
  click_at 232 29  # 搜索标签按钮
  sleep 1
}

echo "== idle on the search page, ${idle_seconds} s" >&2
start_app "$work/app-idle.log"
wait_for 200 xdotool search --onlyvisible --name '岚星全能搜'
window=$(xdotool search --onlyvisible --name '岚星全能搜' | head -n1)
sleep 12  # the fade-in, the start-up fetches and the caret's blinking are over
read -r alone_wakeups alone_cpu < <(measure_idle "$app_pid")
rss_alone=$(rss_kib "$app_pid")
pss_alone=$(tree_pss_kib "$app_pid")
cycles_done=0
for cycle in 1 2 3 4 5; do
  echo "== page cycle $cycle" >&2
  page_cycle "$work/app-idle.log" || break
  cycles_done=$cycle
  [ "$cycle" -eq 1 ] && rss_cycle1=$(rss_kib "$app_pid")
done
rss_cycle5=$(rss_kib "$app_pid")
sleep 12  # as for the app alone; the pages' discarding is part of what follows
read -r cycled_wakeups cycled_cpu < <(measure_idle "$app_pid")
engines_left=$(engine_processes "$app_pid")
read -r rested_wakeups rested_cpu < <(measure_idle "$app_pid")
rss_rested=$(rss_kib "$app_pid")
pss_rested=$(tree_pss_kib "$app_pid")
stop_app

echo "== first frame: btseeker FILE against mpv --vo=x11 FILE" >&2
ffmpeg -loglevel error -y -f lavfi -i "color=c=0xFF00FF:s=640x360:r=25:d=10" \
  -c:v libx264 -pix_fmt yuv420p "$work/magenta.mkv"
first_pixel_ms() {  # program arguments...: ms from the start to the magenta picture
  local watch_out="$work/watch.out" pid start line
  "$build/bin/btseeker-x-watch" colour FF00FF >"$watch_out" &
  local watcher=$!
  wait_for 100 grep -q '^ready' "$watch_out"
  start=$EPOCHREALTIME
  "$@" >>"$work/first-frame.log" 2>&1 &
  pid=$!
  wait_for 200 grep -q '^seen ' "$watch_out" || true
  line=$(sed -n 's/^seen //p' "$watch_out")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  [ -n "$line" ] && awk -v a="$start" -v b="$line" 'BEGIN {printf "%.0f\n", (b - a) * 1000}'
}
own_frames=()
mpv_frames=()
frame_ratios=()
for ((run = 0; run <= frame_runs; run++)); do  # the first pair warms the caches
  rm -rf "$work/runtime"
  mkdir -p -m 700 "$work/runtime"
  own=$(XDG_RUNTIME_DIR="$work/runtime" first_pixel_ms "$build/bin/btseeker" \
    --config "$work/btseeker.ini" "$work/magenta.mkv")
  bare=$(first_pixel_ms mpv --no-config --vo=x11 --really-quiet "$work/magenta.mkv")
  if [ "$run" -gt 0 ] && [ -n "$own" ] && [ -n "$bare" ]; then
    own_frames+=("$own")
    mpv_frames+=("$bare")
    frame_ratios+=("$(awk -v a="$own" -v b="$bare" 'BEGIN {print a / b}')")
  fi
done
own_frame=$(median "${own_frames[@]}")
mpv_frame=$(median "${mpv_frames[@]}")
frame_ratio=$(median "${frame_ratios[@]}")

idle_rows=$(
  mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
  echo "| idle on the search page, the app alone, ${idle_seconds} s | $(fmt 1 "$alone_wakeups")" \
    "wake-ups/s, CPU $(fmt 3 "$alone_cpu") % | ≤ 5 wake-ups/s, ≤ 0.2 % CPU" \
    "| $(fmt 2 "$(awk -v w="$alone_wakeups" 'BEGIN {print w / 5}')") of the wake-ups goal" \
    "| $(check "$alone_wakeups <= 5 && $alone_cpu <= 0.2") |"
  if [ "$cycles_done" -eq 5 ]; then
    idle_row() {  # label wake-ups cpu
      echo "| $1 | $(fmt 1 "$2") wake-ups/s, CPU $(fmt 3 "$3") % (alone:" \
        "$(fmt 1 "$alone_wakeups"), $(fmt 3 "$alone_cpu") %) | ≤ 5 wake-ups/s, ≤ 0.2 % CPU" \
        "| $(fmt 2 "$(awk -v w="$2" 'BEGIN {print w / 5}')") of the wake-ups goal" \
        "| $(check "$2 <= 5 && $3 <= 0.2") |"
    }
    idle_row "idle on the search page, the ${idle_seconds} s after 5 page cycles (pages frozen, then discarded; web engine included)" \
      "$cycled_wakeups" "$cycled_cpu"
    idle_row "idle on the search page, the next ${idle_seconds} s (every page discarded)" \
      "$rested_wakeups" "$rested_cpu"
    growth=$(awk -v a="$rss_cycle5" -v b="$rss_cycle1" 'BEGIN {print a / b}')
    echo "| memory after 1 and 5 page cycles (web engine included) | $(mib "$rss_cycle1")" \
      "→ $(mib "$rss_cycle5") MiB | 5 cycles ≤ 1.1 × 1 cycle | $(fmt 2 "$growth") × |" \
      "$(check "$growth <= 1.1") |"
    echo "| memory with every page discarded (web engine included) | RSS $(mib "$rss_rested")" \
      "MiB, PSS $(mib "$pss_rested") MiB (alone: RSS $(mib "$rss_alone"), PSS" \
      "$(mib "$pss_alone") MiB) | back near the idle figure |" \
      "$(fmt 2 "$(awk -v a="$pss_rested" -v b="$pss_alone" 'BEGIN {print a / b}')") × alone (PSS)" \
      "| |"
    echo "| web-engine processes ${idle_seconds} s after leaving the pages | $engines_left" \
      "| | | |"
  else
    echo "| page cycles | only $cycles_done of 5 went through | | | MISSED |"
  fi
  if [ -n "$frame_ratio" ]; then
    echo "| process start to first frame, btseeker FILE (relaunch included) | $(fmt 0 "$own_frame")" \
      "ms (median of ${#own_frames[@]}) | ≤ 1.3 × mpv --vo=x11 FILE | $(fmt 2 "$frame_ratio") ×" \
      "mpv ($(fmt 0 "$mpv_frame") ms), pair by pair | $(check "$frame_ratio <= 1.3") |"
  else
    echo "| process start to first frame against mpv | not measured (no magenta picture seen)" \
      "| | | MISSED |"
  fi
)
