#!/usr/bin/env bash
# Times the real program in headless replays: one view command (ZA and RD by turns) on a drawing of
# 10000 lines, and a run that starts and exits with no events.  A view command's figure is the
# difference between a replay that loads the drawing and gives K view commands and one that only
# loads it, divided by K, so start-up and the load drop out.  Wall-clock figures are the best of
# several runs (a shared machine only ever makes a run slower); with --callgrind the figures are
# instruction counts instead, which noise does not touch.
# usage: bench/replay_times.sh [BUILD_DIR] [--callgrind]   (default: build)
set -euo pipefail
build="${1:-build}"
mode="${2:-time}"
program="$build/korvane"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/korvane_bench_drawing" "$work/BIG.DWG" 10000
python3 - "$program" "$work" "$mode" <<'PY'
import os, subprocess, sys, time
program, work, mode = sys.argv[1], sys.argv[2], sys.argv[3]
views = 20

def script(name, body):
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write(body)
    return path

load = "key Enter\ntype DL\ntype big\nkey Enter\n"
scripts = {
    "load": script("load.events", load),
    "views": script("views.events", load + "".join("type ZA\n" if k % 2 == 0 else "type RD\n" for k in range(views))),
}

def run(events, callgrind):
    cmd = [program, "--headless"] + (["--events", events] if events else []) + [work]
    if callgrind:
        out = os.path.join(work, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + cmd,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            for line in f:
                if line.startswith("summary:") or line.startswith("totals:"):
                    return int(line.split()[1])
        sys.exit("no totals in the callgrind output")
    start = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start

if mode == "--callgrind":
    base, many, empty = run(scripts["load"], True), run(scripts["views"], True), run(None, True)
    print(f"view command, 10000 lines   {(many - base) / views / 1e6:10.2f} M instructions")
    print(f"empty run, start to exit    {empty / 1e6:10.2f} M instructions")
else:
    best = lambda events, n: min(run(events, False) for _ in range(n))
    base, many, empty = best(scripts["load"], 15), best(scripts["views"], 15), best(None, 30)
    print(f"view command, 10000 lines   {(many - base) / views * 1e3:10.2f} ms")
    print(f"empty run, start to exit    {empty * 1e3:10.2f} ms")
PY
