"""Drives a headless Chromium for the web build's tests, speaking the DevTools Protocol over --remote-debugging-pipe."""

import collections
import json
import math
import os
import select
import shutil
import signal
import subprocess
import sys
import time
import weakref

DEFAULT_TIMEOUT_S = 30.0

# How long Browser.close may take before we stop asking nicely.  Generous,
# because a clean shutdown is what flushes IndexedDB to the profile.
_CLOSE_GRACE_S = 10.0
_TERM_GRACE_S = 3.0
_STARTUP_GRACE_S = 1.0  # a browser that never answered has nothing to flush
_LOG_TAIL_BYTES = 4000


class BrowserError(Exception):
    """The browser misbehaved: it died, closed the pipe, or sent garbage."""


class ProtocolError(BrowserError):
    """A DevTools command came back with an error object."""

    def __init__(self, method, error):
        self.method = method
        self.code = error.get("code")
        self.message = error.get("message", "")
        data = error.get("data")
        text = f"{method} failed: {self.message} (code {self.code})"
        if data:
            text += f": {data}"
        super().__init__(text)


class PageCrashed(BrowserError):
    """The page's renderer died; reload() or open() brings a new one."""


class PageError(BrowserError):
    """JavaScript evaluated in the page threw (or its promise rejected)."""

    def __init__(self, text, expression):
        self.text = text
        self.expression = expression
        super().__init__(f"page threw: {text}\n  while evaluating: {expression}")


def chromium_path():
    """The browser the tests should drive, or None when there is none."""
    override = os.environ.get("CHROMIUM")
    if override:
        return shutil.which(override)
    if os.access("/usr/bin/chromium", os.X_OK):
        return "/usr/bin/chromium"
    return None


class _Framer:
    """Splits the byte stream from the browser into NUL-terminated JSON messages.

    Reads arrive in arbitrary pieces: half a message, or several at once.
    """

    def __init__(self):
        self._buf = bytearray()
        self._scanned = 0  # bytes already known to hold no NUL, so big messages are not rescanned

    def feed(self, data):
        self._buf += data
        messages = []
        while True:
            end = self._buf.find(0, self._scanned)
            if end < 0:
                self._scanned = len(self._buf)
                return messages
            raw = bytes(self._buf[:end])
            del self._buf[: end + 1]
            self._scanned = 0
            if not raw.strip():
                continue
            try:
                messages.append(json.loads(raw.decode("utf-8", errors="replace")))
            except ValueError as exc:
                raise BrowserError(f"unparseable message from browser: {exc}: {raw[:200]!r}") from None

    def pending(self):
        return len(self._buf)


