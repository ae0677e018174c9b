# The measurements of bench/whole.sh: each figure of one or two builds and of the peers, in rounds
# that take every command in turn, so that a slow moment of a shared machine falls on all of them.
# usage: python3 bench/whole.py WORK_DIR BUILD_DIR [OTHER_BUILD_DIR]
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

work, builds = sys.argv[1], sys.argv[2:]
names = [b.rstrip("/") or b for b in builds]  # each build's column, headed by the directory as given
SYSTEM_PYTHON = "/usr/bin/python3"  # where Debian's python3-ezdxf is
ROUNDS = int(os.environ.get("KORVANE_WHOLE_ROUNDS", "30"))
LINES = 12000


def have(tool):
    return shutil.which(tool) is not None


def note(text):
    print(text, file=sys.stderr, flush=True)


# ---- Fixtures -------------------------------------------------------------------------------------

def compile_baselines():
    out = {}
    trivial = os.path.join(work, "trivial.cpp")
    with open(trivial, "w") as f:
        f.write("#include <string>\nint main(int argc, char**) { std::string s(argc, 'x'); return s.size() == 0; }\n")
    subprocess.run(["c++", "-O2", trivial, "-o", os.path.join(work, "trivial")], check=True)
    out["trivial binary"] = [os.path.join(work, "trivial")]
    libpng = os.path.join(work, "libpng.cpp")
    with open(libpng, "w") as f:
        f.write("#include <png.h>\n#include <string>\n"
                "int main(int argc, char**) { std::string s(argc, 'x'); return png_access_version_number() == 0 || s.empty(); }\n")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "libpng"], check=True, capture_output=True, text=True).stdout.split()
    subprocess.run(["c++", "-O2", libpng, "-o", os.path.join(work, "libpng")] + flags, check=True)
    out["libpng-only binary"] = [os.path.join(work, "libpng")]
    return out


def segments():
    rng = random.Random(1234)
    for _ in range(LINES):
        x, y = rng.uniform(0, 600), rng.uniform(0, 400)
        yield x, y, x + rng.uniform(-100, 100), y + rng.uniform(-100, 100)


def write_dxf(path):
    with open(path, "w") as f:
        f.write("0\nSECTION\n2\nENTITIES\n")
        for x1, y1, x2, y2 in segments():
            f.write(f"0\nLINE\n8\n0\n62\n7\n10\n{x1:.4f}\n20\n{y1:.4f}\n30\n0.0\n11\n{x2:.4f}\n21\n{y2:.4f}\n31\n0.0\n")
        f.write("0\nENDSEC\n0\nEOF\n")


def write_hpgl(path):
    with open(path, "w") as f:
        f.write("IN;SP1;")
        for x1, y1, x2, y2 in segments():
            f.write(f"PU{round(x1 * 10)},{round(y1 * 10)};PD{round(x2 * 10)},{round(y2 * 10)};")
        f.write("PU;SP0;\n")


def events(name, body):
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write(body)
    return path


# ---- Timing -------------------------------------------------------------------------------------

DEVNULL = os.open(os.devnull, os.O_RDWR)


def run_once(argv, env=None):
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, env if env is not None else os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, DEVNULL, 0), (os.POSIX_SPAWN_DUP2, DEVNULL, 1),
                                       (os.POSIX_SPAWN_DUP2, DEVNULL, 2)])
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter_ns() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(argv)} failed with status {os.waitstatus_to_exitcode(status)}")
    return elapsed / 1e6  # ms


def interleaved(commands, rounds, warmup=3):
    """Median milliseconds of each command, the commands taken in turn round after round."""
    times = {k: [] for k in commands}
    for r in range(rounds + warmup):
        for k, argv in commands.items():
            t = run_once(argv)
            if r >= warmup:
                times[k].append(t)
    return {k: statistics.median(v) for k, v in times.items()}


# ---- Figures ------------------------------------------------------------------------------------

def start_times(baselines):
    commands = dict(baselines)
    for name, b in zip(names, builds):
        empty = os.path.join(work, "empty-" + str(names.index(name)))
        os.makedirs(empty, exist_ok=True)
        commands["korvane " + name] = [os.path.abspath(os.path.join(b, "korvane")), "--headless", empty]
    return interleaved(commands, ROUNDS * 2)


