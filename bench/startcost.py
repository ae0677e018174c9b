# What an empty headless start is made of, beside the libpng-only binary of bench/whole.sh: the
# shared objects the loader maps and its relocations, the pages the process faults in, and (with
# strace installed) its system calls.  Counts, not times: they hold on a busy machine, where the
# time of bench/whole.sh's row does not, and they say where that time goes.
# usage: python3 bench/startcost.py BUILD_DIR [OTHER_BUILD_DIR]
import os
import re
import shutil
import subprocess
import sys
import tempfile


def compile_libpng(work):
    source = os.path.join(work, "libpng.cpp")
    with open(source, "w") as f:
        f.write("#include <png.h>\n#include <string>\n"
                "int main(int argc, char**) { std::string s(argc, 'x'); return png_access_version_number() == 0 || s.empty(); }\n")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "libpng"], check=True, capture_output=True,
                           text=True).stdout.split()
    program = os.path.join(work, "libpng")
    subprocess.run(["c++", "-O2", source, "-o", program] + flags, check=True)
    return program


def run(argv, env=None):
    return subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)


def faults(argv):
    """Minor page faults of one run, the least of five (a first run may find files out of cache)."""
    counts = []
    for _ in range(5):
        pid = os.posix_spawn(argv[0], argv, os.environ)
        _, status, usage = os.wait4(pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"{' '.join(argv)} failed")
        counts.append(usage.ru_minflt)
    return min(counts)


def loader(argv):
    """Shared objects mapped and the loader's relocations, as glibc's loader reports them."""
    err = run(argv, dict(os.environ, LD_DEBUG="files,statistics")).stderr
    objects = len(set(re.findall(r"file=(\S+) \[0\];  needed by", err)))
    relocations = re.findall(r"final number of relocations: (\d+)", err)
    relative = re.findall(r"number of relative relocations: (\d+)", err)
    return objects, int(relocations[-1]) if relocations else None, int(relative[-1]) if relative else None


def syscalls(argv, work):
    if not shutil.which("strace"):
        return None
    out = os.path.join(work, "strace.txt")
    run(["strace", "-f", "-c", "-o", out] + argv)
    with open(out) as f:
        total = [line for line in f if line.rstrip().endswith("total")]
    return int(total[-1].split()[3]) if total else None


def main():
    builds = sys.argv[1:] or ["build"]
    with tempfile.TemporaryDirectory() as work:
        programs = {"libpng-only binary": [compile_libpng(work)]}
        for i, b in enumerate(builds):
            empty = os.path.join(work, f"empty-{i}")
            os.makedirs(empty)
            programs["korvane " + b] = [os.path.abspath(os.path.join(b, "korvane")), "--headless", empty]
        print(f"{'':32s}{'objects':>9s}{'relocs':>9s}{'relative':>10s}{'faults':>9s}{'syscalls':>10s}")
        for name, argv in programs.items():
            objects, relocations, relative = loader(argv)
            calls = syscalls(argv, work)
            cells = [objects, relocations, relative, faults(argv), calls]
            widths = [9, 9, 10, 9, 10]
            print(f"{name:32s}" + "".join(f"{('-' if c is None else c):>{w}}" for c, w in zip(cells, widths)))


main()
