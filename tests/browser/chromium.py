"""Headless Chromium driven over its DevTools pipe, with nothing but the standard library.

The browser reads commands on its fd 3 and writes answers and events on its fd 4, each
message a JSON object ended by a NUL byte.
"""

from __future__ import annotations

import fcntl
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
from typing import Any, Callable

# Waits end as soon as what they wait for happens; the limits matter only on a loaded machine.
DEFAULT_TIMEOUT = 10.0
STARTUP_TIMEOUT = 30.0

# The Debian launcher script adds extension and API-key flags; the binary behind it runs
# with only the flags given here.
_BINARIES = ("/usr/lib/chromium/chromium", "chromium", "chromium-browser")


def find_binary(explicit: str | None = None) -> str:
    for candidate in ((explicit,) if explicit else _BINARIES):
        found = shutil.which(candidate) if candidate else None
        if found:
            return found
    raise RuntimeError("no Chromium found; install the Debian package chromium")


class ProtocolError(RuntimeError):
    pass


class Browser:
    """One browser process with a throwaway profile; every outside address is unreachable.

    `local_hosts` go straight to the harness's own server on `port`. Everything else, name
    or number, is sent to a proxy port where nothing listens; and should anything get past
    the proxy, no other name resolves.
    """

    def __init__(self, binary: str, port: int, local_hosts: list[str], language: str) -> None:
        self._profile = tempfile.mkdtemp(prefix="quorvex-browser-")
        self._log = tempfile.TemporaryFile()
        # Bound but never listening: a connection to it is refused at once.
        self._dead_proxy = socket.socket()
        self._dead_proxy.bind(("127.0.0.1", 0))
        mapped = ", ".join(f"MAP {host} 127.0.0.1:{port}" for host in local_hosts)
        flags = [
            "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-default-apps", "--disable-dev-shm-usage", "--disable-extensions",
            "--no-default-browser-check", "--disable-breakpad", "--mute-audio",
            # Otherwise every http:// navigation is first tried over https.
            "--disable-features=HttpsUpgrades,HttpsFirstBalancedModeAutoEnable",
            f"--user-data-dir={self._profile}",
            f"--lang={language}", f"--accept-lang={language}",
            f"--host-resolver-rules={mapped}, MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1",
            f"--proxy-server=http://127.0.0.1:{self._dead_proxy.getsockname()[1]}",
            "--proxy-bypass-list=" + ";".join(local_hosts),
            "--remote-debugging-pipe",
            "about:blank",
        ]
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        # The shell puts the browser's ends of the pipes on 3 and 4; above 9 they cannot be
        # mistaken for those.
        ends = [fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10) for fd in (to_browser_r, from_browser_w)]
        os.close(to_browser_r)
        os.close(from_browser_w)
        to_browser_r, from_browser_w = ends
        self._process = subprocess.Popen(
            ["/bin/bash", "-c",
             f'exec "$@" 3<&{to_browser_r} 4>&{from_browser_w} {to_browser_r}<&- {from_browser_w}>&-',
             "bash", binary, *flags],
            pass_fds=(to_browser_r, from_browser_w),
            # Whatever it keeps outside the profile goes into the profile too.
            env={**os.environ, "XDG_CONFIG_HOME": f"{self._profile}/config",
                 "XDG_CACHE_HOME": f"{self._profile}/cache"},
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self._log,
        )
        os.close(to_browser_r)
        os.close(from_browser_w)

        self._lock = threading.Condition()
        self._next_id = 0
        self._answers: dict[int, dict[str, Any]] = {}
        self._events: dict[str | None, list[dict[str, Any]]] = {}
        self._closed = False
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        try:
            self.product = self.send("Browser.getVersion", timeout=STARTUP_TIMEOUT)["product"]
        except ProtocolError:
            self.close()
            raise

    # -- the wire ------------------------------------------------------------------------

    def _read(self) -> None:
        pending = b""
        while True:
            try:
                chunk = os.read(self._from_browser, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                break
            pending += chunk
            *messages, pending = pending.split(b"\0")
            with self._lock:
                for raw in messages:
                    message = json.loads(raw)
                    if "id" in message:
                        self._answers[message["id"]] = message
                    else:
                        self._events.setdefault(message.get("sessionId"), []).append(message)
                self._lock.notify_all()
        with self._lock:
            self._closed = True
            self._lock.notify_all()

    def send(self, method: str, session: str | None = None, timeout: float = DEFAULT_TIMEOUT,
             **params: Any) -> dict[str, Any]:
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message: dict[str, Any] = {"id": ident, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        try:
            os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        except BrokenPipeError:
            raise ProtocolError(f"{method}: the browser went away{self._last_words()}") from None
        with self._lock:
            if not self._lock.wait_for(lambda: ident in self._answers or self._closed, timeout):
                raise ProtocolError(f"{method}: no answer within {timeout} s")
            if ident not in self._answers:
                raise ProtocolError(f"{method}: the browser went away{self._last_words()}")
            answer = self._answers.pop(ident)
        if "error" in answer:
            raise ProtocolError(f"{method}: {answer['error'].get('message')}")
        return answer.get("result", {})

    def _last_words(self) -> str:
        self._log.seek(0)
        lines = [line for line in self._log.read().decode(errors="replace").splitlines() if "dbus" not in line]
        return "; it said:\n" + "\n".join(lines[-10:]) if lines else ""

    def events(self, session: str | None) -> list[dict[str, Any]]:
        with self._lock:
            return list(self._events.get(session, []))

    def mark(self, session: str | None) -> int:
        with self._lock:
            return len(self._events.get(session, []))

    def wait_for(self, session: str | None, match: Callable[[dict[str, Any]], bool],
                 timeout: float = DEFAULT_TIMEOUT, since: int = 0) -> dict[str, Any] | None:
        """The first event of the session from index `since` on that `match` accepts, or
        None after `timeout`."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                for event in self._events.get(session, [])[since:]:
                    if match(event):
                        return event
                left = deadline - time.monotonic()
                if left <= 0 or self._closed:
                    return None
                self._lock.wait(left)

    # -- the browser as a whole ----------------------------------------------------------

    def new_page(self) -> "Page":
        self.send("Target.setDiscoverTargets", discover=True)
        target = self.send("Target.createTarget", url="about:blank")["targetId"]
        session = self.send("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        return Page(self, target, session)

    def close(self) -> None:
        try:
            self.send("Browser.close", timeout=2)
        except (ProtocolError, OSError):  # already gone
            pass
        try:
            self._process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        os.close(self._to_browser)
        self._reader.join(timeout=2)
        os.close(self._from_browser)
        self._dead_proxy.close()
        self._log.close()
        shutil.rmtree(self._profile, ignore_errors=True)

    def __enter__(self) -> "Browser":
        return self

    def __exit__(self, *_: object) -> None:
        self.close()


class Page:
    """One tab."""

    def __init__(self, browser: Browser, target: str, session: str) -> None:
        self.browser = browser
        self.target = target
        self.session = session
        for domain in ("Page", "Network"):
            self.send(f"{domain}.enable")

    def send(self, method: str, **params: Any) -> dict[str, Any]:
        return self.browser.send(method, self.session, **params)

    def mark(self) -> int:
        """A point in this tab's event history for `wait_for(..., since=)`."""
        return self.browser.mark(self.session)

    def wait_for(self, method: str, match: Callable[[dict[str, Any]], bool] = lambda _: True,
                 timeout: float = DEFAULT_TIMEOUT, since: int = 0) -> dict[str, Any] | None:
        event = self.browser.wait_for(
            self.session, lambda e: e.get("method") == method and match(e.get("params", {})), timeout, since)
        return event["params"] if event else None

    def wait_for_navigation(self, url: str, since: int, timeout: float = DEFAULT_TIMEOUT) -> bool:
        """Whether the top document became `url` after `since`."""
        return self.wait_for("Page.frameNavigated",
                             lambda p: "parentId" not in p["frame"] and p["frame"]["url"] == url,
                             timeout, since) is not None

    def open(self, url: str, timeout: float = DEFAULT_TIMEOUT) -> None:
        """Navigates and waits for the load event of the new top document."""
        since = self.mark()
        answer = self.send("Page.navigate", url=url)
        if answer.get("errorText"):
            raise ProtocolError(f"{url}: {answer['errorText']}")
        if self.wait_for("Page.loadEventFired", timeout=timeout, since=since) is None:
            raise ProtocolError(f"{url}: not loaded within {timeout} s")

    def evaluate(self, expression: str) -> Any:
        answer = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in answer:
            raise ProtocolError(f"{expression}: {answer['exceptionDetails'].get('text')}")
        return answer["result"].get("value")

    def click(self, selector: str) -> None:
        """A real left click at the middle of the element, as a user's would be."""
        box = self.evaluate(
            f"(() => {{ const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();"
            f" return [r.left + r.width / 2, r.top + r.height / 2]; }})()")
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=1)

    def top_url(self) -> str:
        return self.send("Page.getFrameTree")["frameTree"]["frame"]["url"]
