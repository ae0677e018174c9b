# Shared by the window tests: a private X display, the program's window, and xdotool steps that
# wait for the program to take each one.  Sourced; the caller calls gui_begin and defines fail().
#
# xdotool's events reach the program asynchronously, and on a loaded machine the program can be
# seconds behind them.  A step therefore waits until the session's recording (--record) shows that
# the program read what the step sent: a fixed pause is either too short under load or wastes time.

# The longest one step, the window's appearance or the program's end may take: far above what even
# a sanitizer build on a busy machine needs, and still an end to a session that hangs.
gui_timeout=${KORVANE_GUI_TIMEOUT:-90}

# gui_begin NAME: skips the test (exit 77) without the tools; else a scratch folder in work, removed
# at the end with the program and the display still running, and a window that opens on X with no
# sound card wanted.
gui_begin() {
  local tool
  for tool in Xvfb xdotool python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed (Debian packages: xvfb, xdotool, python3)"
      exit 77
    fi
  done
  work=$(mktemp -d "/tmp/korvane-$1-XXXXXX")
  xvfb_pid=""
  korvane_pid=""
  trap gui_cleanup EXIT
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
  export SDL_AUDIODRIVER=dummy
}
gui_cleanup() {
  [ -n "$korvane_pid" ] && kill "$korvane_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  if [ -z "${KORVANE_KEEP_TEST_DIRS:-}" ]; then rm -rf "$work"; else echo "left in $work"; fi
}

# gui_start_xvfb DIR SIZE: a private display on a number the server picks itself (-displayfd), so
# that tests running side by side never share one.  No auto-repeat: a key held down while xdotool
# is starved of the processor must stay one key.  Sets xvfb_pid and DISPLAY.
gui_start_xvfb() {
  local dir=$1 size=$2
  Xvfb -displayfd 3 -r -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  xvfb_pid=$!
  local deadline=$((SECONDS + gui_timeout))
  until [ -s "$dir/display" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended at start: $(cat "$dir/xvfb.log")"
    [ "$SECONDS" -lt "$deadline" ] || fail "Xvfb did not start: $(cat "$dir/xvfb.log")"
    sleep 0.1
  done
  export DISPLAY=":$(tr -d '\n' <"$dir/display")"
}

# gui_wait_window ERRFILE: the program's window once it is mapped (a window found before that would
# take no keys: the focus follows the pointer, and an unmapped window is under no pointer).  Exits
# 77 when the program was built without a window system.  Sets window.
gui_wait_window() {
  local err=$1 deadline=$((SECONDS + gui_timeout))
  window=""
  while [ -z "$window" ]; do
    window=$(xdotool search --onlyvisible --name '^Korvane$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    if ! kill -0 "$korvane_pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
      if grep -q "built without a window system" "$err" 2>/dev/null; then
        echo "SKIP: this korvane was built without SDL2"
        exit 77
      fi
      fail "the window did not appear"
    fi
    sleep 0.1
  done
}

# What the program has read so far, from the recording: keys, moves, button releases and wheel
# notches, Ctrl changes and ended timed waits, one "name count" a line.  A `type` line still being
# written counts the characters it has.
gui_progress() {
  awk '
    /^type / { keys += length($0) - 5 }
    /^key /  { keys++ }
    /^move / { moves++ }
    /^release / { rel[$2]++ }
    /^wheel / { wheel[$2]++ }
    /^ctrl / { ctrl[$2]++ }
    /^waited / { waited++ }
    END {
      printf "keys %d\nmoves %d\nwaited %d\n", keys, moves, waited
      printf "release-left %d\nrelease-right %d\nrelease-middle %d\n", rel["left"], rel["right"], rel["middle"]
      printf "wheel-up %d\nwheel-down %d\nctrl-down %d\nctrl-up %d\n", wheel["up"], wheel["down"], ctrl["down"], ctrl["up"]
    }' "$gui_recording" 2>/dev/null
}
gui_count() { gui_progress | awk -v n="$1" '$1 == n { print $2 }'; }

# gui_wait_for NAME AT-LEAST WHAT: until the recording's count NAME reaches AT-LEAST.
gui_wait_for() {
  local name=$1 want=$2 what=$3 deadline=$((SECONDS + gui_timeout))
  until [ "$(gui_count "$name")" -ge "$want" ]; do
    kill -0 "$korvane_pid" 2>/dev/null || fail "the program ended before it took $what"
    [ "$SECONDS" -lt "$deadline" ] || fail "the program did not take $what within $gui_timeout s"
    sleep 0.05
  done
}

# x XDOTOOL-ARGS...: one step, and the wait until the program read it.  A step the recording keeps
# no trace of (F11 is the window's own key) waits for nothing: its caller polls for its effect.  A
# move must take the pointer to another screen pixel, which the program's limits leave it.
x() {
  local name="" more=1
  case "$1" in
    mousemove) name=moves ;;
    click)
      case "$2" in
        1) name=release-left ;; 2) name=release-middle ;; 3) name=release-right ;;
        4) name=wheel-up ;; 5) name=wheel-down ;;
      esac ;;
    keydown | keyup) [ "$2" = ctrl ] && name=ctrl-${1#key} ;;
    type) name=keys; more=${#2} ;;
    key) [ "$2" != F11 ] && name=keys ;;
  esac
  local before=0 pointer=""
  [ -n "$name" ] && before=$(gui_count "$name")
  [ "$1" = mousemove ] && pointer=$(xdotool getmouselocation)
  xdotool "$@" || fail "xdotool $*"
  # A move to where the pointer already is gives the program nothing to read.
  [ "$1" = mousemove ] && [ "$(xdotool getmouselocation)" = "$pointer" ] && name=""
  [ -n "$name" ] && gui_wait_for "$name" $((before + more)) "'xdotool $*'"
  return 0
}

# gui_wait_end WHAT: until the program has ended by itself (else fail with WHAT); its exit status
# in status.
gui_wait_end() {
  local deadline=$((SECONDS + gui_timeout))
  while kill -0 "$korvane_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$1 within $gui_timeout s"
    sleep 0.1
  done
  wait "$korvane_pid"
  status=$?
  korvane_pid=""
}