def reading_times(dxf, hpgl):
    """RX and LP of the 12000 lines: a replay that reads the file less one that only starts."""
    commands = {}
    for i, (name, b) in enumerate(zip(names, builds)):
        program = os.path.abspath(os.path.join(b, "korvane"))
        start = os.path.join(work, f"start-{i}")
        os.makedirs(start, exist_ok=True)
        shutil.copy(dxf, os.path.join(start, "BIG.DXF"))
        shutil.copy(hpgl, os.path.join(start, "BIG.PLT"))
        base = events(f"base-{i}.events", "key Enter\n")
        rx = events(f"rx-{i}.events", "key Enter\ntype RX\ntype big\nkey Enter\n")
        lp = events(f"lp-{i}.events", "key Enter\ntype LP\ntype big\nkey Enter\nmove 10 30\n")
        # What each read leaves, checked once: a figure of a read that read nothing is no figure.
        for what, ev in (("RX", rx), ("LP", lp)):
            dump = os.path.join(work, f"check-{i}.json")
            subprocess.run([program, "--headless", "--events", ev, "--dump", dump, start], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(dump) as f:
                count = json.load(f)["lineCount"]
            if count < LINES * 0.99:
                sys.exit(f"{what} in {name} read {count} lines of {LINES}")
        commands[("base", name)] = [program, "--headless", "--events", base, start]
        commands[("RX", name)] = [program, "--headless", "--events", rx, start]
        commands[("LP", name)] = [program, "--headless", "--events", lp, start]
    if have("hp2xx"):
        commands[("hp2xx", "")] = [shutil.which("hp2xx"), "-q", "-m", "png", "-f", os.path.join(work, "hp2xx.png"), hpgl]
    t = interleaved(commands, ROUNDS)
    out = {}
    for name in names:
        out[("RX", name)] = t[("RX", name)] - t[("base", name)]
        out[("LP", name)] = t[("LP", name)] - t[("base", name)]
    if ("hp2xx", "") in t:
        out["hp2xx"] = t[("hp2xx", "")]
    return out


def ezdxf_time(dxf):
    probe = ("import ezdxf, statistics, sys, time\n"
             "t = []\n"
             "for _ in range(7):\n"
             "    s = time.perf_counter(); ezdxf.readfile(sys.argv[1]); t.append(time.perf_counter() - s)\n"
             "print(statistics.median(t) * 1e3)\n")
    r = subprocess.run([SYSTEM_PYTHON, "-c", probe, dxf], capture_output=True, text=True)
    return float(r.stdout) if r.returncode == 0 else None


def librecad_time(dxf):
    if not have("librecad"):
        return None
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=work)
    argv = [shutil.which("librecad"), "dxf2pdf", "-o", os.path.join(work, "lc.pdf"), dxf]
    try:
        return statistics.median(run_once(argv, env) for _ in range(5))
    except SystemExit:
        return None


def bench_ratios():
    out = {}
    for name, b in zip(names, builds):
        program = os.path.join(b, "bench", "korvane_bench")
        if not os.access(program, os.X_OK):
            continue
        r = subprocess.run([program, "--benchmark_filter=^BM_(PaintEntities|OurLines|PixelFloor)$",
                            "--benchmark_repetitions=15", "--benchmark_enable_random_interleaving=true",
                            "--benchmark_min_time=0.1", "--benchmark_format=json"],
                           check=True, capture_output=True, text=True)
        median = {}
        for x in json.loads(r.stdout)["benchmarks"]:
            if x.get("aggregate_name") == "median":
                median[x["run_name"]] = x["real_time"] * {"ns": 1e-3, "us": 1.0, "ms": 1e3}[x["time_unit"]]
        out[name] = median
    return out


