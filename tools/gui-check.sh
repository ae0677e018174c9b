#!/usr/bin/env bash
# Runs the windowed program on a virtual X screen, takes a screenshot and measures its idle CPU use.
#
# usage: tools/gui-check.sh KORVANE_BINARY START_DIR [SCREENSHOT.png]
#
# The screenshot of the whole X screen goes to SCREENSHOT.png (default: gui-check.png in the
# current directory), the program's window alone to the same name with "-window" added.
# Settings through the environment:
#   GUI_CHECK_SCREEN   size and depth of the virtual screen (default 1920x1080x24)
#   GUI_CHECK_SETTLE   seconds to let the program start before the screenshot (default 7: the
#                      title screen stays 5 seconds, the main screen is what should be seen)
#   GUI_CHECK_SECONDS  seconds over which CPU use is measured (default 10)
#   GUI_CHECK_MAX_CPU  percentage of one core above which the check fails (default 1)
# Exit status: 0 when the program ran, was photographed and stayed under the CPU limit;
# 1 when it used more; 2 when it could not be run or photographed.
set -euo pipefail

if [[ $# -lt 2 || $# -gt 3 ]]; then
  echo "usage: $0 KORVANE_BINARY START_DIR [SCREENSHOT.png]" >&2
  exit 2
fi

binary=$(realpath "$1")
start_dir=$(realpath "$2")
shot=$(realpath -m "${3:-gui-check.png}")
window_shot="${shot%.png}-window.png"
screen=${GUI_CHECK_SCREEN:-1920x1080x24}
settle=${GUI_CHECK_SETTLE:-7}
measure=${GUI_CHECK_SECONDS:-10}
max_cpu=${GUI_CHECK_MAX_CPU:-1}

[[ -x $binary ]] || { echo "gui-check: $binary is not an executable" >&2; exit 2; }
[[ -d $start_dir ]] || { echo "gui-check: $start_dir is not a directory" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "gui-check: Xvfb is not installed (apt-get install xvfb)" >&2; exit 2; }

# The stand-in `convert` some machines carry only prints PNGs, so look for ImageMagick's own tools.
if ! command -v import >/dev/null; then
  if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null; then
    echo "gui-check: installing x11-apps, x11-utils and imagemagick for the screenshot" >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends x11-apps x11-utils imagemagick >/dev/null
  fi
  command -v import >/dev/null || { echo "gui-check: ImageMagick's import is needed for the screenshot" >&2; exit 2; }
fi

work=$(mktemp -d)
xvfb_pid=""
program_pid=""

stop() {
  local pid=$1
  [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.2
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

cleanup() {
  stop "$program_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

# A display on a number the server picks itself: two checks run side by side never share one.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 300); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ ! -s $work/display ]]; then
  echo "gui-check: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 2
fi
export DISPLAY=":$(tr -d '\n' <"$work/display")"

(cd "$start_dir" && exec "$binary" "$start_dir") >"$work/program.out" 2>"$work/program.err" &
program_pid=$!
sleep "$settle"
if ! kill -0 "$program_pid" 2>/dev/null; then
  echo "gui-check: the program ended during start-up; its output:" >&2
  cat "$work/program.out" "$work/program.err" >&2
  exit 2
fi

import -window root "$shot"
echo "screenshot: $shot"

# The window's size; without a window manager it is exactly the drawing surface.
if ! command -v xwininfo >/dev/null; then
  echo "window: size unknown (xwininfo, from x11-utils, is not installed)"
elif info=$(xwininfo -name Korvane 2>/dev/null); then
  width=$(awk '/^ *Width:/ { print $2 }' <<<"$info")
  height=$(awk '/^ *Height:/ { print $2 }' <<<"$info")
  window_id=$(awk '/Window id:/ { print $4; exit }' <<<"$info")
  echo "window: ${width}x${height}"
  if (( width % 640 == 0 && height % 480 == 0 && width / 640 == height / 480 )); then
    echo "window scale: $(( width / 640 ))x"
  else
    echo "window scale: smooth (the next whole factor scaled down to the window)"
  fi
  if import -window "$window_id" "$window_shot" 2>/dev/null; then
    echo "window screenshot: $window_shot"
  fi
else
  echo "window: no window named Korvane"
fi

# utime and stime are fields 14 and 15 of /proc/PID/stat; the command name before them may
# contain blanks, so count from the closing parenthesis.
cpu_ticks() {
  local stat rest
  stat=$(<"/proc/$program_pid/stat")
  rest=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$rest"
}

ticks_per_second=$(getconf CLK_TCK)
ticks0=$(cpu_ticks)
time0=$(date +%s%N)
sleep "$measure"
if ! kill -0 "$program_pid" 2>/dev/null; then
  echo "gui-check: the program ended while being measured" >&2
  exit 2
fi
ticks1=$(cpu_ticks)
time1=$(date +%s%N)

percent=$(awk -v t0="$ticks0" -v t1="$ticks1" -v n0="$time0" -v n1="$time1" -v hz="$ticks_per_second" \
  'BEGIN { printf "%.2f", (t1 - t0) / hz / ((n1 - n0) / 1e9) * 100 }')
echo "idle CPU: ${percent}% of one core over ${measure} s"
echo "resident memory: $(awk '/^VmRSS:/ { print $2 " " $3 }' "/proc/$program_pid/status" 2>/dev/null || echo unknown)"

if awk -v p="$percent" -v m="$max_cpu" 'BEGIN { exit !(p > m) }'; then
  echo "gui-check: idle CPU use is above ${max_cpu}%" >&2
  exit 1
fi
exit 0
