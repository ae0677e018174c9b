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
if ! "$build/bench/korvane_bench" --benchmark_repetitions=15 --benchmark_min_time=0.3 \
    --benchmark_format=json >"$results" 2>"$errors"; then
  cat "$errors" >&2
  exit 1
fi
# The script comes from a quoted heredoc so that the shell leaves its quotes and brackets alone.
python3 - "$results" <<'PY'
import json, sys
with open(sys.argv[1]) as f:
    runs = json.load(f)["benchmarks"]
best = {}
for b in runs:
    if b.get("error_occurred"):
        sys.exit(f"{b['run_name']}: {b.get('error_message', 'failed')}")
    if b.get("run_type") == "iteration":
        best[b["run_name"]] = min(best.get(b["run_name"], 1e18), b["real_time"])
for name, t in best.items():
    print(f"{name:20s} {t:10.0f} us")
paint, floor = best["BM_PaintEntities"], best["BM_PixelFloor"]
if "BM_CairoLines" in best:
    print(f"cairo / repaint      {best['BM_CairoLines'] / paint:10.1f}")
print(f"repaint / floor      {paint / floor:10.2f}")
print(f"lines / floor        {best['BM_OurLines'] / floor:10.2f}")
if "BM_PixelFloorWalk" in best:
    print(f"walk / floor         {best['BM_PixelFloorWalk'] / floor:10.2f}")
PY
