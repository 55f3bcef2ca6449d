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
from typing import Any, Callable

import engine
from engine import DEFAULT_TIMEOUT, STARTUP_TIMEOUT, ProtocolError, Window

# The Debian launcher script adds extension and API-key flags; the binary behind it runs
# with only the flags given here.
_BINARIES = ("/usr/lib/chromium/chromium", "chromium", "chromium-browser")


def find_binary(explicit: str | None = None) -> str:
    return engine.find_program(_BINARIES, "chromium", explicit)


class Browser(engine.Browser):
    """`local_hosts` go straight to the harness's own server on `port`. Everything else, name
    or number, is sent to a proxy port where nothing listens; and should anything get past
    the proxy, no other name resolves.
    """

    engine = "chromium"
    name = "Chromium"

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
        self.events = engine.Events()
        self._closed = False
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        try:
            # "Chrome/N.N.N.N", for Chromium too
            self.version = self.send("Browser.getVersion", timeout=STARTUP_TIMEOUT)["product"].split("/")[-1]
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
            for raw in messages:
                message = json.loads(raw)
                if "id" in message:
                    with self._lock:
                        self._answers[message["id"]] = message
                        self._lock.notify_all()
                else:
                    self.events.add(message)
        with self._lock:
            self._closed = True
            self._lock.notify_all()
        self.events.close()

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

    def wait_for(self, session: str | None, match: Callable[[dict[str, Any]], bool],
                 timeout: float = DEFAULT_TIMEOUT, since: int = 0) -> dict[str, Any] | None:
        """The first event of the session from index `since` on that `match` accepts, or
        None after `timeout`."""
        return self.events.until(lambda: next(
            (e for e in self.events.since(since) if e.get("sessionId") == session and match(e)), None), timeout)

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


class Page(engine.Page):
    def __init__(self, browser: Browser, target: str, session: str) -> None:
        self.browser = browser
        self.target = target
        self.session = session
        for domain in ("Page", "Network", "Runtime"):
            self.send(f"{domain}.enable")

    def send(self, method: str, **params: Any) -> dict[str, Any]:
        return self.browser.send(method, self.session, **params)

    def wait_for(self, method: str, match: Callable[[dict[str, Any]], bool] = lambda _: True,
                 timeout: float = DEFAULT_TIMEOUT, since: int = 0) -> dict[str, Any] | None:
        event = self.browser.wait_for(
            self.session, lambda e: e.get("method") == method and match(e.get("params", {})), timeout, since)
        return event["params"] if event else None

    def _mine(self, method: str, match: Callable[[dict[str, Any]], bool] = lambda _: True) -> list[dict[str, Any]]:
        return [e["params"] for e in self.browser.events.since()
                if e.get("sessionId") == self.session and e.get("method") == method and match(e["params"])]

    def wait_for_navigation(self, url: str, since: int, timeout: float = DEFAULT_TIMEOUT) -> bool:
        return self.wait_for("Page.frameNavigated",
                             lambda p: "parentId" not in p["frame"] and p["frame"]["url"] == url,
                             timeout, since) is not None

    def open(self, url: str, timeout: float = DEFAULT_TIMEOUT) -> None:
        since = self.mark()
        answer = self.send("Page.navigate", url=url)
        if answer.get("errorText"):
            raise ProtocolError(f"{url}: {answer['errorText']}")
        if self.wait_for("Page.loadEventFired", timeout=timeout, since=since) is None:
            raise ProtocolError(f"{url}: not loaded within {timeout} s")

    def navigate(self, url: str) -> None:
        self.send("Page.navigate", url=url)

    def evaluate(self, expression: str) -> Any:
        answer = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in answer:
            raise ProtocolError(f"{expression}: {answer['exceptionDetails'].get('text')}")
        return answer["result"].get("value")

    def click(self, selector: str) -> None:
        box = self.evaluate(
            f"(() => {{ const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();"
            f" return [r.left + r.width / 2, r.top + r.height / 2]; }})()")
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=1)

    def top_url(self) -> str:
        return self.send("Page.getFrameTree")["frameTree"]["frame"]["url"]

    def set_language(self, language: str) -> None:
        self.send("Emulation.setUserAgentOverride", userAgent=self.evaluate("navigator.userAgent"),
                  acceptLanguage=language)

    def errors(self) -> list[str]:
        return [p["exceptionDetails"]["exception"]["description"].splitlines()[0]
                for p in self._mine("Runtime.exceptionThrown")]

    def console(self) -> list[str]:
        return [" ".join(str(a.get("value", a.get("description", ""))) for a in p["args"])
                for p in self._mine("Runtime.consoleAPICalled")]

    def windows(self) -> list[Window]:
        return [Window(t["targetId"], t["url"]) for t in self.browser.send("Target.getTargets")["targetInfos"]
                if t["type"] == "page" and t.get("openerId") == self.target]

    def popups_blocked(self) -> int:
        # Every window asked for, blocked or not, is announced to its opener's tab; the ones
        # let through become targets of their own.
        asked = len(self._mine("Page.windowOpen"))
        opened = {e["params"]["targetInfo"]["targetId"] for e in self.browser.events.since()
                  if e.get("method") == "Target.targetCreated"
                  and e["params"]["targetInfo"].get("openerId") == self.target}
        return asked - len(opened)

    def request_failure(self, url: str, timeout: float = DEFAULT_TIMEOUT) -> str | None:
        sent = self.wait_for("Network.requestWillBeSent", lambda p: p["request"]["url"] == url, timeout)
        failed = sent and self.wait_for("Network.loadingFailed", lambda p: p["requestId"] == sent["requestId"],
                                        timeout)
        return failed["errorText"] if failed else None
