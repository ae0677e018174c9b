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
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
import browser  # noqa: E402
import indexedpng  # noqa: E402

REPLAYS = {
    "first-steps.events": os.path.join(ROOT, "docs", "first-steps", "first-steps.events"),
    "shapes.events": os.path.join(HERE, "replays", "shapes.events"),
    "save.events": os.path.join(HERE, "replays", "save.events"),
    "load.events": os.path.join(HERE, "replays", "load.events"),
    "plot.events": os.path.join(HERE, "replays", "plot.events"),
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


def run_native(korvane, events, work, start_dir):
    os.makedirs(start_dir, exist_ok=True)
    shot, dump = os.path.join(work, "native.png"), os.path.join(work, "native.json")
    proc = subprocess.run([korvane, "--headless", "--events", events, "--screenshot", shot, "--dump", dump, start_dir],
                          cwd=work, capture_output=True, text=True, timeout=300)
    if proc.returncode != 0:
        raise RuntimeError(f"native replay of {events} ended with {proc.returncode}: {proc.stderr}")
    w, h, _, pixels = indexedpng.read(shot)
    return {"width": w, "height": h, "pixels": pixels, "dump": json.load(open(dump))}


def run_web(page, base, name):
    page.open(f"{base}/index.html?events=replays/{name}")
    result = page.wait_for("window.korvaneResult ? JSON.stringify(window.korvaneResult) : null", 240)
    result = json.loads(result)
    if result.get("status") != 0:
        raise RuntimeError(f"web replay of {name} ended with {result.get('status')}: {result.get('errors')}")
    return {"width": result["width"], "height": result["height"], "pixels": base64.b64decode(result["screen"]),
            "dump": json.loads(result["dump"])}


def save_pgm(shot, path):
    """A screen as a grey picture (index * 17), for looking at a failure."""
    with open(path, "wb") as f:
        f.write(b"P5 %d %d 255\n" % (shot["width"], shot["height"]) + bytes(v * 17 for v in shot["pixels"]))


def differing_pixels(a, b, name=None):
    if (a["width"], a["height"]) != (b["width"], b["height"]):
        return [("size", (a["width"], a["height"]), (b["width"], b["height"]))]
    w = a["width"]
    keep = os.environ.get("KORVANE_WEB_KEEP")
    if name and keep and a["pixels"] != b["pixels"]:
        os.makedirs(keep, exist_ok=True)
        save_pgm(a, os.path.join(keep, name + "-native.pgm"))
        save_pgm(b, os.path.join(keep, name + "-web.pgm"))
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


# Input as the page's own listeners receive it: events on the canvas and the window, at the page
# position of a screen pixel's centre.
PAGE_INPUT = """(function () {
  var c = document.getElementById('screen');
  function at(type, x, y, buttons) {
    var r = c.getBoundingClientRect(), w = Module.korvaneWeb.screenWidth, h = Module.korvaneWeb.screenHeight;
    return new MouseEvent(type, {clientX: r.left + (x + 0.5) * r.width / w,
                                 clientY: r.top + (y + 0.5) * r.height / h, buttons: buttons, bubbles: true});
  }
  window.testMove = function (x, y) { window.dispatchEvent(at('mousemove', x, y, 0)); };
  window.testPress = function (x, y) { c.dispatchEvent(at('mousedown', x, y, 1)); };
  window.testRelease = function (x, y) { window.dispatchEvent(at('mouseup', x, y, 0)); };
  window.testKey = function (k) { window.dispatchEvent(new KeyboardEvent('keydown', {key: k, bubbles: true})); };
  // A key with Ctrl held (and Shift when asked), Ctrl pressed first and let go last, as a hand does.
  window.testCtrlKey = function (k, shift) {
    window.dispatchEvent(new KeyboardEvent('keydown', {key: 'Control', ctrlKey: true, bubbles: true}));
    window.dispatchEvent(new KeyboardEvent('keydown', {key: k, ctrlKey: true, shiftKey: !!shift, bubbles: true}));
    window.dispatchEvent(new KeyboardEvent('keyup', {key: 'Control', bubbles: true}));
  };
  window.testWheel = function (x, y, up) {
    var r = c.getBoundingClientRect(), w = Module.korvaneWeb.screenWidth, h = Module.korvaneWeb.screenHeight;
    c.dispatchEvent(new WheelEvent('wheel', {clientX: r.left + (x + 0.5) * r.width / w, clientY: r.top + (y + 0.5) * r.height / h,
                                             deltaY: up ? -100 : 100, bubbles: true, cancelable: true}));
  };
  // A move of the pointer to a page position (the bar above the screen, say), as the page sees it.
  window.testMoveToPage = function (x, y) {
    window.dispatchEvent(new MouseEvent('mousemove', {clientX: x, clientY: y, buttons: 0, bubbles: true}));
  };
  return true;
})()"""


def interactive(page, steps):
    """Plays (kind, ...) steps into the live page a tenth of a second apart, as a quick user would."""
    page.wait_for("window.Module && Module.calledRun && Module.korvaneWeb ? true : null", 120)
    page.evaluate(PAGE_INPUT)
    time.sleep(0.5)
    for step in steps:
        if step[0] == "click":
            x, y = step[1], step[2]
            for call in (f"testMove({x},{y})", f"testPress({x},{y})", f"testRelease({x},{y})"):
                page.evaluate(call)
                time.sleep(0.1)
        elif step[0] == "move":
            page.evaluate(f"testMove({step[1]},{step[2]})")
        elif step[0] == "wheel":
            page.evaluate(f"testWheel({step[1]},{step[2]},{'true' if step[3] > 0 else 'false'})")
        elif step[0] == "ctrl":
            page.evaluate(f"testCtrlKey({json.dumps(step[1])}, {'true' if len(step) > 2 and step[2] else 'false'})")
        elif step[0] == "type":
            for ch in step[1]:
                page.evaluate(f"testKey({json.dumps(ch)})")
                time.sleep(0.05)
        else:
            page.evaluate(f"testKey({json.dumps(step[1])})")
        time.sleep(0.1)


def as_events(steps):
    lines = []
    for step in steps:
        if step[0] == "click":
            lines.append(f"click left {step[1]} {step[2]}")
        elif step[0] == "move":
            lines.append(f"move {step[1]} {step[2]}")
        elif step[0] == "wheel":
            lines.append(f"move {step[1]} {step[2]}\nwheel {'up' if step[3] > 0 else 'down'}")
        elif step[0] == "ctrl":
            redo = step[1].lower() == "y" or (len(step) > 2 and step[2])
            lines.append(f"ctrl down\nkey Code-{25 if redo else 26}\nctrl up")
        elif step[0] == "type":
            lines.append(f"type {step[1]}")
        else:
            lines.append(f"key {step[1]}")
    return "\n".join(lines) + "\n"


READY = "window.Module && Module.calledRun && Module.korvaneWeb ? true : null"

# Yellow pixels in the program's menu bar: its text turns yellow while the bar is lit.
LIT_BAR = ("(function(){var d=Module.korvaneWeb.screen.getContext('2d').getImageData(0,0,500,14).data,n=0;"
           "for(var i=0;i<d.length;i+=4)if(d[i]>200&&d[i+1]>200&&d[i+2]<120)n++;return n;})()")

# The screen's place on the page and the bar's bottom edge, in page pixels.
CANVAS_BOX = ("(function(){var r=document.getElementById('screen').getBoundingClientRect(),"
              "b=document.getElementById('bar').getBoundingClientRect();"
              "return [Math.round(r.left),Math.round(r.top),Math.round(r.width),Math.round(r.height),b.bottom];})()")


def expected_screen_size(width, height, bar=31):
    """The screen's size on a page of that size: the largest whole scale when it fills at least three
    quarters of what would fit, the largest fit otherwise."""
    fit = min(width / 640, (height - bar) / 480)
    whole = int(fit)
    scale = whole if whole >= 1 and 4 * whole >= 3 * fit else fit
    return round(640 * scale), round(480 * scale)


def settled(page, expression, want, timeout_s=10):
    """The value of `expression` once it equals `want`, or its last value when it never does."""
    deadline = time.monotonic() + timeout_s
    while True:
        value = page.evaluate(expression)
        if value == want or time.monotonic() > deadline:
            return value
        time.sleep(0.1)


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
            for name in ("first-steps.events", "shapes.events", "plot.events"):
                out = tempfile.mkdtemp(dir=work)
                native = run_native(args.korvane, REPLAYS[name], out, os.path.join(out, "start"))
                web = run_web(page, base, name)
                diff = differing_pixels(native, web, name)
                check(not diff, f"{name}: the page's final screen equals the native one "
                                f"({len(diff)} pixels differ{', first ' + str(diff[:5]) if diff else ''})")
                tables = differing_tables(native, web)
                check(not tables, f"{name}: the same dump tables ({', '.join(tables) or 'all equal'})")
                check(native["dump"]["lineCount"] > 0, f"{name}: the replay drew something")
            uncaught = [line for line in page.console() if line.startswith("uncaught")]
            check(not uncaught, f"the replays' ends leave nothing uncaught in the console ({uncaught})")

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

        # A user at the page: draws and saves, reloads the page, loads the drawing and quits.
        lines = [("key", "Enter"), ("click", 150, 300), ("click", 150, 150), ("click", 400, 150), ("key", "Escape")]
        save = [("type", "DS"), ("type", "plan"), ("key", "Enter"), ("move", 300, 250)]
        draw = lines + save
        reopen = [("key", "Enter"), ("type", "DL"), ("type", "plan"), ("key", "Enter"),
                  ("type", "QU"), ("type", "N"), ("type", "Q")]
        out = tempfile.mkdtemp(dir=work)
        for name, steps in (("draw", draw), ("reopen", reopen)):
            with open(os.path.join(out, name + ".events"), "w") as f:
                f.write(as_events(steps).replace("key Escape", "key Esc"))
        run_native(args.korvane, os.path.join(out, "draw.events"), out, os.path.join(out, "start"))
        native = run_native(args.korvane, os.path.join(out, "reopen.events"), out, os.path.join(out, "start"))
        with browser.Browser(os.path.join(work, "profile-c")) as page:
            # Room for the screen at twice its size: every screen pixel is then a whole block of the page.
            page.set_viewport(1400, 1000)
            page.open(f"{base}/index.html")
            interactive(page, lines)
            check(page.wait_for("Module.korvaneWeb.unsaved", 10) is True,
                  "with lines not yet saved the page asks before it is closed")
            interactive(page, save)
            check(page.wait_for("Module.korvaneWeb.unsaved === false", 10) is True, "once saved it no longer asks")
            page.wait_for("(function(){try{return FS.readdir('/korvane').indexOf('PLAN.DWG')>=0}catch(e){return null}})()",
                          30)
            # The list shows the saved drawing without being touched, and no scratch file of the program.
            options = "Array.prototype.map.call(document.getElementById('files').options, function (o) { return o.value; })"
            listed = settled(page, f"{options}.indexOf('PLAN.DWG') >= 0", True)
            check(listed is True, f"the file list offers PLAN.DWG once it is saved ({page.evaluate(options)})")
            check(not any(re.match(r"(?i)text1\.tmp$", n) for n in page.evaluate(options)),
                  f"and not the text journal text1.tmp ({page.evaluate(options)})")
            page.reload()
            interactive(page, reopen)
            result = json.loads(page.wait_for(
                "window.korvaneResult ? JSON.stringify(window.korvaneResult) : null", 60))
            check(result.get("status") == 0, f"QU, N and Q end the page's program ({result.get('status')})")
            exits = [line for line in page.console() if "ExitStatus" in line]
            check(not exits, f"and the end leaves nothing uncaught in the console ({exits})")
            web = {"width": result.get("width"), "height": result.get("height"),
                   "pixels": base64.b64decode(result.get("screen") or "")}
            diff = differing_pixels(native, web, "reopen")
            check(not diff, f"after a reload the page shows the saved drawing as the native program does "
                            f"({len(diff)} pixels differ{', first ' + str(diff[:5]) if diff else ''})")
            check(any(v != 0 for v in web["pixels"][640 * 100:640 * 300]), "the drawing area is not empty")

        # A session recorded in the page (?record) replays natively to the same screen and drawing.
        session = [("key", "Enter"), ("click", 200, 320), ("click", 200, 100), ("click", 500, 100), ("key", "Escape"),
                   ("wheel", 350, 250, 1), ("type", "CI"), ("click", 350, 250), ("click", 390, 250),
                   # Ctrl+Z twice takes back the circle and the second line, Ctrl+Y and Ctrl+Shift+Z give them again.
                   ("ctrl", "z"), ("ctrl", "z"), ("ctrl", "y"), ("ctrl", "Z", True), ("type", "TP"), ("click", 220, 300),
                   ("type", "DOOR"), ("key", "Enter"), ("key", "Escape"), ("type", "DS"), ("type", "door"),
                   ("key", "Enter"), ("type", "QU"), ("type", "N"), ("type", "Q")]
        with browser.Browser(os.path.join(work, "profile-d")) as page:
            page.set_viewport(1400, 1000)
            page.open(f"{base}/index.html?record")
            interactive(page, session)
            result = json.loads(page.wait_for(
                "window.korvaneResult ? JSON.stringify(window.korvaneResult) : null", 60))
            names = page.evaluate("FS.readdir('/recordings').filter(function (n) { return /\\.events$/.test(n); })")
            check(len(names) == 1, f"the page kept one recording ({names})")
            recording = page.evaluate(f"FS.readFile('/recordings/{names[0]}', {{encoding: 'utf8'}})") if names else ""
            check("wheel up" in recording.splitlines(), "the wheel turned over the screen is in the recording")
            check([recording.splitlines().count(k) for k in ("key Code-26", "key Code-25")] == [2, 2],
                  "Ctrl+Z twice, Ctrl+Y and Ctrl+Shift+Z are in the recording as the bytes 26 and 25")
            drawing = base64.b64decode(page.evaluate(
                "(function(){var b=FS.readFile('/korvane/DOOR.DWG'),s='';"
                "for(var i=0;i<b.length;i++)s+=String.fromCharCode(b[i]);return btoa(s);})()"))
        out = tempfile.mkdtemp(dir=work)
        with open(os.path.join(out, "session.events"), "w") as f:
            f.write(recording)
        native = run_native(args.korvane, os.path.join(out, "session.events"), out, os.path.join(out, "start"))
        web = {"width": result.get("width"), "height": result.get("height"),
               "pixels": base64.b64decode(result.get("screen") or "")}
        diff = differing_pixels(native, web, "recorded")
        check(result.get("status") == 0 and not diff,
              f"the recorded page session replays natively to the same screen ({len(diff)} pixels differ)")
        native_drawing = open(os.path.join(out, "start", "DOOR.DWG"), "rb").read()
        check(len(drawing) > 0 and native_drawing == drawing,
              f"and saves the same DOOR.DWG, byte for byte ({len(drawing)} and {len(native_drawing)} bytes)")
        check(len(native["dump"]["lines"]) == 2 and len(native["dump"]["circles"]) == 1 and native["dump"]["strokes"],
              "the replayed drawing has the session's two lines, circle and text")

        # The bar's buttons: a drawing made natively goes up into the page's start directory, loads
        # there, and comes down again byte for byte.
        out = tempfile.mkdtemp(dir=work)
        native_house = os.path.join(out, "start", "HOUSE.DWG")
        run_native(args.korvane, REPLAYS["save.events"], out, os.path.join(out, "start"))
        reopen_house = [("key", "Enter"), ("type", "DL"), ("type", "house"), ("key", "Enter"),
                        ("type", "QU"), ("type", "N"), ("type", "Q")]
        with open(os.path.join(out, "reopen.events"), "w") as f:
            f.write(as_events(reopen_house))
        native = run_native(args.korvane, os.path.join(out, "reopen.events"), out, os.path.join(out, "start"))
        downloads = os.path.join(work, "downloads")
        os.makedirs(downloads)
        with browser.Browser(os.path.join(work, "profile-e")) as page:
            page.set_viewport(1400, 1000)
            page.open(f"{base}/index.html")
            page.wait_for("window.Module && Module.calledRun && Module.korvaneWeb ? true : null", 120)
            document = page.command("DOM.getDocument", {})
            upload = page.command("DOM.querySelector", {"nodeId": document["root"]["nodeId"], "selector": "#upload"})
            page.command("DOM.setFileInputFiles", {"nodeId": upload["nodeId"], "files": [native_house]})
            check(page.wait_for("document.getElementById('status').textContent === 'Uploaded HOUSE.DWG'", 20),
                  "Upload puts a drawing into the page's start directory")
            # With a file to download, the two buttons look alike: neither looks out of use.
            style = ("(function(){var a=getComputedStyle(document.getElementById('download')),"
                     "b=getComputedStyle(document.getElementById('upload').parentElement);"
                     "return [a.color===b.color, a.backgroundColor===b.backgroundColor, a.borderColor===b.borderColor,"
                     "document.getElementById('download').disabled];})()")
            check(settled(page, style, [True, True, True, False]) == [True, True, True, False],
                  f"Upload looks as Download does ({page.evaluate(style)})")
            page.command("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
            page.evaluate("(function () { var f = document.getElementById('files');"
                          " f.dispatchEvent(new Event('focus')); f.value = 'HOUSE.DWG';"
                          " document.getElementById('download').click(); return true; })()")
            got = os.path.join(downloads, "HOUSE.DWG")
            deadline = time.monotonic() + 20
            while not os.path.exists(got) and time.monotonic() < deadline:
                time.sleep(0.1)
            check(os.path.exists(got) and open(got, "rb").read() == open(native_house, "rb").read(),
                  "Download gives the same bytes back")
            interactive(page, reopen_house)
            result = json.loads(page.wait_for(
                "window.korvaneResult ? JSON.stringify(window.korvaneResult) : null", 60))
            web = {"width": result.get("width"), "height": result.get("height"),
                   "pixels": base64.b64decode(result.get("screen") or "")}
            diff = differing_pixels(native, web, "uploaded")
            check(not diff, f"the uploaded drawing loads in the page as it does natively ({len(diff)} pixels differ)")
        # The page resized both ways: the screen follows, scaled as at the start, and stays below the bar.
        with browser.Browser(os.path.join(work, "profile-f")) as page:
            page.set_viewport(1400, 1000)
            page.open(f"{base}/index.html")
            page.wait_for(READY, 120)
            for width, height in ((1400, 1000), (800, 600), (1920, 1080), (1366, 768)):
                page.set_viewport(width, height)
                want = list(expected_screen_size(width, height))
                box = settled(page, f"{CANVAS_BOX}.slice(2, 4)", want)
                check(box == want, f"at {width}x{height} the screen is {box}, as the page's rule gives {want}")
                left, top, w, h, bar = page.evaluate(CANVAS_BOX)
                check(top >= bar and top + h <= height and left >= 0 and left + w <= width,
                      f"at {width}x{height} the screen lies below the bar and inside the page ({left},{top} {w}x{h})")

            # The bar is the page's: the pointer over it, or a press on Download, leaves the program's
            # menu bar dark; only the screen's own top rows light it.
            interactive(page, [("key", "Enter"), ("move", 320, 240)])
            page.evaluate("testMoveToPage(300, 15)")
            time.sleep(1)
            check(page.evaluate(LIT_BAR) == 0, "the pointer over the page's bar does not light the menu bar")
            page.evaluate("testMove(320, 3)")
            check(settled(page, f"{LIT_BAR} > 0", True) is True, "the screen's top row lights it")
            page.evaluate("testMoveToPage(300, 15)")
            check(settled(page, f"{LIT_BAR} == 0", True) is True,
                  "leaving over the top edge for the page's bar puts it out again")
            page.evaluate("testMove(320, 240)")
            page.evaluate("(function(){var d=document.getElementById('download'),r=d.getBoundingClientRect();"
                          "var o={clientX:r.left+5,clientY:r.top+5,bubbles:true};"
                          "d.dispatchEvent(new MouseEvent('mousedown',Object.assign({buttons:1},o)));"
                          "window.dispatchEvent(new MouseEvent('mouseup',Object.assign({buttons:0},o)));return true;})()")
            time.sleep(1)
            check(page.evaluate(LIT_BAR) == 0, "a click on Download leaves the menu bar dark")
            uncaught = [line for line in page.console() if line.startswith("uncaught")]
            check(not uncaught, f"nothing uncaught in the console ({uncaught})")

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