class _Connection:
    """Commands and events over a pair of pipe fds, without threads.

    Replies are matched to commands by id; events read while waiting for a
    reply are queued for whoever waits for them next, and every event is also
    shown to `on_event` as it arrives so nothing depends on who is waiting.
    """

    def __init__(self, read_fd, write_fd, on_event=None, describe_failure=None):
        self._rfd = read_fd
        self._wfd = write_fd
        os.set_blocking(self._wfd, False)
        # poll, not select: select cannot watch fds above 1023.
        self._read_poll = select.poll()
        self._read_poll.register(read_fd, select.POLLIN)
        self._rw_poll = select.poll()
        self._rw_poll.register(read_fd, select.POLLIN)
        self._rw_poll.register(write_fd, select.POLLOUT)
        self.abort = lambda: None  # returns an exception to stop waiting with, e.g. when the page crashed
        self._framer = _Framer()
        self._next_id = 0
        self._replies = {}
        self._abandoned = set()  # ids whose caller gave up; their late replies are dropped
        # Bounded so a long test that never waits for events cannot grow it
        # without limit; waiters only care about recent events anyway.
        self.events = collections.deque(maxlen=20000)
        self._on_event = on_event
        self._describe_failure = describe_failure or (lambda: "")
        self.closed = False

    def _fail(self, text):
        raise BrowserError(text + self._describe_failure())

    def _dispatch(self, messages):
        for msg in messages:
            if "id" in msg and "method" not in msg:
                if msg["id"] in self._abandoned:
                    self._abandoned.discard(msg["id"])
                else:
                    self._replies[msg["id"]] = msg
            else:
                self.events.append(msg)
                if self._on_event:
                    self._on_event(msg)

    def _read_some(self):
        try:
            data = os.read(self._rfd, 1 << 20)
        except InterruptedError:
            return
        except OSError as exc:
            self.closed = True
            self._fail(f"reading from the browser failed: {exc}")
        if not data:
            self.closed = True
            self._fail("the browser closed the DevTools pipe (it exited or crashed)")
        self._dispatch(self._framer.feed(data))

    def pump(self, deadline):
        """Reads whatever arrives before `deadline`; False if nothing came."""
        if self.closed:
            self._fail("the DevTools pipe is closed")
        if not self._read_poll.poll(_poll_ms(deadline)):
            return False
        self._read_some()
        return True

    def send(self, method, params=None, session_id=None, deadline=None):
        if self.closed:
            self._fail("the DevTools pipe is closed")
        self._next_id += 1
        msg = {"id": self._next_id, "method": method, "params": params or {}}
        if session_id:
            msg["sessionId"] = session_id
        data = json.dumps(msg).encode("utf-8") + b"\0"
        if deadline is None:
            deadline = time.monotonic() + DEFAULT_TIMEOUT_S
        while data:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise TimeoutError(f"timed out sending {method} to the browser")
            # Keep reading while we write, so neither side can block the
            # other on a full pipe.
            ready = dict(self._rw_poll.poll(_poll_ms(deadline)))
            if ready.get(self._rfd):
                self._read_some()
            if ready.get(self._wfd):
                try:
                    written = os.write(self._wfd, data)
                except BlockingIOError:
                    continue
                except BrokenPipeError:
                    self.closed = True
                    self._fail(f"the browser stopped reading the DevTools pipe while sending {method}")
                data = data[written:]
        return self._next_id

    def call(self, method, params=None, session_id=None, timeout_s=DEFAULT_TIMEOUT_S):
        deadline = time.monotonic() + timeout_s
        msg_id = self.send(method, params, session_id, deadline)
        while msg_id not in self._replies:
            stop = self.abort()
            if stop is None and time.monotonic() >= deadline:
                stop = TimeoutError(f"no reply to {method} within {timeout_s:g}s")
            if stop is not None:
                self._abandoned.add(msg_id)
                raise stop
            self.pump(deadline)
        reply = self._replies.pop(msg_id)
        if "error" in reply:
            raise ProtocolError(method, reply["error"])
        return reply.get("result", {})

    def wait_event(self, predicate, deadline, what):
        """Removes and returns the first queued or arriving event matching `predicate`."""
        while True:
            for i, event in enumerate(self.events):
                if predicate(event):
                    del self.events[i]
                    return event
            stop = self.abort()
            if stop is not None:
                raise stop
            if time.monotonic() >= deadline:
                raise TimeoutError(f"timed out waiting for {what}")
            self.pump(deadline)

    def drain(self):
        """Takes in whatever the browser has already sent, without waiting."""
        while not self.closed and self.pump(time.monotonic()):
            pass

    def idle(self, seconds):
        """Sleeps, but keeps reading so the browser never blocks on a full pipe."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.pump(deadline)


def _poll_ms(deadline):
    # Rounded up: rounding down would spin on a zero timeout just before the deadline.
    return max(0, math.ceil((deadline - time.monotonic()) * 1000))


def _js_truthy(value):
    """JavaScript's truthiness of a value returned by evaluate()."""
    if value is None or value is False or value == "":
        return False
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return value != 0 and not math.isnan(value)
    return True  # unlike in Python, [] and {} are truthy


def _remote_object_text(obj):
    if "value" in obj:
        value = obj["value"]
        return value if isinstance(value, str) else json.dumps(value)
    if "unserializableValue" in obj:
        return obj["unserializableValue"]
    if "description" in obj:
        return obj["description"]
    return obj.get("type", "?")


def _exception_text(details):
    exc = details.get("exception") or {}
    text = exc.get("description")
    if text is None and "value" in exc:
        text = _remote_object_text(exc)
    if text is None:
        text = details.get("text", "unknown exception")
    return text


