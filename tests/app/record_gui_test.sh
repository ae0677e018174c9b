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
. "$here/gui_session.sh"
gui_begin gui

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

# A private display, the size of the program's screen: the window then covers it at a scale of
# one, and window coordinates are screen pixels.
gui_start_xvfb "$work" 640x480

gui_recording="$work/rec.events"
"$korvane" --record "$gui_recording" --dump "$work/gui.json" --screenshot "$work/gui.png" "$work/dir1" \
  >"$work/gui.out" 2>"$work/gui.err" &
korvane_pid=$!
gui_wait_window "$work/gui.err"

at() { x mousemove --window "$window" "$1" "$2"; }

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
waits=$(gui_count waited)
x type LH; x type 1; x key Return              # "Cannot hide current layer" for a second ...
gui_wait_for waited $((waits + 1)) "the message's second"   # ... left to run out
x type ER                                      # erase the last line
at 200 300
x type QU; x type n; x type q                  # no save, quit

gui_wait_end "the program did not quit"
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
for line in ("ctrl down", "move 470 14"):
    if line not in recording: problems.append(f"the recording has no line '{line}'")
if not any(l.startswith("waited ") for l in recording): problems.append("no timed wait recorded")

# Every key the session typed, in order, as the replay hands them over.  How they are laid out is
# the clock's business: keys read on either side of a quarter second are two `type` lines with a
# `wait` between them, and a character may as well come as a `key` line.
names = {"Space": " "}
keys = []
for l in recording:
    if l.startswith("type "): keys += list(l[5:])
    elif l.startswith("key "): keys.append(names.get(l[4:], l[4:]))
typed = ["Enter", "T", "T", "T", "P", "H", "i", "Esc", "Code-26", "Code-26", "Code-25", "Code-25",
         "L", "H", "1", "Enter", "E", "R", "Q", "U", "n", "q"]
if keys != typed: problems.append(f"the recording gives the keys {keys}, not {typed}")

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
