#!/usr/bin/env bash
# The rate of korvane convert on a folder of 1,000 drawings, with one worker and with one a core:
# a quarter each of 500-line and 2,000-line drawings, the DXF fixture with its texts and circles
# and a gnuplot plot, all as drawing files.  Prints files per second for each output format asked.
# usage: bench/convert_rate.sh [BUILD_DIR] [FORMAT...]   (default: build, pdf png dxf)
set -euo pipefail
build="${1:-build}"
shift || true
formats=("${@:-pdf}")
[ $# -gt 0 ] || formats=(pdf png dxf)
here="$(cd "$(dirname "$0")/.." && pwd)"
program="$build/korvane"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/seed"
"$build/bench/korvane_bench_drawing" "$work/seed/SMALL.DWG" 500
"$build/bench/korvane_bench_drawing" "$work/seed/LARGE.DWG" 2000
"$program" convert --to dwg -o "$work/seed/TEXTS.DWG" "$here/tests/files/fixtures/dxf/many_kinds.dxf" >/dev/null
"$program" convert --to dwg -o "$work/seed/PLOT.DWG" "$here/tests/files/fixtures/plot/gnuplot.plt" >/dev/null
seeds=(SMALL LARGE TEXTS PLOT)
for i in $(seq 0 999); do
  cp "$work/seed/${seeds[$((i % 4))]}.DWG" "$work/in/D$(printf %04d "$i").DWG"
done
cores=$(nproc)
for to in "${formats[@]}"; do
  for jobs in 1 "$cores"; do
    rm -rf "$work/out"
    start=$(date +%s.%N)
    "$program" convert --to "$to" -j "$jobs" --out "$work/out" "$work/in"/*.DWG >"$work/log"
    end=$(date +%s.%N)
    made=$(ls "$work/out" | wc -l)
    python3 -c 'import sys; t=float(sys.argv[2])-float(sys.argv[1]); print(f"{sys.argv[3]:>4} -j {int(sys.argv[4]):<3} {int(sys.argv[5])} files in {t:6.2f} s: {int(sys.argv[5])/t:7.1f} files/s")' \
      "$start" "$end" "$to" "$jobs" "$made"
  done
done