def _remote_object_value(obj):
    if "value" in obj:
        return obj["value"]
    special = obj.get("unserializableValue")
    if special is not None:
        if special.endswith("n"):  # BigInt
            return int(special[:-1])
        return float(special)  # NaN, Infinity, -Infinity, -0
    return None  # undefined


# Runs between fork and chromium: puts the pipe ends at the fds chromium
# expects (3 = its input, 4 = its output).  subprocess keeps passed fds at
# their own numbers and preexec_fn is unsafe once the test has threads (its
# HTTP server), so the renumbering happens in a tiny exec'd step instead; the
# exec keeps the pid, so Popen's pid is the browser's.  No parent-death signal:
# chromium already quits when the pipe's far end closes, which also happens
# when the test is killed outright, and a death signal would fire whenever the
# thread that started the browser ended.
_TRAMPOLINE = r"""
import fcntl, os, sys
r, w = int(sys.argv[1]), int(sys.argv[2])
hr, hw = fcntl.fcntl(r, fcntl.F_DUPFD, 10), fcntl.fcntl(w, fcntl.F_DUPFD, 10)
os.dup2(hr, 3)
os.dup2(hw, 4)
for fd in {r, w, hr, hw} - {3, 4}:
    os.close(fd)
os.execv(sys.argv[3], sys.argv[3:])
"""


TAG_VARIABLE = "WEB_TEST_BROWSER_TAG"


def _leftovers(pgid, tag):
    """Live processes of one browser: its process group (helpers such as the
    renderers and the GPU process), plus anything carrying its tag in the
    environment (the crash handler detaches into a group of its own, while
    the helpers overwrite their environment with their process titles)."""
    found = []
    needle = f"{TAG_VARIABLE}={tag}".encode()
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat", "rb") as f:
                stat = f.read()
            fields = stat[stat.rindex(b")") + 2 :].split()
            if fields[0] in (b"Z", b"X"):
                continue
            if int(fields[2]) == pgid:
                found.append(int(name))
                continue
            with open(f"/proc/{name}/environ", "rb") as f:
                if needle in f.read().split(b"\0"):
                    found.append(int(name))
        except (OSError, ValueError, IndexError):
            continue  # gone meanwhile, or not ours to read
    return found


class _State:
    """What shutdown needs, kept apart from Browser so a finalizer can run it."""

    def __init__(self, tag):
        self.tag = tag
        self.proc = None
        self.conn = None
        self.fds = []
        self.log = None
        self.ready = False  # answered its first command; only then is a clean close worth waiting for


def _exit_status(pid):
    """None while `pid` runs, else its wait status.  Leaves it unreaped, so
    its pid (which is also its process group id) cannot be reused while we
    may still signal the group."""
    try:
        info = os.waitid(os.P_PID, pid, os.WEXITED | os.WNOHANG | os.WNOWAIT)
    except ChildProcessError:
        return "reaped"
    if info is None:
        return None
    return f"signal {info.si_status}" if info.si_code in (os.CLD_KILLED, os.CLD_DUMPED) else f"exit {info.si_status}"


def _shutdown(state):
    proc = state.proc
    try:
        if proc is None:
            return
        conn = state.conn
        if _exit_status(proc.pid) is None and conn is not None and not conn.closed:
            try:
                conn.send("Browser.close", deadline=time.monotonic() + 2.0)
            except (BrowserError, TimeoutError, OSError):
                pass
        grace = _CLOSE_GRACE_S if state.ready else _STARTUP_GRACE_S
        steps = [(grace, None), (_TERM_GRACE_S, signal.SIGTERM), (_TERM_GRACE_S, signal.SIGKILL)]
        for grace, sig in steps:
            if _exit_status(proc.pid) is not None:
                break
            if sig is not None:
                try:
                    os.killpg(proc.pid, sig)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + grace
            while _exit_status(proc.pid) is None and time.monotonic() < deadline:
                # Keep the pipe drained: a browser blocked writing to us
                # cannot finish shutting down.
                if conn is not None and not conn.closed:
                    try:
                        conn.pump(time.monotonic() + 0.05)
                    except BrowserError:
                        pass
                else:
                    time.sleep(0.05)
        # Helpers normally go with the browser; whatever did not is killed
        # now, by pid, while the group id is still ours.
        deadline = time.monotonic() + _TERM_GRACE_S
        while time.monotonic() < deadline:
            left = _leftovers(proc.pid, state.tag)
            if not left:
                break
            for pid in left:
                try:
                    os.kill(pid, signal.SIGKILL)
                except (ProcessLookupError, PermissionError):
                    pass
            time.sleep(0.02)
        try:
            proc.wait(timeout=_TERM_GRACE_S)
        except subprocess.TimeoutExpired:
            pass
    finally:
        for fd in state.fds:
            try:
                os.close(fd)
            except OSError:
                pass
        state.fds = []
        if state.log is not None:
            state.log.close()
            state.log = None
        if state.conn is not None:
            state.conn.closed = True


