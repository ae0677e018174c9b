#!/bin/bash
# An installed Korvane, as the desktop and a user meet it: the files where the desktop looks, the
# program running from there with its data beside it, a conversion, the thumbnailer's command, the
# desktop entry, the icon, the man page, and the file type told by content.
#
#   installed_test.sh ROOT PREFIX
#
# ROOT/PREFIX is where bin/ and share/ are: a package unpacked with `dpkg-deb -x PKG ROOT` and the
# prefix /usr, or a tree from `cmake --install BUILD --prefix ROOT` and the prefix "".  Checks that
# need a tool that is missing say so and are skipped; any failure makes the exit status 1.
set -u

root=${1:?usage: installed_test.sh ROOT PREFIX}
prefix=${2-}
top="$root$prefix"
korvane="$top/bin/korvane"
failures=0
work=$(mktemp -d /tmp/korvane-installed-XXXXXX)
trap 'rm -rf "$work"' EXIT

check() {
  local what=$1
  shift
  if "$@"; then echo "ok    $what"; else echo "FAIL  $what"; failures=$((failures + 1)); fi
}
skip() { echo "skip  $1"; }
have() { command -v "$1" >/dev/null 2>&1; }
not_in_log() { ! grep -q "$1" "$2"; }

echo "== the files where the desktop finds them"
for f in bin/korvane share/korvane/config.fil share/korvane/text.fnt share/korvane/menu1.cme \
         share/applications/korvane.desktop share/icons/hicolor/scalable/apps/korvane.svg \
         share/mime/packages/korvane.xml share/thumbnailers/korvane.thumbnailer share/man/man1/korvane.1.gz; do
  check "$f" test -f "$top/$f"
done

echo "== the program runs from there"
version=$("$korvane" --version 2>&1)
check "--version says which ($version)" test "${version#korvane }" != "$version"

# A house drawn and saved in an empty start directory: the start-up needs config.fil and text.fnt,
# which only the installed data directory holds.
mkdir -p "$work/start"
cat >"$work/house.events" <<'EOF'
key Enter
click left 120 330
click left 120 120
click left 420 120
click left 420 330
click left 120 330
click middle
type TP
click left 200 250
type DOOR
key Esc
type DS
type house
key Enter
settle
type PL
type P
key Enter
key Enter
type page
key Enter
settle
EOF
"$korvane" --headless --events "$work/house.events" --dump "$work/house.json" "$work/start" >"$work/run.log" 2>&1
status=$?
check "a replay in an empty start directory draws and saves (status $status)" test "$status" -eq 0 -a -f "$work/start/HOUSE.DWG"
check "it drew the four lines" grep -q '"lineCount": 4' "$work/house.json"
# PL's page comes from cairo, which the program opens by name when it first writes one.
check "PL wrote a PDF page" test "$(head -c 4 "$work/start/PAGE.PDF" 2>/dev/null)" = "%PDF"
check "with cairo found where the package's dependencies put it" not_in_log cairo "$work/run.log"

# Without the data beside it the same program cannot start: what it found above was the installed data.
mv "$top/share/korvane" "$top/share/korvane.away"
"$korvane" --headless --events "$work/house.events" "$work/start" >/dev/null 2>&1
status=$?
mv "$top/share/korvane.away" "$top/share/korvane"
check "without share/korvane it does not start (status $status)" test "$status" -ne 0

# PNG size and the first bytes of a file, read without any imaging tool.
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24])) if d[:8]==b"\x89PNG\r\n\x1a\n" else print("not a png")' "$1"; }