def task_cpu_ns(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total


def pointer_cpu():
    """CPU of korvane per pointer move in a 1366x768 desktop at 97 moves a second, idle taken off."""
    if not (have("Xvfb") and have("xdotool")):
        return None
    rd, wr = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wr), "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
                            pass_fds=(wr,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(wr)
    display = ":" + os.read(rd, 64).decode().strip()
    os.close(rd)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("SDL_VIDEODRIVER", None)
    seconds, rate = 4.0, 97
    moves = int(seconds * rate)
    chain = []
    for k in range(moves):
        x = 200 + (k * 3) % 500
        chain += ["mousemove", "--window", "%WIN%", str(x), str(250 + (k // 166) % 3 * 40), "sleep", f"{1 / rate:.4f}"]
    samples = {name: [] for name in names}
    try:
        for _ in range(3):
            for name, b in zip(names, builds):
                start = tempfile.mkdtemp(dir=work)
                errors = open(os.path.join(start, "stderr.txt"), "w+")
                k = subprocess.Popen([os.path.abspath(os.path.join(b, "korvane")), start], env=env,
                                     stdout=subprocess.DEVNULL, stderr=errors)
                try:
                    win = []
                    for _ in range(2):  # a loaded machine may keep the window from being found in time
                        win = subprocess.run(["timeout", "30", "xdotool", "search", "--sync", "--name", "^Korvane$"],
                                             env=env, capture_output=True, text=True).stdout.split()
                        if win or k.poll() is not None:
                            break
                    if not win:
                        errors.seek(0)
                        sys.exit(f"no window from {name}: {errors.read()}")
                    w = win[0]
                    time.sleep(0.5)
                    subprocess.run(["xdotool", "key", "Return"], env=env, check=True)
                    subprocess.run(["xdotool", "mousemove", "--window", w, "200", "250"], env=env, check=True)
                    time.sleep(1.0)
                    c0 = task_cpu_ns(k.pid)
                    time.sleep(seconds)
                    c1 = task_cpu_ns(k.pid)
                    subprocess.run(["xdotool"] + [w if a == "%WIN%" else a for a in chain], env=env, check=True)
                    c2 = task_cpu_ns(k.pid)
                    samples[name].append(((c2 - c1) - (c1 - c0)) / moves / 1e6)
                finally:
                    k.kill()
                    k.wait()
    finally:
        xvfb.kill()
        xvfb.wait()
    return {name: statistics.median(v) for name, v in samples.items()}


# ---- Report -------------------------------------------------------------------------------------

def main():
    note("compiling the baselines and writing the files...")
    baselines = compile_baselines()
    dxf, hpgl = os.path.join(work, "big.dxf"), os.path.join(work, "big.plt")
    write_dxf(dxf)
    write_hpgl(hpgl)
    note("start to exit...")
    start = start_times(baselines)
    note("RX and LP...")
    reads = reading_times(dxf, hpgl)
    note("peers...")
    ez, lc = ezdxf_time(dxf), librecad_time(dxf)
    note("repaint benchmarks...")
    bench = bench_ratios()
    note("pointer moves in a window...")
    pointer = pointer_cpu()

    col = max(14, *(len(n) + 2 for n in names))
    head = f"{'measure':44s}" + "".join(f"{n:>{col}s}" for n in names)
    print(head)
    print("-" * len(head))

    def row(label, values, fmt="{:.2f}"):
        print(f"{label:44s}" + "".join(f"{(fmt.format(v) if v is not None else '-'):>{col}s}" for v in values))

    png = start["libpng-only binary"]
    row("empty headless replay, start to exit (ms)", [start["korvane " + n] for n in names])
    row("  / libpng-only binary", [start["korvane " + n] / png for n in names])
    row("  / trivial binary", [start["korvane " + n] / start["trivial binary"] for n in names])
    row("CPU per pointer move, 1366x768 (ms)", [pointer[n] if pointer else None for n in names], "{:.3f}")
    row("full repaint (us)", [bench.get(n, {}).get("BM_PaintEntities") for n in names], "{:.0f}")
    row("  / pixel floor", [bench[n]["BM_PaintEntities"] / bench[n]["BM_PixelFloor"] if n in bench else None for n in names])
    row("lines only / pixel floor", [bench[n]["BM_OurLines"] / bench[n]["BM_PixelFloor"] if n in bench else None for n in names])
    row(f"LP of {LINES} segments (ms)", [reads[("LP", n)] for n in names])
    row(f"RX of {LINES} lines (ms)", [reads[("RX", n)] for n in names])
    if "hp2xx" in reads:
        row("  hp2xx -m png / LP", [reads["hp2xx"] / reads[("LP", n)] for n in names])
    if ez is not None:
        row("  ezdxf.readfile / RX", [ez / reads[("RX", n)] for n in names])
    if lc is not None:
        row("  LibreCAD dxf2pdf / RX", [lc / reads[("RX", n)] for n in names])
    print()
    print("peers and baselines (ms):")
    print(f"  trivial binary {start['trivial binary']:.2f}, libpng-only binary {png:.2f}"
          + (f", hp2xx -m png {reads['hp2xx']:.1f}" if "hp2xx" in reads else "")
          + (f", ezdxf.readfile {ez:.1f}" if ez is not None else "")
          + (f", LibreCAD dxf2pdf {lc:.0f}" if lc is not None else ""))


main()
