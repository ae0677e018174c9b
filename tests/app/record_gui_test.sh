#!/bin/bash
# A real window session under Xvfb, driven by xdotool and recorded with --record, then replayed headless.
#
#   record_gui_test.sh KORVANE-BINARY
#
# The replay of the recording, in a fresh copy of the start directory, must give the same drawing,
# settings and final screen as the window session left.  Exit 77 (skipped) without Xvfb or xdotool.
set -u

korvane=${1:?usage: record_gui_test.sh KORVANE-BINARY}
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (Debian packages: xvfb, xdotool, python3)"
    exit 77
  fi
done

work=$(mktemp -d /tmp/korvane-gui-XXXXXX)
xvfb_pid=""
korvane_pid=""
cleanup() {
  [ -n "$korvane_pid" ] && kill "$korvane_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  if [ -z "${KORVANE_KEEP_TEST_DIRS:-}" ]; then rm -rf "$work"; else echo "left in $work"; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for f in gui.err replay.err; do
    [ -s "$work/$f" ] && { echo "--- $f"; cat "$work/$f"; }
  done
  [ -f "$work/rec.events" ] && { echo "--- rec.events"; cat "$work/rec.events"; }
  exit 1
}

# The start directory as it is when the session begins; each run gets its own copy of it.
mkdir -p "$work/start"
printf 'A, B\r\n' >"$work/start/notes.txt"
cp -r "$work/start" "$work/dir1"
cp -r "$work/start" "$work/dir2"

# A private display on a free number, the size of the program's screen: the window then covers it
# at a scale of one, and window coordinates are screen pixels.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(tr -d '\n' <"$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy  # the beeps need no sound card

"$korvane" --record "$work/rec.events" --dump "$work/gui.json" --screenshot "$work/gui.png" "$work/dir1" \
  >"$work/gui.out" 2>"$work/gui.err" &
korvane_pid=$!
window=$(timeout 30 xdotool search --sync --name '^Korvane$' 2>/dev/null | head -n 1)
if [ -z "$window" ]; then
  if grep -q "built without a window system" "$work/gui.err" 2>/dev/null; then
    echo "SKIP: this korvane was built without SDL2"
    exit 77
  fi
  fail "the window did not appear"
fi

# xdotool's events reach the program asynchronously: a pause after each step lets the program take
# one thing at a time, as a person's hand would.
pause=${KORVANE_GUI_PAUSE:-0.4}
x() {
  xdotool "$@" || fail "xdotool $*"
  sleep "$pause"
}
at() { x mousemove --window "$window" "$1" "$2"; }

sleep 0.5
x key Return                                   # the title screen
at 100 200; x click 1                          # a chain of lines
at 250 150; x click 1
x keydown ctrl; at 300 300; x click 1; x keyup ctrl   # Ctrl: straight down from the last point
at 420 320; x click 1
x click 2                                      # the middle button ends the chain
x type TT; at 120 380; x click 1               # the time as text
x type TP; at 300 100; x click 1; x type Hi; x key Escape
at 470 2; x click 1                            # the menu bar: the shapes menu ...
at 480 29; x click 1                           # ... and its Circle
at 400 250; x click 1; at 430 280; x click 1
x key ctrl+z; x key ctrl+z                     # undo the circle and the text ...
x key ctrl+y; x key ctrl+shift+z               # ... and redo both, the second way
x type LH; x type 1; x key Return              # "Cannot hide current layer" for a second
sleep 1.5
x type ER                                      # erase the last line
at 200 300
x type QU; x type n; x type q                  # no save, quit

for _ in $(seq 100); do
  kill -0 "$korvane_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$korvane_pid" 2>/dev/null && fail "the program did not quit"
wait "$korvane_pid"
status=$?
korvane_pid=""
[ "$status" -eq 0 ] || fail "the window session ended with status $status"
[ -f "$work/gui.json" ] && [ -f "$work/gui.png" ] || fail "the window session left no dump or screenshot"

timeout 60 "$korvane" --headless --events "$work/rec.events" --dump "$work/replay.json" \
  --screenshot "$work/replay.png" "$work/dir2" >"$work/replay.out" 2>"$work/replay.err"
status=$?
[ "$status" -eq 0 ] || fail "the replay of the recording ended with status $status"

python3 - "$work" "$here/../support" <<'EOF' || fail "the replay differs from the window session"
import json, sys

work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from indexedpng import read as pixels

live = json.load(open(f"{work}/gui.json"))
again = json.load(open(f"{work}/replay.json"))
recording = open(f"{work}/rec.events").read().splitlines()
problems = []

# The session did what the script set out to do, so that two empty drawings cannot pass.
if len(live["lines"]) < 2: problems.append(f"only {len(live['lines'])} lines drawn")
if not live["strokes"]: problems.append("no text drawn")
if len(live["circles"]) != 1: problems.append(f"{len(live['circles'])} circles, not the one picked")
for line in ("ctrl down", "type TT", "move 470 14", "key Esc"):
    if line not in recording: problems.append(f"the recording has no line '{line}'")
if not any(l.startswith("waited ") for l in recording): problems.append("no timed wait recorded")
for code in ("key Code-26", "key Code-25"):
    if recording.count(code) != 2: problems.append(f"the recording has {recording.count(code)} lines '{code}', not 2")

for table in ("lines", "strokes", "circles", "blocks", "beeps"):
    if live[table] != again[table]:
        problems.append(f"{table} differ:\n  window {live[table]}\n  replay {again[table]}")

dir1, dir2 = f"{work}/dir1", f"{work}/dir2"
for name, value in live["settings"].items():
    other = again["settings"].get(name)
    if name == "idleTimerStart":
        # A reading of the live clock: the replay's clock stands at the live time of the event
        # before it, rounded down to a quarter second, and never ahead.
        if not (0 <= value - other < 5): problems.append(f"idleTimerStart: window {value}, replay {other}")
        continue
    if isinstance(value, str): value = value.replace(dir1, dir2)
    if value != other: problems.append(f"setting {name}: window {value!r}, replay {other!r}")
if set(live["settings"]) != set(again["settings"]): problems.append("the settings have other names")

w1, h1, pal1, px1 = pixels(f"{work}/gui.png")
w2, h2, pal2, px2 = pixels(f"{work}/replay.png")
if (w1, h1, pal1) != (w2, h2, pal2): problems.append(f"screens of {w1}x{h1} and {w2}x{h2}, or other palettes")
else:
    differing = sum(1 for a, b in zip(px1, px2) if a != b)
    if differing: problems.append(f"{differing} pixels differ between the final screens")

if problems:
    print("\n".join(problems))
    sys.exit(1)
print(f"same drawing ({len(live['lines'])} lines, {len(live['strokes'])} strokes, "
      f"{len(live['circles'])} circle), settings and {w1}x{h1} screen; {len(recording)} recorded lines")
EOF
echo "PASS"
