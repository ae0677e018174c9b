#!/usr/bin/python3
"""The browser build in headless Chromium: replays give the native program's screen and drawing,
and drawings saved in the page are still there after a reload and in a new browser.

usage: web_test.py --site DIR --korvane PATH
DIR is what web/build.sh made; PATH the native program (its data folder beside it).
Exits 77 when there is no browser or no site to test.
"""
import argparse
import json
import base64
import functools
import http.server
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import browser  # noqa: E402

REPLAYS = {
    "first-steps.events": os.path.join(ROOT, "docs", "first-steps", "first-steps.events"),
    "shapes.events": os.path.join(HERE, "replays", "shapes.events"),
    "save.events": os.path.join(HERE, "replays", "save.events"),
    "load.events": os.path.join(HERE, "replays", "load.events"),
}
# The drawing's tables and what the program keeps of its state.
TABLES = ("lines", "strokes", "circles", "blocks", "lineCount", "textStrokeCount", "circleCount", "settings", "beeps")

# Settings that name a file on the host: the page's file system has other paths.
HOST_PATHS = ("journalFile",)

failures = []


def check(condition, text):
    print(("ok    " if condition else "FAIL  ") + text)
    if not condition:
        failures.append(text)
    return condition


def png_indices(path):
    """The colour indices of an 8-bit palette PNG, row by row (all five row filters read)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 3, "an 8-bit palette image"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    out, prev, stride = bytearray(), bytearray(width), width + 1
    for y in range(height):
        f, row = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
        for x in range(width):
            a = row[x - 1] if x else 0
            b = prev[x]
            c = prev[x - 1] if x else 0
            if f == 1:
                row[x] = (row[x] + a) & 255
            elif f == 2:
                row[x] = (row[x] + b) & 255
            elif f == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += row
        prev = row
    return width, height, bytes(out)


def run_native(korvane, events, work, start_dir):
    os.makedirs(start_dir, exist_ok=True)
    shot, dump = os.path.join(work, "native.png"), os.path.join(work, "native.json")
    proc = subprocess.run([korvane, "--headless", "--events", events, "--screenshot", shot, "--dump", dump, start_dir],
                          cwd=work, capture_output=True, text=True, timeout=300)
    if proc.returncode != 0:
        raise RuntimeError(f"native replay of {events} ended with {proc.returncode}: {proc.stderr}")
    w, h, pixels = png_indices(shot)
    return {"width": w, "height": h, "pixels": pixels, "dump": json.load(open(dump))}


def run_web(page, base, name):
    page.open(f"{base}/index.html?events=replays/{name}")
    result = page.wait_for("window.korvaneResult ? JSON.stringify(window.korvaneResult) : null", 240)
    result = json.loads(result)
    if result.get("status") != 0:
        raise RuntimeError(f"web replay of {name} ended with {result.get('status')}: {result.get('errors')}")
    return {"width": result["width"], "height": result["height"], "pixels": base64.b64decode(result["screen"]),
            "dump": json.loads(result["dump"])}


def differing_pixels(a, b):
    if (a["width"], a["height"]) != (b["width"], b["height"]):
        return [("size", (a["width"], a["height"]), (b["width"], b["height"]))]
    w = a["width"]
    return [(i % w, i // w, a["pixels"][i], b["pixels"][i])
            for i in range(len(a["pixels"])) if a["pixels"][i] != b["pixels"][i]]


def differing_tables(a, b):
    out = []
    for k in TABLES:
        x, y = a["dump"].get(k), b["dump"].get(k)
        if x == y:
            continue
        if isinstance(x, dict) and isinstance(y, dict):
            out += [f"{k}.{n}: {x.get(n)!r} vs {y.get(n)!r}" for n in sorted(set(x) | set(y))
                    if x.get(n) != y.get(n) and n not in HOST_PATHS]
        else:
            out.append(k)
    return out


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(directory):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=directory))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--korvane", required=True)
    args = parser.parse_args()
    args.korvane = os.path.abspath(args.korvane)
    if browser.chromium_path() is None:
        print("skipped: no chromium to run the web build in")
        return 77
    if not os.path.isfile(os.path.join(args.site, "korvane.wasm")):
        print(f"skipped: no web build in {args.site}")
        return 77

    work = tempfile.mkdtemp(prefix="korvane-web-")
    try:
        site = os.path.join(work, "site")
        shutil.copytree(args.site, site)
        os.makedirs(os.path.join(site, "replays"), exist_ok=True)
        for name, path in REPLAYS.items():
            shutil.copy(path, os.path.join(site, "replays", name))
        server, base = serve(site)
        started = time.monotonic()

        # The same script, native and in the page: the same screen to the pixel, the same drawing.
        with browser.Browser(os.path.join(work, "profile-a")) as page:
            for name in ("first-steps.events", "shapes.events"):
                out = tempfile.mkdtemp(dir=work)
                native = run_native(args.korvane, REPLAYS[name], out, os.path.join(out, "start"))
                web = run_web(page, base, name)
                diff = differing_pixels(native, web)
                check(not diff, f"{name}: the page's final screen equals the native one "
                                f"({len(diff)} pixels differ{', first ' + str(diff[:5]) if diff else ''})")
                tables = differing_tables(native, web)
                check(not tables, f"{name}: the same dump tables ({', '.join(tables) or 'all equal'})")
                check(native["dump"]["lineCount"] > 0, f"{name}: the replay drew something")

        # Storage: a drawing saved by one page is loaded by the next page, and by a new browser.
        profile = os.path.join(work, "profile-b")
        out = tempfile.mkdtemp(dir=work)
        native_saved = run_native(args.korvane, REPLAYS["save.events"], out, os.path.join(out, "start"))
        native_loaded = run_native(args.korvane, REPLAYS["load.events"], out, os.path.join(out, "start"))
        with browser.Browser(profile) as page:
            nothing = run_web(page, base, "load.events")
            check(nothing["dump"]["lines"] == [], "a new profile has no HOUSE.DWG to load")
            saved = run_web(page, base, "save.events")
            check(saved["dump"]["lines"] == native_saved["dump"]["lines"] and len(saved["dump"]["lines"]) == 4,
                  "the page drew the house's four lines and saved them")
            loaded = run_web(page, base, "load.events")
            check(loaded["dump"]["lines"] == saved["dump"]["lines"], "the next page loads the saved house")
            page.reload()  # the same page again, with only what the browser kept
            reloaded = json.loads(page.wait_for(
                "window.korvaneResult ? JSON.stringify(window.korvaneResult) : null", 240))
            check(reloaded.get("status") == 0 and json.loads(reloaded["dump"])["lines"] == saved["dump"]["lines"],
                  "the reloaded page loads the saved house")
            diff = differing_pixels(native_loaded, loaded)
            check(not diff, f"the loaded house looks as the native program shows it ({len(diff)} pixels differ)")
        with browser.Browser(profile) as page:
            again = run_web(page, base, "load.events")
            check(again["dump"]["lines"] == saved["dump"]["lines"], "a new browser on the same profile loads it too")
        server.shutdown()
        print(f"web tests took {time.monotonic() - started:.1f} s")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"{len(failures)} web check(s) failed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
