#!/usr/bin/env bash
# The whole program against its limits and its peers, side by side in one run: start to exit of an
# empty replay, CPU per pointer move in a window, the repaint and the lines against the pixel floor,
# RX of 12000 DXF lines and LP of 12000 HP-GL segments, with ezdxf, LibreCAD, hp2xx, a trivial
# binary and a libpng-only binary beside them.  Figures are medians of interleaved runs.
# usage: bench/whole.sh [BUILD_DIR [OTHER_BUILD_DIR]]   (default: build; a second build, such as one
#        of an older commit, gets a column of its own, measured in the same rounds)
set -euo pipefail
builds=("${1:-build}")
[ $# -ge 2 ] && builds+=("$2")
for b in "${builds[@]}"; do
  [ -x "$b/korvane" ] || { echo "no $b/korvane: build first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/whole.py" "$work" "${builds[@]}"