class Browser:
    """One headless Chromium on a given profile directory, with one page.

    The profile directory is the caller's, so that what a page stores
    (IndexedDB) is still there after reload() and for a later Browser on the
    same directory.  Use as a context manager: the browser is always shut
    down, also when the test fails or is interrupted.
    """

    def __init__(self, profile_dir, log_path=None, timeout_s=DEFAULT_TIMEOUT_S):
        self.profile_dir = os.path.abspath(profile_dir)
        self.log_path = os.path.abspath(log_path or os.path.join(self.profile_dir, "chromium.log"))
        self.timeout_s = timeout_s
        self.executable = chromium_path()
        self.version = None
        self.headless = None  # the headless flag this chromium accepted
        self._session = None
        self._frame_id = None
        self._console = []
        self._crashed = False
        self._viewport = None
        self._state = _State(f"{os.getpid()}-{id(self):x}-{os.urandom(6).hex()}")
        self._finalizer = weakref.finalize(self, _shutdown, self._state)
        if self.executable is None:
            raise BrowserError("no chromium found (looked at $CHROMIUM and /usr/bin/chromium)")
        os.makedirs(self.profile_dir, exist_ok=True)
        os.makedirs(os.path.dirname(self.log_path), exist_ok=True)
        failures = []
        try:
            for headless in ("--headless=new", "--headless"):
                try:
                    self._launch(headless)
                    self.headless = headless
                    return
                except BrowserError as exc:
                    # Died at startup: older builds reject the new headless mode.
                    failures.append(f"{headless}: {exc}")
                    self._abandon_launch()
                except TimeoutError as exc:
                    # A browser that hangs would hang again; do not double the wait.
                    failures.append(f"{headless}: {exc}{self._failure_context()}")
                    self._abandon_launch()
                    break
        except BaseException:
            # Interrupted while starting: no with-block will close this one,
            # and waiting for the garbage collector would let it outlive the test.
            self.close()
            raise
        self._finalizer.detach()
        raise BrowserError("chromium did not start:\n" + "\n".join(failures))

    def _abandon_launch(self):
        _shutdown(self._state)
        self._state.proc = None
        self._state.conn = None

    # -- process ---------------------------------------------------------

    def _launch(self, headless):
        state = self._state
        state.log = open(self.log_path, "ab")
        state.log.write(f"\n=== {time.strftime('%Y-%m-%d %H:%M:%S')} {headless}\n".encode())
        state.log.flush()
        from_browser_r, from_browser_w = os.pipe()
        to_browser_r, to_browser_w = os.pipe()
        state.fds = [from_browser_r, to_browser_w]
        args = [
            headless,
            "--no-sandbox",
            "--disable-gpu",
            "--disable-dev-shm-usage",  # a container's small /dev/shm must not crash the renderer
            "--no-first-run",
            "--no-default-browser-check",
            f"--user-data-dir={self.profile_dir}",
            "--remote-debugging-pipe",
            "about:blank",
        ]
        python = sys.executable or "/usr/bin/python3"
        try:
            state.proc = subprocess.Popen(
                [python, "-I", "-S", "-c", _TRAMPOLINE,
                 str(to_browser_r), str(from_browser_w), self.executable, *args],
                stdin=subprocess.DEVNULL,
                stdout=state.log,
                stderr=state.log,
                pass_fds=(to_browser_r, from_browser_w),
                start_new_session=True,  # its own process group, so shutdown can reach every helper
                cwd=self.profile_dir,
                env={**os.environ, TAG_VARIABLE: state.tag},
            )
        finally:
            os.close(to_browser_r)
            os.close(from_browser_w)
        state.conn = _Connection(from_browser_r, to_browser_w, self._on_event, self._failure_context)
        state.conn.abort = self._crash_error
        self.version = state.conn.call("Browser.getVersion", timeout_s=self.timeout_s)
        state.ready = True

    @property
    def pid(self):
        """The browser process id (helpers share it as their process group)."""
        return self._state.proc.pid if self._state.proc else None

    def _failure_context(self):
        proc = self._state.proc
        lines = []
        if proc is not None:
            status = _exit_status(proc.pid)
            lines.append(f"browser pid {proc.pid} " + ("still running" if status is None else f"ended: {status}"))
        try:
            with open(self.log_path, "rb") as f:
                f.seek(0, os.SEEK_END)
                size = f.tell()
                start = max(0, size - _LOG_TAIL_BYTES)
                f.seek(start)
                tail = f.read().decode("utf-8", errors="replace").splitlines()
            if start > 0:
                tail = tail[1:]  # cut off in the middle
            # Without a D-Bus (containers, CI) chromium complains about it all
            # the time; those lines would bury whatever went wrong.
            tail = [line for line in tail if ":dbus/" not in line]
            lines.append(f"end of {self.log_path} (D-Bus complaints left out):\n" + "\n".join(tail))
        except OSError:
            pass
        return ("\n" + "\n".join(lines)) if lines else ""

    def _conn(self):
        conn = self._state.conn
        if conn is None or self._state.proc is None or not self._finalizer.alive:
            raise BrowserError("the browser is closed")
        return conn

    def close(self):
        """Shuts the browser down; afterwards none of its processes remain."""
        self._finalizer()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    # -- events ----------------------------------------------------------

    def _on_event(self, msg):
        if msg.get("sessionId") != self._session or self._session is None:
            return
        method = msg.get("method")
        params = msg.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(_remote_object_text(arg) for arg in params.get("args", []))
            self._console.append(f"console.{params.get('type', 'log')}: {text}")
        elif method == "Runtime.exceptionThrown":
            self._console.append(f"uncaught: {_exception_text(params.get('exceptionDetails', {}))}")
        elif method == "Inspector.targetCrashed":
            # Commands to a crashed page are never answered; fail them now
            # instead of at their timeouts.
            self._crashed = True
            self._console.append("crashed: the page's renderer died")

    def _crash_error(self):
        if self._crashed:
            return PageCrashed("the page crashed (its renderer died); reload() or open() to go on"
                               + self._failure_context())
        return None

    def console(self):
        """Console output and uncaught exceptions seen so far, one line each."""
        conn = self._state.conn
        if conn is not None and not conn.closed:
            try:
                conn.drain()
            except BrowserError:
                pass
        return list(self._console)

    # -- page ------------------------------------------------------------

    def _page_call(self, method, params=None, timeout_s=None):
        if self._session is None:
            raise BrowserError(f"{method}: no page yet; call open(url) first")
        conn = self._conn()
        crashed = self._crash_error()
        if crashed is not None:
            raise crashed
        return conn.call(method, params, self._session, timeout_s or self.timeout_s)

    def command(self, method, params=None, timeout_s=None):
        """Sends any DevTools command to the page and returns its result, for
        what the methods here do not cover (input events, emulation...)."""
        return self._page_call(method, params, timeout_s)

    def _wait_loaded(self, loader_id, deadline, what):
        """Waits for the load event of the document `loader_id`; when that is
        not known yet (reload), learns it from the main frame's navigation,
        so a load event of the previous document cannot be mistaken for it."""
        conn = self._conn()
        session, frame = self._session, self._frame_id
        if loader_id is None:
            nav = conn.wait_event(
                lambda e: e.get("sessionId") == session and e.get("method") == "Page.frameNavigated"
                and e["params"]["frame"]["id"] == frame,
                deadline, f"the page to start loading ({what})")
            loader_id = nav["params"]["frame"]["loaderId"]
        conn.wait_event(
            lambda e: e.get("sessionId") == session and e.get("method") == "Page.lifecycleEvent"
            and e["params"].get("name") == "load" and e["params"].get("frameId") == frame
            and e["params"].get("loaderId") == loader_id,
            deadline, f"the load event ({what})")

    def open(self, url, timeout_s=None):
        """Navigates the page (made on first use) to `url` and waits until it has loaded."""
        timeout_s = timeout_s or self.timeout_s
        deadline = time.monotonic() + timeout_s
        conn = self._conn()
        self._crashed = False  # a navigation gets a new renderer
        if self._session is None:
            target = conn.call("Target.createTarget", {"url": "about:blank"}, timeout_s=timeout_s)
            attached = conn.call("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True},
                                 timeout_s=timeout_s)
            self._session = attached["sessionId"]
            self._page_call("Page.enable")
            self._page_call("Page.setLifecycleEventsEnabled", {"enabled": True})
            self._page_call("Runtime.enable")
            tree = self._page_call("Page.getFrameTree")
            self._frame_id = tree["frameTree"]["frame"]["id"]
            if self._viewport:
                self._apply_viewport(timeout_s)
        result = self._page_call("Page.navigate", {"url": url}, timeout_s)
        if result.get("errorText"):
            raise BrowserError(f"navigating to {url} failed: {result['errorText']}")
        if result.get("loaderId"):  # none for a same-document (#fragment) navigation
            self._wait_loaded(result["loaderId"], deadline, url)

    def set_viewport(self, width, height, timeout_s=None):
        """Sizes the page's viewport (and screen) in CSS pixels at a device
        scale of 1.  May come before open(); it then applies to the page made
        there, and it holds across navigations and reloads."""
        self._viewport = (int(width), int(height))
        if self._session is not None:
            self._apply_viewport(timeout_s)

    def _apply_viewport(self, timeout_s):
        width, height = self._viewport
        self._page_call("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False,
            "screenWidth": width, "screenHeight": height,
        }, timeout_s)

    def reload(self, timeout_s=None):
        """Reloads the page and waits until it has loaded again."""
        timeout_s = timeout_s or self.timeout_s
        deadline = time.monotonic() + timeout_s
        conn = self._conn()
        conn.drain()
        # Anything queued predates the reload and must not be taken for it.
        conn.events.clear()
        self._crashed = False  # reloading a crashed page gets a new renderer
        self._page_call("Page.reload", {"ignoreCache": True}, timeout_s)
        self._wait_loaded(None, deadline, "reload")

    def evaluate(self, expression, await_promise=False, timeout_s=None):
        """The JSON value of `expression` in the page (None for undefined).

        Raises PageError with the exception's text when the page throws or
        the awaited promise rejects.
        """
        result = self._page_call("Runtime.evaluate", {
            "expression": expression,
            "returnByValue": True,
            "awaitPromise": bool(await_promise),
        }, timeout_s)
        if "exceptionDetails" in result:
            raise PageError(_exception_text(result["exceptionDetails"]), expression)
        return _remote_object_value(result.get("result", {}))

    def wait_for(self, expression, timeout_s, interval_s=0.05):
        """Polls `expression` until it is truthy (as JavaScript sees it) and returns its value.

        A page exception ends the wait at once (a broken expression is not a
        slow one).  Protocol errors, such as the context going away during a
        navigation, count as "not yet".
        """
        deadline = time.monotonic() + timeout_s
        last = "(never evaluated)"
        while True:
            remaining = deadline - time.monotonic()
            try:
                value = self.evaluate(expression, timeout_s=max(remaining, 0.5))
                if _js_truthy(value):
                    return value
                last = repr(value)
            except ProtocolError as exc:
                last = f"protocol error: {exc}"
            except TimeoutError as exc:
                last = f"evaluation hung: {exc}"
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                console = "\n".join(self.console()) or "(none)"
                raise TimeoutError(
                    f"{expression!r} still not truthy after {timeout_s:g}s; last value: {last}\n"
                    f"console:\n{console}")
            # The last poll lands on the deadline, so the whole timeout is given.
            self._conn().idle(min(interval_s, remaining))
