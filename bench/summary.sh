#!/usr/bin/env bash
# Runs the repaint benchmark and prints the best time of each figure and the ratios the repaint is
# held to (the full repaint, clearing included, at least 10 times faster than cairo and within 2
# times of the pixel floor).  The best of several repetitions is taken because a shared machine
# only ever makes a run slower.
# usage: bench/summary.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build="${1:-build}"
results=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$results" "$errors"' EXIT
if ! "$build/bench/korvane_bench" --benchmark_repetitions=15 --benchmark_min_time=0.3 --benchmark_enable_random_interleaving=true \
    --benchmark_format=json >"$results" 2>"$errors"; then
  cat "$errors" >&2
  exit 1
fi
# The script comes from a quoted heredoc so that the shell leaves its quotes and brackets alone.
python3 - "$results" <<'PY'
import json, sys
with open(sys.argv[1]) as f:
    runs = json.load(f)["benchmarks"]
# Each benchmark reports in the unit it chose (the repaint in us, the window operations in ns):
# every figure is taken to microseconds before it is printed or divided.
to_us = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
best = {}
for b in runs:
    if b.get("error_occurred"):
        sys.exit(f"{b['run_name']}: {b.get('error_message', 'failed')}")
    if b.get("run_type") == "iteration":
        t = b["real_time"] * to_us[b["time_unit"]]
        best[b["run_name"]] = min(best.get(b["run_name"], 1e18), t)
width = max(28, *(len(n) for n in best))
for name, t in sorted(best.items()):
    print(f"{name:{width}s} {t:12.3f} us" if t < 10 else f"{name:{width}s} {t:12.0f} us")
paint, floor = best["BM_PaintEntities"], best["BM_PixelFloor"]
if "BM_CairoLines" in best:
    print(f"{'cairo / repaint':{width}s} {best['BM_CairoLines'] / paint:12.1f}")
print(f"{'repaint / floor':{width}s} {paint / floor:12.2f}")
print(f"{'lines / floor':{width}s} {best['BM_OurLines'] / floor:12.2f}")
if "BM_PixelFloorWalk" in best:
    print(f"{'walk / floor':{width}s} {best['BM_PixelFloorWalk'] / floor:12.2f}")
PY
