"""Checks the headless-Chromium driver in browser.py against fake pipes and against a real Chromium."""

import functools
import http.server
import json
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

SKIP = 77
WATCHDOG_S = 150
SLOW_S = 0.4  # how long the server holds back slow.gif, which delays each page's load event

INDEX_HTML = """<!doctype html>
<meta charset="utf-8"><title>driver check</title>
<p id="greeting">hello from the page</p>
<img src="slow.gif">
<script>
addEventListener("load", () => {
  window.loaded = true;
  setTimeout(() => { window.late = "arrived " + (40 + 2); }, 300);
});
console.log("page loaded", 6 * 7);
function fail(n) { throw new Error("failure number " + (n * 2)); }
</script>
"""

STORE_HTML = """<!doctype html>
<meta charset="utf-8"><title>store</title>
<img src="slow.gif">
<script>
addEventListener("load", () => { window.loaded = true; });
sessionStorage.loads = Number(sessionStorage.loads || 0) + 1;
function openDb() {
  return new Promise((resolve, reject) => {
    const req = indexedDB.open("driver-check", 1);
    req.onupgradeneeded = () => req.result.createObjectStore("kv");
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}
async function put(key, value) {
  const db = await openDb();
  await new Promise((resolve, reject) => {
    const tx = db.transaction("kv", "readwrite");
    tx.objectStore("kv").put(value, key);
    tx.oncomplete = resolve;
    tx.onerror = () => reject(tx.error);
  });
  db.close();
  return "stored";
}
async function get(key) {
  const db = await openDb();
  const value = await new Promise((resolve, reject) => {
    const req = db.transaction("kv").objectStore("kv").get(key);
    req.onsuccess = () => resolve(req.result === undefined ? null : req.result);
    req.onerror = () => reject(req.error);
  });
  db.close();
  return value;
}
</script>
"""


class CheckFailed(AssertionError):
    pass


def check(condition, message):
    # Not `assert`: these checks must still run under python -O.
    if not condition:
        raise CheckFailed(message)


def check_eq(actual, expected, what):
    check(actual == expected, f"{what}: expected {expected!r}, got {actual!r}")


def expect_raises(kind, fn, what):
    try:
        fn()
    except kind as exc:
        return exc
    except Exception as exc:  # the wrong failure is a failure too
        raise CheckFailed(f"{what}: expected {kind.__name__}, got {type(exc).__name__}: {exc}") from exc
    raise CheckFailed(f"{what}: expected {kind.__name__}, nothing was raised")


# -- processes, inspected independently of browser.py ---------------------

