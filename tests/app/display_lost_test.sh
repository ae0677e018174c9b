#!/bin/bash
# The display goes away under a window that holds an unsaved line: the X server is killed, or the
# window's connection is cut (xdotool windowkill, as a window manager's "kill" does).  The program
# must keep the line in the recovery files before it ends, and the next start must bring it back.
#
#   display_lost_test.sh KORVANE-BINARY
#
# Exit 77 (skipped) without Xvfb, xdotool or python3.
set -u

korvane=${1:?usage: display_lost_test.sh KORVANE-BINARY}
. "$(cd "$(dirname "$0")" && pwd)/gui_session.sh"
gui_begin lost

fail() {
  echo "FAIL ($how): $*"
  for f in gui.err replay.err xvfb.log; do
    [ -s "$work/$how/$f" ] && { echo "--- $f"; cat "$work/$how/$f"; }
  done
  exit 1
}


for how in server-killed window-killed; do
  run="$work/$how"
  mkdir -p "$run/dir"
  gui_start_xvfb "$run" 640x480

  # The recording only tells the steps when the program has taken them.
  gui_recording="$run/rec.events"
  "$korvane" --record "$gui_recording" "$run/dir" >"$run/gui.out" 2>"$run/gui.err" &
  korvane_pid=$!
  gui_wait_window "$run/gui.err"
  x key Return                                   # the title screen
  x mousemove --window "$window" 100 200; x click 1
  x mousemove --window "$window" 300 250; x click 1
  x click 2                                      # one line, never saved

  if [ "$how" = server-killed ]; then
    kill "$xvfb_pid"
  else
    xdotool windowkill "$window" || fail "xdotool windowkill"
  fi
  gui_wait_end "the program did not end when its display went away"
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""

  for f in chaiback plotwork.fil name; do
    [ -f "$run/dir/$f" ] || fail "no $f was written before the end"
  done
  [ -f "$run/dir/text1.tmp" ] && fail "the journal text1.tmp was left behind"
  grep -q "the display went away; the unsaved drawing is kept in plotwork.fil" "$run/gui.err" ||
    fail "the terminal was not told where the drawing went"

  printf 'move 10 30\n' >"$run/next.events"
  timeout 60 "$korvane" --headless --events "$run/next.events" --dump "$run/next.json" "$run/dir" \
    >"$run/replay.out" 2>"$run/replay.err" || fail "the next start ended with status $?"
  python3 - "$run/next.json" <<'PY' || fail "the next start did not bring the line back"
import json, sys
d = json.load(open(sys.argv[1]))
lines = d["lines"]
if len(lines) != 1:
    print(f"{len(lines)} lines restored, not the one drawn")
    sys.exit(1)
print(f"restored {lines[0]}")
PY
done
echo "PASS"
