#!/usr/bin/env bash
# Runs the repaint benchmark and prints the best time of each figure and the ratios the repaint is
# held to (at least 5 times faster than cairo, within 3 times of the pixel floor).  The best of
# several repetitions is taken because a shared machine only ever makes a run slower.
# usage: bench/summary.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build="${1:-build}"
"$build/bench/korvane_bench" --benchmark_repetitions=15 --benchmark_min_time=0.3 --benchmark_format=json 2>/dev/null |
python3 -c '
import json, sys
best = {}
for b in json.load(sys.stdin)["benchmarks"]:
    if b.get("run_type") == "iteration":
        best[b["run_name"]] = min(best.get(b["run_name"], 1e18), b["real_time"])
for name, t in best.items():
    print(f"{name:20s} {t:10.0f} us")
paint, floor = best["BM_PaintEntities"], best["BM_PixelFloor"]
if "BM_CairoLines" in best:
    print(f"cairo / repaint      {best['BM_CairoLines'] / paint:10.1f}")
print(f"repaint / floor      {paint / floor:10.2f}")
print(f"lines / floor        {best['BM_OurLines'] / floor:10.2f}")
'
