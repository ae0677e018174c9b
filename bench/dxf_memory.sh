#!/usr/bin/env bash
# Peak memory of RX and of korvane convert reading a large DXF, measured with /usr/bin/time -v.
# Usage: bench/dxf_memory.sh KORVANE [MEGABYTES...]   (default 50 200)
# Each file holds 12,000 lines the drawing keeps, then splines it does not read up to the size asked.
set -euo pipefail
korvane="${1:?the korvane binary}"
shift
sizes=("${@:-50 200}")
[ $# -eq 0 ] && sizes=(50 200)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$(dirname "$korvane")/data"
cp "$data"/config.fil "$data"/text.fnt "$work"/
printf 'key Enter\ntype RX\ntype big\nkey Enter\nkey Space\n' >"$work/rx.events"
for mb in "${sizes[@]}"; do
  python3 - "$work/BIG.DXF" "$mb" <<'PY'
import sys
path, mb = sys.argv[1], int(sys.argv[2])
with open(path, "w", newline="") as f:
    f.write("0\r\nSECTION\r\n2\r\nENTITIES\r\n")
    for i in range(12000):
        f.write(f"0\r\nLINE\r\n8\r\n0\r\n10\r\n{i}\r\n20\r\n0\r\n11\r\n{i}\r\n21\r\n100\r\n")
    spline = "".join(f"10\r\n{k}.5\r\n20\r\n{k}.25\r\n30\r\n0.0\r\n" for k in range(40))
    spline = "0\r\nSPLINE\r\n8\r\n0\r\n70\r\n8\r\n71\r\n3\r\n" + spline
    while f.tell() < mb * 1000000:
        f.write(spline)
    f.write("0\r\nENDSEC\r\n0\r\nEOF\r\n")
PY
  size=$(stat -c %s "$work/BIG.DXF")
  peak=$( { /usr/bin/time -v "$korvane" --headless --events "$work/rx.events" "$work" >/dev/null; } 2>&1 |
          awk '/Maximum resident set size/ {print $6}')
  echo "RX of $((size / 1000000)) MB: peak $((peak / 1024)) MB resident"
  peak=$( { /usr/bin/time -v "$korvane" convert --to pdf -o "$work/big.pdf" "$work/BIG.DXF" >/dev/null; } 2>&1 |
          awk '/Maximum resident set size/ {print $6}')
  echo "convert of $((size / 1000000)) MB: peak $((peak / 1024)) MB resident"
done