# A program without the convert tool takes "convert" for a start directory and prints its own help.
if "$korvane" convert --help 2>&1 | grep -q -e '--to'; then
  mkdir -p "$work/out"
  "$korvane" convert --to png --size 96 --out "$work/out" "$work/start/HOUSE.DWG" >"$work/convert.log" 2>&1
  status=$?
  made=$(ls "$work/out"/*.png "$work/out"/*.PNG 2>/dev/null | head -1)
  check "convert --to png --size 96 makes a picture (status $status: $(cat "$work/convert.log"))" test "$status" -eq 0 -a -n "$made"
  if [ -n "$made" ]; then
    read -r w h < <(png_size "$made")
    check "no larger than 96 pixels ($w x $h)" test "$w" -le 96 -a "$h" -le 96 -a "$w" -gt 0
  fi
  # The thumbnailer's command as a file manager runs it: %s the size, %i the file, %o the picture.
  exec_line=$(sed -n 's/^Exec=//p' "$top/share/thumbnailers/korvane.thumbnailer")
  read -r -a argv <<<"$exec_line"
  for i in "${!argv[@]}"; do
    case ${argv[$i]} in
      korvane) argv[$i]=$korvane ;;
      %s) argv[$i]=128 ;;
      %i) argv[$i]=$work/start/HOUSE.DWG ;;
      %o) argv[$i]=$work/thumbnail.png ;;
    esac
  done
  "${argv[@]}" >"$work/thumbnail.log" 2>&1
  status=$?
  check "the thumbnailer's command writes the picture it is given (status $status: $(cat "$work/thumbnail.log"))" test -f "$work/thumbnail.png"
  if [ -f "$work/thumbnail.png" ]; then
    read -r w h < <(png_size "$work/thumbnail.png")
    check "a thumbnail of at most 128 pixels ($w x $h)" test "$w" -le 128 -a "$h" -le 128 -a "$w" -gt 0
  fi
else
  skip "korvane convert is not in this build: no conversion and no thumbnail"
fi

echo "== the desktop entry, the icon and the man page"
if have desktop-file-validate; then
  check "desktop-file-validate accepts korvane.desktop" desktop-file-validate "$top/share/applications/korvane.desktop"
else
  skip "desktop-file-validate (desktop-file-utils) is not installed"
fi
check "the desktop entry starts the program by the name it is installed under, with the drawing" \
  grep -qx -e 'Exec=korvane %f' "$top/share/applications/korvane.desktop"
check "and opens Korvane drawings" grep -qx -e 'MimeType=application/x-korvane-drawing;' "$top/share/applications/korvane.desktop"
check "the entry's icon is the installed one" grep -qx 'Icon=korvane' "$top/share/applications/korvane.desktop"
if have rsvg-convert; then
  check "the icon renders" rsvg-convert -w 48 -h 48 -o "$work/icon.png" "$top/share/icons/hicolor/scalable/apps/korvane.svg"
else
  skip "rsvg-convert (librsvg2-bin) is not installed"
fi
if have man; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$top/share/man/man1/korvane.1.gz" 2>&1 >"$work/man.txt")
  check "man renders korvane.1 without warnings${warnings:+: $warnings}" test -z "$warnings" -a -s "$work/man.txt"
  for section in "THE WINDOW" "THE HEADLESS REPLAY" "RECORDING" "CONVERT" "INFO"; do
    check "the man page has $section" grep -q "^$section" "$work/man.txt"
  done
else
  skip "man (man-db) is not installed"
fi

echo "== Korvane drawings told by their content"
cp "$work/start/HOUSE.DWG" "$work/house.dwg"
cp "$work/start/HOUSE.DWG" "$work/drawing"  # no name to go by
# The integer-led record layout, version 2: marker 24000, version, arrow type, no lines, a view, no
# strokes, no circles.
printf '\xc0\x5d\x02\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' >"$work/old.dwg"
# Another program's drawing: an AutoCAD 2000 header.
printf 'AC1015\x00\x00\x00\x00\x00\x06\x01\x00\x00\x00\x00\x00\x00\x00\x00' >"$work/plan.dwg"
# A .dwg of no layout either knows.
printf '\x07\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' >"$work/other.dwg"

if have update-mime-database; then
  # Installed beside the system's database (as under /usr/local), and into it (as the package is).
  mkdir -p "$work/beside/mime/packages" "$work/into/mime/packages"
  cp "$top/share/mime/packages/korvane.xml" "$work/beside/mime/packages/"
  cp "$top/share/mime/packages/korvane.xml" /usr/share/mime/packages/freedesktop.org.xml "$work/into/mime/packages/"
  update-mime-database "$work/beside/mime" >/dev/null 2>&1
  update-mime-database "$work/into/mime" >/dev/null 2>&1
  gio_type() { XDG_DATA_HOME=/nonexistent XDG_DATA_DIRS=$1 gio info -a standard::content-type "$2" | sed -n 's/.*content-type: //p'; }
  mimeinfo_type() { XDG_DATA_HOME=/nonexistent XDG_DATA_DIRS=$1 mimetype -b "$2"; }
  # xdg-mime as a script outside any desktop session runs, which hands the question to one of these.
  xdgmime_type() { env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
    XDG_DATA_HOME=/nonexistent XDG_DATA_DIRS=$1 xdg-mime query filetype "$2"; }
  tools=()
  have gio && tools+=(gio_type) || skip "gio (libglib2.0-bin) is not installed"
  have mimetype && tools+=(mimeinfo_type) || skip "mimetype (libfile-mimeinfo-perl) is not installed"
  have xdg-mime && have mimetype && tools+=(xdgmime_type) || skip "xdg-mime (xdg-utils) with mimetype is not installed"
  for tool in "${tools[@]}"; do
    for db in "$work/beside:/usr/share" "$work/into"; do
      where=${db#$work/}
      for f in house.dwg drawing old.dwg; do
        got=$($tool "$db" "$work/$f")
        check "$tool, $where: $f is a Korvane drawing ($got)" test "$got" = application/x-korvane-drawing
      done
      got=$($tool "$db" "$work/plan.dwg")
      check "$tool, $where: an AutoCAD header stays image/vnd.dwg ($got)" test "$got" = image/vnd.dwg
    done
    got=$($tool "$work/into" "$work/other.dwg")
    check "$tool, into: a .dwg of neither layout is not claimed ($got)" test "$got" = image/vnd.dwg
  done
else
  skip "update-mime-database (shared-mime-info) is not installed"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures checks of the installed program failed"
  exit 1
fi
echo "The installed program passed."
