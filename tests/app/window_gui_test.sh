#!/bin/bash
# Full screen and the mouse wheel in a real window under Xvfb with no window manager, driven by xdotool.
#
#   window_gui_test.sh KORVANE-BINARY
#
# F11 either gives the window the whole screen or leaves it as it was, and in either case a click
# lands on the screen pixel under the pointer; F11 again brings the window back where it was.  The
# wheel zooms about the pointer, and the session's recording replays to the same drawing.  Exit 77
# (skipped) without Xvfb or xdotool.
set -u

korvane=${1:?usage: window_gui_test.sh KORVANE-BINARY}
. "$(cd "$(dirname "$0")" && pwd)/gui_session.sh"
gui_begin window
fail() {
  echo "FAIL: $*"
  for f in gui.err replay.err geometry; do
    [ -s "$work/$f" ] && { echo "--- $f"; cat "$work/$f"; }
  done
  exit 1
}

mkdir -p "$work/dir1" "$work/dir2"
# A screen larger than the window the program opens, so that full screen has something to change.
gui_start_xvfb "$work" 1280x1024

gui_recording="$work/rec.events"
"$korvane" --record "$gui_recording" --dump "$work/gui.json" "$work/dir1" >"$work/gui.out" 2>"$work/gui.err" &
korvane_pid=$!
gui_wait_window "$work/gui.err"

geometry() { xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '; }
# A line from the window's centre to 200 window pixels right of it, as a user would click it.
centre_line() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  x mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)); x click 1
  x mousemove --window "$window" $((WIDTH / 2 + 200)) $((HEIGHT / 2)); x click 1
  x key Escape
}

# F11 as the program takes it: the window has the whole screen, or the program has found that the
# screen would not give it and says so.  Else the window as it stands when the time is up.
full_screen() {
  x key F11
  local deadline=$((SECONDS + gui_timeout))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(geometry)" = "X=0 Y=0 WIDTH=1280 HEIGHT=1024 " ] && return
    grep -q "could not be given the whole screen" "$work/gui.err" && return
    sleep 0.1
  done
}
# F11 again: until the window is where it was, or the time is up.
windowed() {
  x key F11
  local deadline=$((SECONDS + gui_timeout))
  while [ "$SECONDS" -lt "$deadline" ] && [ "$(geometry)" != "$1" ]; do sleep 0.1; done
}

x key Return                                   # the title screen
windowed_geometry=$(geometry)
echo "windowed $windowed_geometry" >"$work/geometry"
full_screen
echo "full $(geometry)" >>"$work/geometry"
centre_line                                    # first line, at full screen (or in the window)
x mousemove --window "$window" 10 10
eval "$(xdotool getwindowgeometry --shell "$window")"
x mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2))
x click 4                                      # the wheel, away from the user: zoom in here
windowed "$windowed_geometry"
echo "back $(geometry)" >>"$work/geometry"
centre_line                                    # second line, in the window again
x type QU; x type n; x type q

gui_wait_end "the program did not quit"
[ "$status" -eq 0 ] || fail "the window session ended with status $status"

timeout 60 "$korvane" --headless --events "$work/rec.events" --dump "$work/replay.json" "$work/dir2" \
  >"$work/replay.out" 2>"$work/replay.err" || fail "the replay of the recording failed"

python3 - "$work" <<'PYEOF' || fail "see above"
import json, math, sys

work = sys.argv[1]
geo = {}
for line in open(f"{work}/geometry"):
    name, *fields = line.split()
    geo[name] = {k: int(v) for k, v in (f.split("=") for f in fields)}
live = json.load(open(f"{work}/gui.json"))
again = json.load(open(f"{work}/replay.json"))
problems = []

w, full, back = geo["windowed"], geo["full"], geo["back"]
whole_screen = (full["X"], full["Y"], full["WIDTH"], full["HEIGHT"]) == (0, 0, 1280, 1024)
if not whole_screen and full != w:
    problems.append(f"full screen neither took the screen nor stayed out: {w} -> {full}")
if back != w:
    problems.append(f"F11 again did not bring the window back: {w} -> {back}")

def scale(g):
    # The screen in the window: a whole factor when it fills most of it, else the largest fit.
    fit = min(g["WIDTH"] / 640, g["HEIGHT"] / 480)
    whole = math.floor(fit)
    return whole if whole >= 1 and 4 * whole >= 3 * fit else fit

lines = live["lines"]
if len(lines) != 2:
    problems.append(f"{len(lines)} lines, not the two clicked")
else:
    zoom = live["settings"]["zoom"]
    if abs(zoom - 1 / 0.7) > 1e-4:
        problems.append(f"the wheel notch gave zoom {zoom}, not {1 / 0.7}")
    # The first line at zoom 1: window centre is screen (320, 240), 200 window pixels are 200 / scale.
    expected = [320, 240, 320 + 200 / scale(full), 240]
    if any(abs(a - b) > 1.01 for a, b in zip(lines[0][:4], expected)):
        problems.append(f"the click at full screen landed elsewhere: {lines[0][:4]}, expected {expected}")
    # The wheel kept the world under the centre: the second line starts there again.
    expected = [320, 240, 320 + 200 / scale(back) / zoom, 240]
    if any(abs(a - b) > 1.01 for a, b in zip(lines[1][:4], expected)):
        problems.append(f"the click after the wheel landed elsewhere: {lines[1][:4]}, expected {expected}")
recording = open(f"{work}/rec.events").read().splitlines()
if "wheel up" not in recording:
    problems.append("the recording has no 'wheel up'")
if again["lines"] != live["lines"] or again["settings"]["zoom"] != live["settings"]["zoom"]:
    problems.append(f"the replay differs: {again['lines']} zoom {again['settings']['zoom']}")
if problems:
    print("\n".join(problems))
    sys.exit(1)
print(f"full screen {'took the screen' if whole_screen else 'was not entered'}; clicks and the wheel landed where the pointer was")
PYEOF
echo "PASS"