def proc_stat(pid):
    """(state, process group, start time) of `pid`, or None if there is no such process."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            stat = f.read()
    except OSError:
        return None
    fields = stat[stat.rindex(b")") + 2 :].split()
    return fields[0].decode(), int(fields[2]), int(fields[19])


def same_process_alive(pid, start_time):
    stat = proc_stat(pid)
    return stat is not None and stat[2] == start_time and stat[0] not in ("Z", "X")


def processes_of(pgid, marker):
    """Live processes in group `pgid` or with `marker` in their environment."""
    found = set()
    needle = marker.encode()
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == os.getpid():
            continue
        stat = proc_stat(name)
        if stat is None or stat[0] in ("Z", "X"):
            continue
        if stat[1] == pgid:
            found.add(int(name))
            continue
        try:
            with open(f"/proc/{name}/environ", "rb") as f:
                if needle in f.read().split(b"\0"):
                    found.add(int(name))
        except OSError:
            pass
    return found


def wait_gone(pgid, marker, timeout_s):
    deadline = time.monotonic() + timeout_s
    while True:
        left = processes_of(pgid, marker)
        if not left or time.monotonic() > deadline:
            return left
        time.sleep(0.05)


class Marked:
    """Puts a unique variable in the environment, which chromium and all its
    helpers inherit, so the test can find them without trusting browser.py."""

    def __init__(self, label):
        self.name = "DRIVER_SELFTEST_" + label.upper()
        self.value = os.urandom(6).hex()
        self.entry = f"{self.name}={self.value}"

    def __enter__(self):
        os.environ[self.name] = self.value
        return self

    def __exit__(self, *exc):
        os.environ.pop(self.name, None)
        return False


def close_and_check_gone(b, marker, what):
    pid = b.pid
    stat = proc_stat(pid)
    check(stat is not None, f"{what}: browser pid {pid} not running before close")
    before = processes_of(pid, marker.entry)
    check(pid in before, f"{what}: browser pid {pid} not among its own processes {sorted(before)}")
    check(len(before) > 1, f"{what}: expected helper processes besides {pid}, found {sorted(before)}")
    b.close()
    check(not same_process_alive(pid, stat[2]), f"{what}: browser pid {pid} still alive after close()")
    left = processes_of(pid, marker.entry)
    check(not left, f"{what}: processes left after close(): {sorted(left)} (had {sorted(before)})")
    b.close()  # a second close is harmless


# -- without a browser -------------------------------------------------------

def test_framer_splits_and_joins():
    f = browser._Framer()
    check_eq(f.feed(b'{"a":1}\0{"b":[2,3]}\0'), [{"a": 1}, {"b": [2, 3]}], "two messages in one read")
    check_eq(f.feed(b'{"c":'), [], "half a message")
    check_eq(f.feed(b'"x"}\0{"d"'), [{"c": "x"}], "rest of it plus the start of the next")
    check_eq(f.feed(b":4}\0"), [{"d": 4}], "the next completed")
    check_eq(f.pending(), 0, "nothing left over")

    text = json.dumps({"t": "caf\u00e9 \u2014 \U0001f600"}, ensure_ascii=False).encode() + b"\0"
    cut = text.index("\u00e9".encode()) + 1  # inside the two-byte character
    check_eq(f.feed(text[:cut]), [], "cut inside a UTF-8 character")
    check_eq(f.feed(text[cut:]), [{"t": "caf\u00e9 \u2014 \U0001f600"}], "character rejoined")

    stream = b'{"n":1}\0{"n":2}\0\0{"n":3}\0'
    got = []
    for i in range(len(stream)):
        got += f.feed(stream[i : i + 1])
    check_eq(got, [{"n": 1}, {"n": 2}, {"n": 3}], "byte-at-a-time, with an empty frame")

    expect_raises(browser.BrowserError, lambda: f.feed(b"{not json}\0"), "garbage frame")


class FakePeer:
    """The far end of a _Connection: what a browser would be, scripted."""

    def __init__(self):
        self.to_peer_r, self.to_peer_w = os.pipe()
        self.from_peer_r, self.from_peer_w = os.pipe()
        self.framer = browser._Framer()
        self.events_seen = []
        self.conn = browser._Connection(self.from_peer_r, self.to_peer_w, on_event=self.events_seen.append)

    def read_request(self, timeout_s=5):
        deadline = time.monotonic() + timeout_s
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise TimeoutError("fake peer got no request")
            readable, _, _ = select.select([self.to_peer_r], [], [], remaining)
            if readable:
                messages = self.framer.feed(os.read(self.to_peer_r, 1 << 16))
                if messages:
                    return messages[0]

    def write(self, data):
        view = memoryview(data)
        while view:
            view = view[os.write(self.from_peer_w, view):]

    def hang_up(self):
        os.close(self.from_peer_w)
        self.from_peer_w = None

    def close(self):
        for fd in (self.to_peer_r, self.to_peer_w, self.from_peer_r, self.from_peer_w):
            if fd is not None:
                os.close(fd)


def frame(obj):
    return json.dumps(obj).encode() + b"\0"


def test_connection_queues_events_around_replies():
    peer = FakePeer()
    try:
        def play():
            req = peer.read_request()
            reply = frame({"id": req["id"], "result": {"echo": req["params"]["x"] * 2}})
            before = frame({"method": "Test.before", "params": {"n": 1}})
            after = frame({"method": "Test.after", "params": {"n": 2}})
            # An event and half the reply in one write, the rest of the reply
            # and another event in the next.
            peer.write(before + reply[:7])
            time.sleep(0.1)
            peer.write(reply[7:] + after)

        player = threading.Thread(target=play)
        player.start()
        result = peer.conn.call("Test.echo", {"x": 21}, timeout_s=5)
        player.join(5)
        check_eq(result, {"echo": 42}, "reply reassembled from two reads")
        check_eq([e["method"] for e in peer.conn.events], ["Test.before", "Test.after"],
                 "events around the reply are queued in order")
        check_eq([e["method"] for e in peer.events_seen], ["Test.before", "Test.after"],
                 "every event was shown to the listener")
        got = peer.conn.wait_event(lambda e: e["method"] == "Test.after", time.monotonic() + 1, "after")
        check_eq(got["params"], {"n": 2}, "wait_event takes a queued event")
        check_eq([e["method"] for e in peer.conn.events], ["Test.before"], "only the taken event left the queue")

        def error_reply():
            req = peer.read_request()
            peer.write(frame({"id": req["id"], "error": {"code": -32601, "message": "'Test.nope' wasn't found"}}))

        player = threading.Thread(target=error_reply)
        player.start()
        exc = expect_raises(browser.ProtocolError, lambda: peer.conn.call("Test.nope", timeout_s=5), "error reply")
        player.join(5)
        check("Test.nope" in str(exc) and "wasn't found" in exc.message, f"error text lost: {exc}")
        check_eq(exc.code, -32601, "error code")
    finally:
        peer.close()


def test_connection_times_out_and_drops_late_replies():
    peer = FakePeer()
    try:
        started = time.monotonic()
        expect_raises(TimeoutError, lambda: peer.conn.call("Test.silent", timeout_s=0.4), "unanswered command")
        elapsed = time.monotonic() - started
        check(0.35 <= elapsed < 3, f"timeout of 0.4s took {elapsed:.2f}s")
        late = peer.read_request()
        # The late reply must not be taken for the next command's.
        peer.write(frame({"id": late["id"], "result": {"stale": True}}))

        def answer():
            req = peer.read_request()
            peer.write(frame({"id": req["id"], "result": {"fresh": req["id"]}}))

        player = threading.Thread(target=answer)
        player.start()
        result = peer.conn.call("Test.next", timeout_s=5)
        player.join(5)
        check("stale" not in result and result.get("fresh", 0) > late["id"], f"got a stale reply: {result}")
        check_eq(peer.conn._replies, {}, "a reply nobody waits for any more is still held")
    finally:
        peer.close()


def test_connection_fails_fast_when_the_browser_goes():
    peer = FakePeer()
    try:
        def hang_up():
            peer.read_request()
            peer.hang_up()

        player = threading.Thread(target=hang_up)
        player.start()
        started = time.monotonic()
        exc = expect_raises(browser.BrowserError, lambda: peer.conn.call("Test.any", timeout_s=20), "peer closed")
        player.join(5)
        check(time.monotonic() - started < 5, "a closed pipe was only noticed at the timeout")
        check("closed" in str(exc), f"unclear message: {exc}")
        expect_raises(browser.BrowserError, lambda: peer.conn.call("Test.again", timeout_s=1), "use after close")
    finally:
        peer.close()


def test_connection_reads_while_writing():
    # The peer first fills our inbound pipe and only then reads; a sender
    # that does not read while writing deadlocks on the big command.
    peer = FakePeer()
    try:
        big_event = frame({"method": "Test.flood", "params": {"blob": "e" * 1_000_000}})
        big_param = "p" * 600_000

        def flood_then_answer():
            peer.write(big_event)  # blocks until the connection has read it all
            req = peer.read_request(timeout_s=20)
            peer.write(frame({"id": req["id"], "result": {"len": len(req["params"]["blob"])}}))

        player = threading.Thread(target=flood_then_answer)
        player.start()
        time.sleep(0.2)  # let the flood fill the pipe first
        result = peer.conn.call("Test.big", {"blob": big_param}, timeout_s=10)
        player.join(20)
        check_eq(result, {"len": len(big_param)}, "big command answered")
        floods = [e for e in peer.conn.events if e["method"] == "Test.flood"]
        check(len(floods) == 1 and len(floods[0]["params"]["blob"]) == 1_000_000, "big event lost or cut")
    finally:
        peer.close()


class FakeChromium:
    """$CHROMIUM pointed at a shell script standing in for the browser."""

    def __init__(self, tmp, name, body):
        self.path = os.path.join(tmp, name)
        with open(self.path, "w") as f:
            f.write("#!/bin/sh\n" + body + "\n")
        os.chmod(self.path, 0o755)
        self.saved = os.environ.get("CHROMIUM")

    def __enter__(self):
        os.environ["CHROMIUM"] = self.path
        return self

    def __exit__(self, *exc):
        if self.saved is None:
            os.environ.pop("CHROMIUM", None)
        else:
            os.environ["CHROMIUM"] = self.saved
        return False


def test_chromium_path(tmp):
    with FakeChromium(tmp, "stand-in", "exit 0") as fake:
        check_eq(browser.chromium_path(), fake.path, "$CHROMIUM is preferred")
        os.environ["CHROMIUM"] = os.path.join(tmp, "no-such-browser")
        check(browser.chromium_path() is None, "a $CHROMIUM that does not exist is not usable")
    if "CHROMIUM" not in os.environ:
        expected = "/usr/bin/chromium" if os.access("/usr/bin/chromium", os.X_OK) else None
        check_eq(browser.chromium_path(), expected, "without $CHROMIUM")


def test_browser_that_dies_at_startup(tmp):
    profile = os.path.join(tmp, "profile-dies")
    with Marked("dies"), FakeChromium(tmp, "dies", 'echo "no browser here: $1" >&2; exit 3'):
        started = time.monotonic()
        exc = expect_raises(browser.BrowserError, lambda: browser.Browser(profile, timeout_s=20), "dead browser")
        check(time.monotonic() - started < 10, "a browser that died was only noticed at the timeout")
    text = str(exc)
    check("--headless=new:" in text and "--headless:" in text, f"both headless modes should be tried: {text}")
    check("no browser here: --headless" in text, f"the browser's stderr is missing from the error: {text}")
    with open(os.path.join(profile, "chromium.log"), encoding="utf-8") as f:
        check("no browser here" in f.read(), "the browser's stderr did not go to the log")


def test_browser_that_hangs_at_startup(tmp):
    with Marked("hangs") as marker, FakeChromium(tmp, "hangs", "exec sleep 60"):
        started = time.monotonic()
        exc = expect_raises(browser.BrowserError,
                            lambda: browser.Browser(os.path.join(tmp, "profile-hangs"), timeout_s=1), "hung browser")
        elapsed = time.monotonic() - started
        left = processes_of(-1, marker.entry)
    check(elapsed < 10, f"a hung browser held the test for {elapsed:.1f}s")
    check("Browser.getVersion" in str(exc), f"the error does not say what hung: {exc}")
    check("--headless:" not in str(exc), f"a hung browser was started twice: {exc}")
    for pid in left:
        os.kill(pid, signal.SIGKILL)
    check(not left, f"the hung stand-in was left running: {sorted(left)}")


def test_interrupted_startup_cleans_up_at_once(tmp):
    # Ctrl-C while the constructor waits: there is no object yet for a
    # with-block to close, and the traceback keeps it from being collected.
    previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    timer = threading.Timer(0.5, os.kill, (os.getpid(), signal.SIGINT))
    left = None
    with Marked("interrupted") as marker, FakeChromium(tmp, "slow-start", "exec sleep 60"):
        try:
            timer.start()
            browser.Browser(os.path.join(tmp, "profile-interrupted"), timeout_s=20)
        except KeyboardInterrupt:
            left = processes_of(-1, marker.entry)
        finally:
            timer.cancel()
            signal.signal(signal.SIGINT, previous)
            for pid in processes_of(-1, marker.entry):
                os.kill(pid, signal.SIGKILL)
    check(left is not None, "the interrupt did not reach the waiting constructor")
    check(not left, f"the browser outlived the interrupted constructor: {sorted(left)}")


# -- with a real browser -----------------------------------------------------

def test_falls_back_to_old_headless(site, tmp):
    real = browser.chromium_path()
    body = f'for a in "$@"; do [ "$a" = --headless=new ] && exit 3; done\nexec {real} "$@"'
    with Marked("fallback") as marker, FakeChromium(tmp, "old-headless", body):
        with browser.Browser(os.path.join(tmp, "profile-fallback")) as b:
            check_eq(b.headless, "--headless", "the flag that worked")
            b.open(site.base + "index.html")
            check_eq(b.evaluate("document.getElementById('greeting').textContent"), "hello from the page",
                     "page in the fallback browser")
            close_and_check_gone(b, marker, "fallback browser")


class Site:
    """The two pages, served by http.server on a free loopback port."""

    def __init__(self, root):
        os.makedirs(root, exist_ok=True)
        for name, text in (("index.html", INDEX_HTML), ("store.html", STORE_HTML)):
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)

        class Quiet(http.server.SimpleHTTPRequestHandler):
            def do_GET(self):
                if self.path.startswith("/slow.gif"):
                    time.sleep(SLOW_S)
                    body = b"GIF89a\x01\x00\x01\x00\x00\x00\x00;"
                    self.send_response(200)
                    self.send_header("Content-Type", "image/gif")
                    self.send_header("Content-Length", str(len(body)))
                    self.send_header("Cache-Control", "no-store")
                    self.end_headers()
                    self.wfile.write(body)
                    return
                super().do_GET()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=root))
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join(5)


def unused_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def test_page(site, tmp):
    with Marked("page") as marker:
        b = browser.Browser(os.path.join(tmp, "profile-page"))
        with b:
            b.set_viewport(1030, 710)  # before there is a page: applies to the one open() makes
            started = time.monotonic()
            b.open(site.base + "index.html")
            check(time.monotonic() - started >= SLOW_S, "open() returned before the slow image arrived")
            check_eq(b.evaluate("document.readyState"), "complete", "open() returned before the load event")
            check_eq(b.evaluate("window.loaded"), True, "open() returned before the load handlers ran")
            check_eq(b.evaluate("6 * 7"), 42, "arithmetic")
            check_eq(b.evaluate("0.1 + 0.2"), 0.1 + 0.2, "floating point")
            check_eq(b.evaluate("document.getElementById('greeting').textContent"), "hello from the page", "DOM text")
            check_eq(b.evaluate("({list: [1, 'two', null], nested: {ok: true}})"),
                     {"list": [1, "two", None], "nested": {"ok": True}}, "object by value")
            check(b.evaluate("undefined") is None, "undefined is None")
            check_eq(b.evaluate("location.pathname"), "/index.html", "the page that was opened")
            check_eq(b.evaluate("[innerWidth, innerHeight, devicePixelRatio]"), [1030, 710, 1], "viewport set before open()")
            b.set_viewport(640, 480)
            check_eq(b.evaluate("[innerWidth, innerHeight, screen.width]"), [640, 480, 640], "viewport set on the page")

            check(b.evaluate("window.late") is None, "window.late set too early: wait_for would prove nothing")
            check_eq(b.wait_for("window.late", 5), "arrived 42", "wait_for a value set after a setTimeout")

            started = time.monotonic()
            exc = expect_raises(TimeoutError, lambda: b.wait_for("window.neverSet", 0.6), "wait_for that never holds")
            elapsed = time.monotonic() - started
            check(0.6 <= elapsed < 5, f"wait_for(0.6s) gave up after {elapsed:.2f}s")
            check("last value: None" in str(exc), f"last value missing from: {exc}")
            check("console.log: page loaded 42" in str(exc), f"console missing from: {exc}")

            check_eq(b.wait_for("[]", 2), [], "an empty array is truthy in JavaScript")
            exc = expect_raises(TimeoutError, lambda: b.wait_for("0", 0.3), "0 is falsy in JavaScript")
            check("last value: 0" in str(exc), f"last value missing from: {exc}")

            exc = expect_raises(browser.PageError, lambda: b.evaluate("fail(21)"), "page exception")
            check("failure number 42" in exc.text, f"exception text lost: {exc.text!r}")
            exc = expect_raises(browser.PageError, lambda: b.evaluate("null.property"), "TypeError in the page")
            check("TypeError" in exc.text, f"exception kind lost: {exc.text!r}")
            started = time.monotonic()
            expect_raises(browser.PageError, lambda: b.wait_for("fail(1)", 10), "wait_for on a throwing expression")
            check(time.monotonic() - started < 5, "a throwing expression was polled until the timeout")

            check_eq(b.evaluate("new Promise(r => setTimeout(() => r(6 * 7), 50))", await_promise=True), 42,
                     "awaited promise")
            exc = expect_raises(browser.PageError,
                                lambda: b.evaluate("Promise.reject(new Error('rejected ' + 3))", await_promise=True),
                                "rejected promise")
            check("rejected 3" in exc.text, f"rejection text lost: {exc.text!r}")

            b.evaluate("console.log('sum', 2 + 3); console.warn('careful', {a: 1}); console.error('bad ' + 'thing')")
            b.evaluate("setTimeout(() => fail(5), 0)")
            wanted = ["console.log: page loaded 42", "console.log: sum 5", "console.warning: careful Object",
                      "console.error: bad thing"]
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                lines = b.console()
                if all(w in lines for w in wanted) and any("failure number 10" in line for line in lines):
                    break
                time.sleep(0.05)
            lines = b.console()
            for w in wanted:
                check(w in lines, f"console line {w!r} missing from {lines}")
            uncaught = [line for line in lines if "failure number 10" in line]
            check(len(uncaught) == 1 and uncaught[0].startswith("uncaught:"),
                  f"uncaught exception not reported once: {lines}")
            check(lines.index("console.log: page loaded 42") < lines.index("console.log: sum 5"),
                  f"console lines out of order: {lines}")

            refused = f"http://127.0.0.1:{unused_port()}/"
            exc = expect_raises(browser.BrowserError, lambda: b.open(refused), "navigation to a closed port")
            check("ERR_CONNECTION_REFUSED" in str(exc), f"navigation error text lost: {exc}")

            b.open(site.base + "store.html")
            check_eq(b.evaluate("location.pathname"), "/store.html", "second open() navigates the same page")
            check_eq(b.evaluate("[innerWidth, innerHeight]"), [640, 480], "viewport kept across a navigation")
            close_and_check_gone(b, marker, "page browser")
        expect_raises(browser.BrowserError, lambda: b.evaluate("1"), "evaluate after close")


def test_indexeddb_survives_reload_and_restart(site, tmp):
    profile = os.path.join(tmp, "profile-store")
    token = "token-" + os.urandom(4).hex()
    url = site.base + "store.html"
    with Marked("store1") as marker:
        with browser.Browser(profile) as b:
            b.open(url)
            check(b.evaluate("get('k')", await_promise=True) is None, "a fresh profile already holds the value")
            check_eq(b.evaluate(f"put('k', {json.dumps(token)})", await_promise=True), "stored", "put")
            b.evaluate("window.marker = 'before reload'")
            started = time.monotonic()
            b.reload()
            check(time.monotonic() - started >= SLOW_S, "reload() returned before the slow image arrived")
            check(b.evaluate("window.marker") is None, "reload() did not load a new document")
            check_eq(b.evaluate("sessionStorage.loads"), "2", "the page was not loaded exactly twice")
            check_eq(b.evaluate("document.readyState"), "complete", "reload() returned before the load event")
            check_eq(b.evaluate("window.loaded"), True, "reload() returned before the load handlers ran")
            check_eq(b.evaluate("get('k')", await_promise=True), token, "value after reload")
            close_and_check_gone(b, marker, "first store browser")

    with Marked("store2") as marker:
        with browser.Browser(profile) as b:
            b.open(url)
            check_eq(b.evaluate("get('k')", await_promise=True), token, "value in a new browser on the same profile")
            close_and_check_gone(b, marker, "second store browser")

    with Marked("store3") as marker:
        with browser.Browser(os.path.join(tmp, "profile-other")) as b:
            b.open(url)
            check(b.evaluate("get('k')", await_promise=True) is None, "the value leaked into another profile")
            close_and_check_gone(b, marker, "other-profile browser")
    log = os.path.join(profile, "chromium.log")
    check(os.path.getsize(log) > 0, f"chromium's output did not go to {log}")


def test_hung_page_times_out_and_close_still_works(site, tmp):
    with Marked("hung") as marker:
        with browser.Browser(os.path.join(tmp, "profile-hung")) as b:
            b.open(site.base + "index.html")
            started = time.monotonic()
            expect_raises(TimeoutError, lambda: b.evaluate("for (;;) {}", timeout_s=1), "endless loop in the page")
            elapsed = time.monotonic() - started
            check(1 <= elapsed < 4, f"a 1s evaluate timeout took {elapsed:.2f}s")
            started = time.monotonic()
            close_and_check_gone(b, marker, "browser with a hung page")
            check(time.monotonic() - started < 20, "close() of a hung page took too long")


def test_crashed_page_fails_fast(site, tmp):
    with Marked("crash") as marker:
        with browser.Browser(os.path.join(tmp, "profile-crash"), timeout_s=20) as b:
            b.open(site.base + "index.html")
            started = time.monotonic()
            expect_raises(browser.PageCrashed, lambda: b.command("Page.crash"), "crashing the renderer")
            expect_raises(browser.PageCrashed, lambda: b.evaluate("6 * 7"), "evaluate in a crashed page")
            expect_raises(browser.PageCrashed, lambda: b.wait_for("true", 20), "wait_for in a crashed page")
            elapsed = time.monotonic() - started
            check(elapsed < 10, f"a crashed page was only noticed after {elapsed:.1f}s (timeout is 20s)")
            check(any(line.startswith("crashed:") for line in b.console()), f"crash not in console: {b.console()}")
            b.reload()
            check_eq(b.evaluate("6 * 7"), 42, "evaluate after reloading the crashed page")
            close_and_check_gone(b, marker, "browser whose page crashed")


def test_exception_in_with_block_still_cleans_up(tmp):
    with Marked("raise") as marker:
        pid = None
        try:
            with browser.Browser(os.path.join(tmp, "profile-raise")) as b:
                pid = b.pid
                b.open("about:blank")
                raise KeyboardInterrupt  # what Ctrl-C in the middle of a test looks like
        except KeyboardInterrupt:
            pass
        check(pid is not None, "browser never started")
        left = processes_of(pid, marker.entry)
        check(not left, f"processes left after an interrupted with-block: {sorted(left)}")


DRIVER = """
import sys, time
sys.path.insert(0, sys.argv[1])
import browser
b = browser.Browser(sys.argv[2])
b.open("about:blank")
print(b.pid, flush=True)
time.sleep(120)
"""


def test_killed_test_leaves_no_browser(tmp):
    # A test killed outright runs no cleanup at all; the browser must still go.
    with Marked("killed") as marker:
        pid = None
        driver = subprocess.Popen([sys.executable, "-c", DRIVER, os.path.dirname(os.path.abspath(browser.__file__)),
                                   os.path.join(tmp, "profile-killed")], stdout=subprocess.PIPE, text=True)
        try:
            line = []
            reader = threading.Thread(target=lambda: line.append(driver.stdout.readline()), daemon=True)
            reader.start()
            reader.join(30)
            check(line and line[0].strip().isdigit(), f"driver did not start a browser: {line}")
            pid = int(line[0])
            check(len(processes_of(pid, marker.entry)) > 1, "the driver's browser is not running")
            driver.kill()
            driver.wait(5)
            left = wait_gone(pid, marker.entry, 10)
            check(not left, f"browser processes outlived the killed test: {sorted(left)}")
        finally:
            if driver.poll() is None:
                driver.kill()
                driver.wait(5)
            for stray in processes_of(pid or -1, marker.entry):  # never leave them behind, even when failing
                os.kill(stray, signal.SIGKILL)


# -- runner ----------------------------------------------------------------

def run(tests):
    failed = 0
    for name, fn in tests:
        started = time.monotonic()
        try:
            fn()
            print(f"ok    {name} ({time.monotonic() - started:.2f}s)", flush=True)
        except Exception:
            failed += 1
            print(f"FAIL  {name} ({time.monotonic() - started:.2f}s)", flush=True)
            traceback.print_exc()
    return failed


def main():
    def watchdog(signum, frame):
        raise TimeoutError(f"selftest still running after {WATCHDOG_S}s")

    def terminated(signum, frame):
        raise SystemExit(f"terminated by signal {signum}")  # unwinds, so browsers get closed

    signal.signal(signal.SIGALRM, watchdog)
    signal.signal(signal.SIGTERM, terminated)
    signal.alarm(WATCHDOG_S)
    started = time.monotonic()
    tmp = tempfile.mkdtemp(prefix="browser-selftest-")

    failed = run([
        ("framer splits and joins messages", test_framer_splits_and_joins),
        ("connection queues events around replies", test_connection_queues_events_around_replies),
        ("connection times out and drops late replies", test_connection_times_out_and_drops_late_replies),
        ("connection fails fast when the browser goes", test_connection_fails_fast_when_the_browser_goes),
        ("connection reads while writing", test_connection_reads_while_writing),
        ("chromium_path", lambda: test_chromium_path(tmp)),
        ("browser that dies at startup", lambda: test_browser_that_dies_at_startup(tmp)),
        ("browser that hangs at startup", lambda: test_browser_that_hangs_at_startup(tmp)),
        ("interrupted startup cleans up at once", lambda: test_interrupted_startup_cleans_up_at_once(tmp)),
    ])
    if failed:
        print(f"{failed} failed; files kept in {tmp}")
        return 1
    shutil.rmtree(tmp, ignore_errors=True)
    if browser.chromium_path() is None:
        print("skipped: no chromium to drive (looked at $CHROMIUM and /usr/bin/chromium)")
        return SKIP

    tmp = tempfile.mkdtemp(prefix="browser-selftest-")
    site = Site(os.path.join(tmp, "site"))
    try:
        failed = run([
            ("falls back to the old headless mode", lambda: test_falls_back_to_old_headless(site, tmp)),
            ("page: evaluate, wait_for, exceptions, console", lambda: test_page(site, tmp)),
            ("IndexedDB survives reload and a new browser", lambda: test_indexeddb_survives_reload_and_restart(site, tmp)),
            ("hung page times out, close still works", lambda: test_hung_page_times_out_and_close_still_works(site, tmp)),
            ("crashed page fails fast", lambda: test_crashed_page_fails_fast(site, tmp)),
            ("exception in a with-block still cleans up", lambda: test_exception_in_with_block_still_cleans_up(tmp)),
            ("killed test leaves no browser", lambda: test_killed_test_leaves_no_browser(tmp)),
        ])
    finally:
        site.close()
        if failed:
            print(f"profiles and chromium logs kept in {tmp}")
        else:
            shutil.rmtree(tmp, ignore_errors=True)
    print(f"{'all passed' if not failed else f'{failed} failed'} in {time.monotonic() - started:.1f}s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
